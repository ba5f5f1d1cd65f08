#pragma once
// "Properties" of a file or folder of the list: the file's size and dates,
// and for a picture its pixels, when and with what it was taken, how it was
// exposed and where. The picture's facts are read on a worker; the dialog
// shows the file's own at once and fills in the rest when they arrive.
#include <QDialog>

class QFormLayout;
class QLabel;
struct TPhotoFacts;

class TPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    TPropertiesDialog(const QString &path, QWidget *parent = nullptr);
    // The value shown for a field (by its objectName, "laPixels"...), empty
    // when the row is not shown.
    QString Value(const QString &field) const;
    // The picture's facts have arrived (or there were none to read).
    bool Complete() const { return m_complete; }

signals:
    void completed();

private:
    void addSection(const QString &title);
    void addRow(const char *name, const QString &label, const QString &value);
    void showFacts(const TPhotoFacts &facts);

    QString m_path;
    QFormLayout *m_form = nullptr;
    QLabel *m_reading = nullptr;
    bool m_complete = false;
};
