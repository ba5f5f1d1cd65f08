#pragma once
// The tag menu of the labeling dialog's "Tags" buttons: a popup listing the
// page or cell tags, each item checked while the edit holds its tag; a click
// inserts the tag at the caret, or removes every occurrence when checked.
#include <QMenu>
#include <QStringList>

class QAbstractButton;
class QLineEdit;

enum TTagMenuType { tmRename, tmStamp, tmMetadata, tmPrintPage, tmPrintCell };

class TTagPopupMenu : public QMenu {
    Q_OBJECT
public:
    TTagPopupMenu(QWidget *owner, TTagMenuType menuType, QLineEdit *editControl);

    QLineEdit *FEditControl = nullptr;
    // The tag of every item; an item's data() is its index here.
    QStringList FLabelNames;

    void CheckUsedTags();
    void Insert(const QString &ins);
    void Remove(const QString &rem);
    // The action holding `tag`, or null.
    QAction *ActionForTag(const QString &tag) const;

public slots:
    void menuClick(QAction *item);

private:
    QAction *addTag(QMenu *menu, const QString &label, const QString &tag);
};

// Shows the button's tag menu (made on first use and kept by the button) at
// the mouse pointer, with the edit highlighted while it is open. Returns the
// menu, which stays open after the call.
TTagPopupMenu *ShowTagMenu(QAbstractButton *button, QLineEdit *edit, TTagMenuType menuType);
// The menu a button keeps, or null.
TTagPopupMenu *TagMenuOf(QAbstractButton *button);
// Frees the menu a button keeps, so that the next showing builds it anew.
void FreeTagMenu(QAbstractButton *button);
