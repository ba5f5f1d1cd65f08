#pragma once
// The file list's file actions and navigation, attached to the main window:
// Back, Next and Up with the history drop-down, the folder that was left
// selected on the way back, keys, the context menus (file actions and the
// project-file popup), cut, copy, paste, delete to the trash, rename in
// place, new and deleted folders, and the folder watcher that keeps the list
// current when other programs change the folder.
#include "browser/history.h"
#include "platform/fileops.h"
#include "platform/folderwatch.h"
#include <QObject>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QMimeData;
class QToolButton;
class TMainForm;

class TFileListActions : public QObject {
    Q_OBJECT
public:
    explicit TFileListActions(TMainForm &form);

    // The folder being left by Back, Next, Up or Backspace; its item is
    // selected once the folder it leads to is shown, then it is cleared.
    QString LastLowerLevelFolder;
    TBrowseHistory history;

    QAction *acBack = nullptr;
    QAction *acNext = nullptr;
    QToolButton *dxbHistory = nullptr;
    QMenu *dxpmHistory = nullptr;
    QMenu *pmFileList = nullptr;  // the list's menu of file actions
    QMenu *pmKVLFile = nullptr;   // the project-file popup
    QMenu *pmTree = nullptr;      // the folder tree's menu
    // The folder pmTree was opened for.
    QString treeMenuFolder;
    // The tree's menu for the node at a point of its viewport (null where
    // there is none); F2 renames the tree's current node.
    QMenu *TreeMenuAt(const QPoint &pos);
    QAction *acOpen = nullptr, *acRename = nullptr, *acDelete = nullptr, *acDeleteForGood = nullptr,
            *acProperties = nullptr;
    QAction *acKvlOpen = nullptr, *acKvlFileMenu = nullptr;
    QAction *miPaste = nullptr, *miNewFolder = nullptr;

    // Dialog seams, replaced by tests.
    std::function<void(const QString &message)> showError;
    std::function<TConflictChoice(const QString &source, const QString &existing)> askConflict;
    std::function<bool(const QString &question)> confirm;
    // The stronger question before deleting for good (no trash to undo it).
    std::function<bool(const QString &question)> confirmForGood;
    std::function<bool(const QString &path)> openWithDefaultProgram;

    void Back();
    void Next();
    void Up();
    void GoToHistory(int index);

    void Cut();
    void Copy();
    // Runs on a worker thread; pasteFinished tells the end.
    void Paste();
    // Copies (or moves) `paths` into the folder `target` the same way.
    void PasteInto(const QStringList &paths, bool move, const QString &target, bool fromClipboard = false);
    // Files dropped from a file manager or this window into `target`:
    // copied, or moved when `move` (Shift held). False when there is
    // nothing to do.
    bool DropFiles(const QMimeData *data, bool move, const QString &target);
    // The folder a drop at `pos` of a drop area goes into: a folder item
    // under the pointer, else the folder shown (the tree: the node's folder).
    QString DropTarget(QObject *viewport, const QPoint &pos) const;
    bool IsPasting() const { return m_pasting; }
    // Moves the selected items to the trash, or deletes them for good
    // (`forGood`), after asking.
    void DeleteSelected(bool forGood = false);
    void DeleteFolder();
    void AddNewFolder();
    // Starts renaming the focused item in place; CommitRename ends it.
    void StartRename();
    bool CommitRename(const QString &newName);
    QLineEdit *RenameEditor() const { return m_editor; }
    void ShowProperties();
    // The context menu at `globalPos`, as a right click there opens it.
    QMenu *ContextMenuFor(bool fromFilterButton = false);
    // Double click (`enter` false) or Enter on `row`.
    void Activate(int row, bool enter);

    // "Arrange by": the sort column becomes `column`, keeping the direction
    // (ascending when there was none); the check marks follow the list.
    void ArrangeBy(int column);
    void SetSortDirection(bool descending);
    // Brings the check marks of "Arrange by" and "Group by" in line with
    // the list.
    void SyncArrangeChecks();
    QList<QAction *> arrangeActions;  // Name, Size, Type, Modify Date
    QAction *acAscending = nullptr, *acDescending = nullptr;

    // "Group by": the group column (-1 ungroups), with the busy cursor.
    void GroupBy(int column);
    // Name (first letter), Name (3 letters), Size, Type, Modify Date; each
    // holds its group column as its data.
    QList<QAction *> groupActions;
    QAction *acUngroup = nullptr;

    // Re-reads the folder shown because it changed outside (counted).
    int OutsideRereads() const { return m_rereads; }

signals:
    void pasteFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleDrag(QObject *viewport, QEvent *event);
    void onFolderEntered(const QString &folder);
    void rereadKeeping(const QStringList &select, const QString &focus);
    QStringList selectedPaths() const;
    QString focusedPath() const;
    void updatePasteEnabled();
    void fillHistoryMenu();
    void navigate(const QString &folder, bool fromHistory);
    bool folderUsable() const;
    void finishRename(bool commit);

    TMainForm &m_form;
    TFolderWatcher m_watcher;
    bool m_fromHistory = false;
    QString m_changedWhileBusy;  // a folder that changed while it could not be read again
    bool m_pasting = false;
    int m_rereads = 0;
    QStringList m_pendingSelect;
    QString m_pendingFocus;
    QPointer<QLineEdit> m_editor;
    QList<QObject *> m_dropAreas;  // the viewports that take drops
    // The folder tree, taken once: the filter still sees events while the
    // main window is being destroyed, when its members can no longer be asked.
    QObject *m_tree = nullptr;
    QString m_renaming;
};
