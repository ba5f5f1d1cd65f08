#pragma once
// "Column settings": which columns of the details view are shown, and in
// what order. Reached through "More..." of the column header's menu.
#include <QDialog>
#include <QListWidget>

struct TColumnSetting {
    int column = 0;    // the model's column
    QString name;
    bool visible = true;
};

// The list of column names. A name dropped onto another goes after it when
// it came from above and before it when it came from below.
class TColumnList : public QListWidget {
    Q_OBJECT
public:
    explicit TColumnList(QWidget *parent = nullptr);
    // Moves row `from` onto row `to` by the rule above.
    void MoveOnto(int from, int to);

protected:
    void dropEvent(QDropEvent *event) override;
};

class TFormColumnSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormColumnSettings(QWidget *parent = nullptr);

    void SetColumns(const QList<TColumnSetting> &columns);  // in shown order
    QList<TColumnSetting> Columns() const;                  // in the order the user left

    TColumnList *lbColumns = nullptr;
};

class QHeaderView;
// The dialog's columns from a header, and back: order and visibility.
QList<TColumnSetting> ColumnsOfHeader(const QHeaderView *header);
void ApplyColumnsToHeader(QHeaderView *header, const QList<TColumnSetting> &columns);
