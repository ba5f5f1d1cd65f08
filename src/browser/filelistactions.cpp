/*
 * Gives the browser's main window its file-list behaviour: the Back/Next/Up navigation and
 * history, the file actions (open, rename, delete, cut, copy, paste, new folder, properties), the
 * context menus of the list and the folder tree, the arrange and group menus, drag and drop, and
 * the list's keys. The constructor builds and wires all of these onto TMainForm, taking over its
 * Up and activation handlers. A change of folder reaches onFolderEntered, which updates history
 * and the watcher and applies any selection that rereadKeeping queued before calling BrowseTo.
 * Pastes run on a worker thread and report back on the GUI thread; m_pasting allows one at a time,
 * and m_editor allows one inline rename. Dialogs go through replaceable function members
 * (showError, askConflict, confirm, confirmForGood, openWithDefaultProgram).
 */
#include "browser/filelistactions.h"
#include "browser/fileactions.h"
#include "browser/filelistmodel.h"
#include "browser/folderform.h"
#include "browser/foldertree.h"
#include "browser/propertiesdialog.h"
#include "browser/grouping.h"
#include "browser/mainform.h"
#include "controls/themeicon.h"
#include "engine/appstate.h"
#include "platform/fileclipboard.h"
#include "platform/trash.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <atomic>
#include <memory>

namespace {

// The style's standard pixmap is used when the desktop theme has no icon of that name.
QIcon themeIcon(const char *name, QStyle::StandardPixmap fallback, const QWidget *w)
{
    return QIcon::fromTheme(QString::fromLatin1(name), w->style()->standardIcon(fallback));
}

// The mouse's side buttons over any part of one window run Back and Next.
class TSideButtons : public QObject {
public:
    // Installed on the application, so it sees presses on every widget; `m_window` limits it to
    // widgets inside the browser window.
    TSideButtons(QWidget &window, QAction *back, QAction *next, QObject *parent)
        : QObject(parent), m_window(window), m_back(back), m_next(next)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only mouse presses on widgets are examined; everything else passes on untouched.
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        const auto button = static_cast<QMouseEvent *>(event)->button();
        // Side buttons over another top-level window are left alone, so dialogs and other windows
        // keep their own handling.
        if ((button != Qt::BackButton && button != Qt::ForwardButton)
            || static_cast<QWidget *>(watched)->window() != &m_window)
            return false;
        (button == Qt::BackButton ? m_back : m_next)->trigger();
        // Returning true consumes the press, so the widget under the pointer does not also react
        // to it.
        return true;
    }

private:
    QWidget &m_window;
    QAction *m_back, *m_next;
};

// Pastes this large in total show a progress dialog.
constexpr qint64 kProgressFromBytes = qint64(16) << 20;

}  // namespace

TFileListActions::TFileListActions(TMainForm &form) : QObject(&form), m_form(form), m_tree(form.Tree())
{
    setObjectName(QStringLiteral("FileListActions"));
    // The default dialogs can be replaced before use; every path in this class shows its messages
    // through these members.
    showError = [this](const QString &message) { QMessageBox::warning(&m_form, m_form.windowTitle(), message); };
    // The Cancel button, closing the box, or any other button than the three named ones gives
    // TConflictChoice::Cancel; Enter picks "Keep both".
    askConflict = [this](const QString &source, const QString &existing) {
        QMessageBox box(QMessageBox::Question, m_form.windowTitle(),
                        tr("\"%1\" already exists in this folder.").arg(QFileInfo(existing).fileName()),
                        QMessageBox::NoButton, &m_form);
        box.setInformativeText(tr("Pasted from \"%1\".").arg(QFileInfo(source).absolutePath()));
        QPushButton *replace = box.addButton(tr("Replace"), QMessageBox::DestructiveRole);
        QPushButton *skip = box.addButton(tr("Skip"), QMessageBox::RejectRole);
        QPushButton *both = box.addButton(tr("Keep both"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(both);
        box.exec();
        if (box.clickedButton() == replace)
            return TConflictChoice::Replace;
        if (box.clickedButton() == skip)
            return TConflictChoice::Skip;
        if (box.clickedButton() == both)
            return TConflictChoice::KeepBoth;
        return TConflictChoice::Cancel;
    };
    confirm = [this](const QString &question) {
        return QMessageBox::question(&m_form, m_form.windowTitle(), question) == QMessageBox::Yes;
    };
    // Cancel is the default button, so Enter alone never deletes permanently.
    confirmForGood = [this](const QString &question) {
        QMessageBox box(QMessageBox::Warning, m_form.windowTitle(), question, QMessageBox::NoButton, &m_form);
        box.setInformativeText(tr("This cannot be undone."));
        QPushButton *yes = box.addButton(tr("Delete"), QMessageBox::DestructiveRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        return box.clickedButton() == yes;
    };
    // Returns whether the desktop accepted the file, which Activate and acOpen use to decide on
    // the viewer fallback or an error.
    openWithDefaultProgram = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    // Back, Up, Next and the history drop-down on the browser's tool bar.
    acBack = new QAction(themeIcon("go-previous", QStyle::SP_ArrowBack, &form), tr("Back"), this);
    acBack->setObjectName(QStringLiteral("acBack"));
    // Alt+Left and the keyboard's own Back key; the mouse's back button
    // comes through eventFilter.
    acBack->setShortcuts({QKeySequence(QKeySequence::Back), QKeySequence(Qt::Key_Back)});
    acNext = new QAction(themeIcon("go-next", QStyle::SP_ArrowForward, &form), tr("Next"), this);
    acNext->setObjectName(QStringLiteral("acNext"));
    acNext->setShortcuts({QKeySequence(QKeySequence::Forward), QKeySequence(Qt::Key_Forward)});
    // Adding them to the form makes their shortcuts work anywhere in the window, whether or not a
    // tool bar shows them.
    form.addActions({acBack, acNext});
    connect(acBack, &QAction::triggered, this, &TFileListActions::Back);
    connect(acNext, &QAction::triggered, this, &TFileListActions::Next);
    // The history menu is rebuilt by fillHistoryMenu each time it is about to open, so it always
    // shows the current history.
    dxpmHistory = new QMenu(&form);
    dxpmHistory->setObjectName(QStringLiteral("dxpmHistory"));
    connect(dxpmHistory, &QMenu::aboutToShow, this, &TFileListActions::fillHistoryMenu);
    dxbHistory = new QToolButton(&form);
    dxbHistory->setObjectName(QStringLiteral("dxbHistory"));
    dxbHistory->setToolTip(tr("History"));
    dxbHistory->setIcon(::ThemeIcon({"document-open-recent", "document-open-recent-symbolic"}, "browser/history"));
    dxbHistory->setPopupMode(QToolButton::InstantPopup);
    dxbHistory->setAutoRaise(true);
    dxbHistory->setMenu(dxpmHistory);
    // Without a tool bar of that name the buttons are not shown, but the shortcuts added above
    // still work.
    if (auto *bar = form.findChild<QToolBar *>(QStringLiteral("tbBrowser"))) {
        // Back goes just before Up; Next and the history button go at the end of the bar.
        bar->insertAction(form.acUp, acBack);
        bar->addAction(acNext);
        bar->addWidget(dxbHistory);
    }
    // Up remembers the folder it leaves.
    disconnect(form.acUp, &QAction::triggered, &form, nullptr);
    connect(form.acUp, &QAction::triggered, this, &TFileListActions::Up);

    connect(&form, &TMainForm::folderEntered, this, &TFileListActions::onFolderEntered);
    connect(&m_watcher, &TFolderWatcher::folderChanged, this, [this](const QString &folder) {
        // A signal for a folder no longer shown is stale and dropped.
        if (folder != m_form.Model()->Folder())
            return;
        if (m_editor || m_form.IsBrowsing()) {
            // The read in flight may have listed the folder before this
            // change: read it again once that read (or the rename) is over.
            m_changedWhileBusy = folder;
            return;
        }
        // Counts the rereads caused by the watcher; the reread keeps the current selection and
        // focus.
        ++m_rereads;
        rereadKeeping(selectedPaths(), focusedPath());
    });

    // File actions.
    acOpen = new QAction(tr("Open"), this);
    acOpen->setObjectName(QStringLiteral("acOpen"));
    connect(acOpen, &QAction::triggered, this, [this] {
        const QString path = focusedPath();
        // Nothing happens when no item is selected.
        if (!path.isEmpty() && !openWithDefaultProgram(path))
            showError(tr("Could not open \"%1\".").arg(path));
    });
    acRename = new QAction(tr("Rename"), this);
    acRename->setObjectName(QStringLiteral("acRename"));
    acRename->setShortcut(QKeySequence(Qt::Key_F2));
    connect(acRename, &QAction::triggered, this, &TFileListActions::StartRename);
    acDelete = new QAction(themeIcon("user-trash", QStyle::SP_TrashIcon, &form), tr("Delete"), this);
    acDelete->setObjectName(QStringLiteral("acDelete"));
    acDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    acDelete->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; the list's keys run it
    connect(acDelete, &QAction::triggered, this, [this] { DeleteSelected(false); });
    acDeleteForGood = new QAction(themeIcon("edit-delete", QStyle::SP_DialogDiscardButton, &form),
                                  tr("Delete Permanently"), this);
    acDeleteForGood->setObjectName(QStringLiteral("acDeleteForGood"));
    acDeleteForGood->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDeleteForGood->setShortcutContext(Qt::WidgetShortcut);
    connect(acDeleteForGood, &QAction::triggered, this, [this] { DeleteSelected(true); });
    acProperties = new QAction(QIcon::fromTheme(QStringLiteral("document-properties")), tr("Properties"), this);
    // Alt+Return also reaches ShowProperties through eventFilter, since the shortcut is limited to
    // widgets the action is added to.
    acProperties->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    acProperties->setShortcutContext(Qt::WidgetShortcut);
    acProperties->setObjectName(QStringLiteral("acProperties"));
    connect(acProperties, &QAction::triggered, this, &TFileListActions::ShowProperties);
    connect(form.acCut, &QAction::triggered, this, &TFileListActions::Cut);
    connect(form.acCopy, &QAction::triggered, this, &TFileListActions::Copy);
    connect(form.acPaste, &QAction::triggered, this, &TFileListActions::Paste);
    connect(form.acAddNewFolder, &QAction::triggered, this, &TFileListActions::AddNewFolder);
    connect(form.acDeleteFolder, &QAction::triggered, this, &TFileListActions::DeleteFolder);
    // Paste is re-enabled or disabled whenever any program changes the clipboard.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TFileListActions::updatePasteEnabled);

    // The menu for a selected item other than a project; pmKVLFile below serves ".kvl" items.
    pmFileList = new QMenu(&form);
    pmFileList->setObjectName(QStringLiteral("pmFileList"));
    pmFileList->addAction(acOpen);
    pmFileList->addSeparator();
    pmFileList->addActions({form.acCut, form.acCopy, form.acPaste});
    pmFileList->addSeparator();
    pmFileList->addActions({acRename, acDelete, acDeleteForGood});
    pmFileList->addSeparator();
    pmFileList->addAction(acProperties);

    pmKVLFile = new QMenu(&form);
    pmKVLFile->setObjectName(QStringLiteral("pmKVLFile"));
    acKvlOpen = pmKVLFile->addAction(tr("Open"));
    acKvlOpen->setObjectName(QStringLiteral("acKvlOpen"));
    connect(acKvlOpen, &QAction::triggered, this, [this] {
        const QString path = focusedPath();
        // Opening a project depends on the form's openProject hook; without one the action does
        // nothing.
        if (!path.isEmpty() && m_form.hooks.openProject)
            m_form.hooks.openProject(path);
    });
    pmKVLFile->addSeparator();
    acKvlFileMenu = pmKVLFile->addAction(tr("File Menu..."));
    acKvlFileMenu->setObjectName(QStringLiteral("acKvlFileMenu"));
    // Shows the full file menu at the cursor, for actions the project menu leaves out.
    connect(acKvlFileMenu, &QAction::triggered, this, [this] { pmFileList->popup(QCursor::pos()); });
    pmKVLFile->addSeparator();
    pmKVLFile->addActions({acRename, acDelete});
    pmKVLFile->addSeparator();
    pmKVLFile->addActions({form.acCut, form.acCopy});

    // The filter menu doubles as the menu of the empty list.
    miPaste = form.acPaste;
    miNewFolder = form.acAddNewFolder;
    if (form.pmFilter) {
        // With an empty filter menu `first` is null and both actions and the separator are
        // appended at the end.
        QAction *first = form.pmFilter->actions().value(0);
        form.pmFilter->insertActions(first, {miPaste, miNewFolder});
        form.pmFilter->insertSeparator(first);
        connect(form.pmFilter, &QMenu::aboutToShow, this, &TFileListActions::updatePasteEnabled);
        connect(form.pmFilter, &QMenu::aboutToHide, this, [this] {
            miPaste->setVisible(true);
            miNewFolder->setVisible(true);
        });
        // From the filter button the menu shows neither Paste nor New folder.
        if (form.atbFilter) {
            // The button loses its built-in menu, and clicking it pops the filter menu through
            // ContextMenuFor(true) instead.
            form.atbFilter->setMenu(nullptr);
            connect(form.atbFilter, &QToolButton::clicked, this, [this] {
                QMenu *menu = ContextMenuFor(true);
                const QPoint at = m_form.atbFilter->mapToGlobal(QPoint(m_form.atbFilter->width(), m_form.atbFilter->height()));
                // The menu's right edge is aligned with the button's bottom-right corner.
                menu->popup(at - QPoint(menu->sizeHint().width(), 0));
            });
        }
    }

    // The same setup goes to both the icon view and the details view, so switching views keeps
    // drag and drop, menus and keys.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(form.List()->ListView()),
                                    static_cast<QAbstractItemView *>(form.List()->DetailsView())}) {
        // Key presses arrive at the view itself, drag and drop events at its viewport, so both are
        // filtered.
        view->installEventFilter(this);
        // Files go out to file managers and other programs, and come in.
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setDefaultDropAction(Qt::CopyAction);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
        // eventFilter sends events from the objects listed here to handleDrag.
        m_dropAreas << view->viewport();
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            // An exception while choosing or showing the menu is swallowed so it does not leave
            // the slot.
            try {
                ContextMenuFor(false)->popup(view->viewport()->mapToGlobal(pos));
            } catch (...) {
                // the list stays usable whatever the menu met
            }
        });
    }
    // The tree's own menu and rename, as the list has them.
    pmTree = new QMenu(&form);
    pmTree->setObjectName(QStringLiteral("pmTree"));
    QAction *treeOpen = pmTree->addAction(tr("Open"));
    treeOpen->setObjectName(QStringLiteral("acTreeOpen"));
    // treeMenuFolder was set by TreeMenuAt when the menu was requested.
    connect(treeOpen, &QAction::triggered, this, [this] { navigate(treeMenuFolder, false); });
    pmTree->addSeparator();
    QAction *treeNewFolder = pmTree->addAction(form.acAddNewFolder->icon(), tr("New folder..."));
    treeNewFolder->setObjectName(QStringLiteral("acTreeNewFolder"));
    connect(treeNewFolder, &QAction::triggered, this, [this] {
        TFolderForm dlg(&m_form);
        dlg.warn = [this](const QString &text, const QString &detail) { showError(text + QLatin1Char('\n') + detail); };
        // TFolderForm is given the folder with exactly one trailing slash.
        dlg.pathname = treeMenuFolder.endsWith(QLatin1Char('/')) ? treeMenuFolder : treeMenuFolder + QLatin1Char('/');
        dlg.displaypathname = treeMenuFolder;
        dlg.exec();  // the tree's watcher shows the new folder
    });
    QAction *treeRename = pmTree->addAction(tr("Rename"));
    treeRename->setObjectName(QStringLiteral("acTreeRename"));
    treeRename->setShortcut(QKeySequence(Qt::Key_F2));
    treeRename->setShortcutContext(Qt::WidgetShortcut);
    connect(treeRename, &QAction::triggered, this, [this] { m_form.Tree()->StartRename(treeMenuFolder); });
    QAction *treeDelete = pmTree->addAction(acDelete->icon(), tr("Delete"));
    treeDelete->setObjectName(QStringLiteral("acTreeDelete"));
    // The folder from the click is copied first because treeMenuFolder changes with the next menu
    // request.
    connect(treeDelete, &QAction::triggered, this, [this] {
        const QString folder = treeMenuFolder;
        if (folder.isEmpty()
            || !confirm(tr("Move the folder \"%1\" and everything in it to the trash?").arg(folder)))
            return;
        QString error;
        if (!MoveToTrash(folder, nullptr, &error)) {
            showError(error);
            return;
        }
        const QString shown = m_form.Model()->Folder();
        // If the shown folder was the trashed one or lies inside it, the list browses to the
        // trashed folder's parent; the "/" keeps "/a/bc" from matching "/a/b".
        if (shown == folder || shown.startsWith(folder + QLatin1Char('/')))
            navigate(ParentFolder(folder), false);
    });
    pmTree->addSeparator();
    QAction *treeProperties = pmTree->addAction(tr("Properties"));
    treeProperties->setObjectName(QStringLiteral("acTreeProperties"));
    connect(treeProperties, &QAction::triggered, this, [this] {
        auto *dlg = new TPropertiesDialog(treeMenuFolder, &m_form);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
    });
    form.Tree()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form.Tree(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (QMenu *menu = TreeMenuAt(pos))
            menu->popup(m_form.Tree()->viewport()->mapToGlobal(pos));
    });
    // The tree calls this to rename one of its folders and gets false on failure. If the shown
    // folder lies in the renamed one, the list follows to the same place under the new name:
    // renaming /a/b to /a/c while /a/b/d is shown browses to /a/c/d. If the renamed folder sits
    // inside the shown one, the list is reread with it selected.
    form.Tree()->renameFolder = [this](const QString &path, const QString &name, QString *newPath) {
        QString error;
        if (!RenameItem(path, name, newPath, &error)) {
            showError(error);
            return false;
        }
        m_form.MarkRenamed(path, *newPath);
        const QString shown = m_form.Model()->Folder();
        if (shown == path || shown.startsWith(path + QLatin1Char('/')))
            navigate(*newPath + shown.mid(path.size()), false);
        else if (ParentFolder(path) == shown)
            rereadKeeping({*newPath}, *newPath);
        return true;
    };
    // The tree is filtered for F2 and its viewport for drops, like the list's views.
    form.Tree()->installEventFilter(this);
    form.Tree()->setDragEnabled(true);
    form.Tree()->viewport()->setAcceptDrops(true);
    form.Tree()->viewport()->installEventFilter(this);
    m_dropAreas << form.Tree()->viewport();
    // A double click or activation now goes through Activate with the double-click rules,
    // replacing the form's own handler.
    disconnect(form.List(), &TShellList::activated, &form, nullptr);
    connect(form.List(), &TShellList::activated, this, [this](int row) { Activate(row, false); });
    // History navigation starts disabled; onFolderEntered enables it once the history allows.
    acBack->setEnabled(false);
    acNext->setEnabled(false);
    dxbHistory->setEnabled(false);
    // The mouse's back and forward buttons anywhere over the browser.
    qApp->installEventFilter(new TSideButtons(form, acBack, acNext, this));

    // The action at index c of arrangeActions sorts by model column c (Name 0, Size 1, Type 2,
    // Modified 3); SyncArrangeChecks relies on that match.
    if (QMenu *arrange = form.miArrangeBy) {
        arrange->clear();
        static const struct {
            const char *name, *caption;
        } columns[] = {
            {"acArrangeByName", QT_TR_NOOP("Name")},
            {"acArrangeBySize", QT_TR_NOOP("Size")},
            {"acArrangeByType", QT_TR_NOOP("Type")},
            {"acArrangeByModified", QT_TR_NOOP("Modify Date")},
        };
        for (int c = 0; c < int(std::size(columns)); ++c) {
            QAction *a = arrange->addAction(tr(columns[c].caption));
            a->setObjectName(QLatin1String(columns[c].name));
            a->setCheckable(true);
            connect(a, &QAction::triggered, this, [this, c] { ArrangeBy(c); });
            arrangeActions << a;
        }
        arrange->addSeparator();
        acAscending = arrange->addAction(tr("Ascending"));
        acAscending->setObjectName(QStringLiteral("acArrangeAscending"));
        acDescending = arrange->addAction(tr("Descending"));
        acDescending->setObjectName(QStringLiteral("acArrangeDescending"));
        for (QAction *a : {acAscending, acDescending})
            a->setCheckable(true);
        connect(acAscending, &QAction::triggered, this, [this] { SetSortDirection(false); });
        connect(acDescending, &QAction::triggered, this, [this] { SetSortDirection(true); });
        connect(arrange, &QMenu::aboutToShow, this, &TFileListActions::SyncArrangeChecks);
        connect(form.Model(), &QAbstractItemModel::layoutChanged, this, &TFileListActions::SyncArrangeChecks);
    }
    // Each group action keeps its group column in data(), which SyncArrangeChecks compares with
    // the list's current grouping.
    if (QMenu *group = form.miGroupBy) {
        group->clear();
        static const struct {
            const char *name, *caption;
            int column;
        } columns[] = {
            {"acGroupByName", QT_TR_NOOP("Name (first letter)"), gcName},
            {"acGroupByName3", QT_TR_NOOP("Name (3 letters)"), gcName3},
            {"acGroupBySize", QT_TR_NOOP("Size"), gcSize},
            {"acGroupByType", QT_TR_NOOP("Type"), gcType},
            {"acGroupByModified", QT_TR_NOOP("Modify Date"), gcModified},
        };
        for (const auto &c : columns) {
            QAction *a = group->addAction(tr(c.caption));
            a->setObjectName(QLatin1String(c.name));
            a->setCheckable(true);
            a->setData(c.column);
            const int column = c.column;
            connect(a, &QAction::triggered, this, [this, column] { GroupBy(column); });
            groupActions << a;
        }
        group->addSeparator();
        acUngroup = group->addAction(tr("Ungroup"));
        acUngroup->setObjectName(QStringLiteral("acGroupByUngroup"));
        connect(acUngroup, &QAction::triggered, this, [this] { GroupBy(gcNone); });
        connect(group, &QMenu::aboutToShow, this, &TFileListActions::SyncArrangeChecks);
    }
    // Brings the checks in line with the model's sort and grouping before any menu opens.
    SyncArrangeChecks();
}

void TFileListActions::GroupBy(int column)
{
    // Regrouping runs synchronously, so a busy cursor shows until it returns; set and restore must
    // stay paired.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_form.List()->SetGroupColumn(column);
    QGuiApplication::restoreOverrideCursor();
    SyncArrangeChecks();
}

void TFileListActions::ArrangeBy(int column)
{
    TFileListModel *model = m_form.Model();
    // Columns outside the model are ignored.
    if (column < 0 || column >= model->columnCount())
        return;
    TFileListModel::SortDirection dir = model->SortDir();
    // The direction in use is kept; an unsorted list starts ascending.
    if (dir == TFileListModel::sdNone)
        dir = TFileListModel::sdAscending;
    model->SetSortOrder(column, dir);
    SyncArrangeChecks();
}

void TFileListActions::SetSortDirection(bool descending)
{
    TFileListModel *model = m_form.Model();
    const auto dir = descending ? TFileListModel::sdDescending : TFileListModel::sdAscending;
    // The sort column is kept; the model is only re-sorted when the direction actually changes.
    if (model->SortDir() != dir)
        model->SetSortOrder(model->SortColumn(), dir);
    SyncArrangeChecks();
}

void TFileListActions::SyncArrangeChecks()
{
    const TFileListModel *model = m_form.Model();
    // While the model is unsorted no arrange or direction item is checked.
    const bool sorted = model->SortDir() != TFileListModel::sdNone;
    for (int c = 0; c < arrangeActions.size(); ++c)
        arrangeActions[c]->setChecked(sorted && model->SortColumn() == c);
    // acAscending and acDescending are created together and only when the form has an arrange
    // menu, so one check covers both.
    if (acAscending) {
        acAscending->setChecked(sorted && model->SortDir() == TFileListModel::sdAscending);
        acDescending->setChecked(sorted && model->SortDir() == TFileListModel::sdDescending);
    }
    const int group = m_form.List()->GroupColumn();
    const bool grouped = group != gcNone;
    for (QAction *a : std::as_const(groupActions))
        a->setChecked(grouped && a->data().toInt() == group);
    // Ungroup is available only while the list is grouped.
    if (acUngroup)
        acUngroup->setEnabled(grouped);
}

bool TFileListActions::folderUsable() const
{
    const QString folder = m_form.Model()->Folder();
    // Not usable: no folder, a ".zip" archive shown as a folder, or a path that is not an existing
    // directory. Paste, delete, rename, new folder and drops into the list all require this.
    return !folder.isEmpty() && ItemExtension(folder) != QLatin1String(".zip") && QFileInfo(folder).isDir();
}

QStringList TFileListActions::selectedPaths() const
{
    QStringList out;
    // Paths come in SelectedRows order.
    for (const int row : m_form.List()->SelectedRows())
        out << m_form.Model()->PathAt(row);
    return out;
}

QString TFileListActions::focusedPath() const
{
    const QList<int> rows = m_form.List()->SelectedRows();
    const int focused = m_form.List()->FocusedRow();
    // The focused row counts only when it is also selected; otherwise the first selected row is
    // used, and with no selection the result is empty.
    if (focused >= 0 && rows.contains(focused))
        return m_form.Model()->PathAt(focused);
    return rows.isEmpty() ? QString() : m_form.Model()->PathAt(rows.first());
}

void TFileListActions::updatePasteEnabled()
{
    // Paste needs a usable folder, files on the clipboard and no paste already running.
    m_form.acPaste->setEnabled(folderUsable() && ClipboardHoldsFiles() && !m_pasting);
}

void TFileListActions::navigate(const QString &folder, bool fromHistory)
{
    if (folder.isEmpty())
        return;
    // The flag is read and then cleared by onFolderEntered, so a history move does not add a new
    // history entry.
    m_fromHistory = fromHistory;
    m_form.BrowseTo(folder);
}

void TFileListActions::Back()
{
    const QString leaving = m_form.Model()->Folder();
    // With nothing behind in the history the method returns without navigating.
    const QString target = history.Back();
    if (target.isEmpty())
        return;
    // Remembered so that onFolderEntered can focus the folder just left if the target lists it.
    LastLowerLevelFolder = leaving;
    navigate(target, true);
}

void TFileListActions::Next()
{
    const QString leaving = m_form.Model()->Folder();
    const QString target = history.Next();
    if (target.isEmpty())
        return;
    LastLowerLevelFolder = leaving;
    navigate(target, true);
}

void TFileListActions::Up()
{
    const QString leaving = m_form.Model()->Folder();
    // The top of the file system has no parent, so Up there does nothing.
    const QString parent = ParentFolder(leaving);
    if (parent.isEmpty())
        return;
    LastLowerLevelFolder = leaving;
    navigate(parent, false);
}

void TFileListActions::GoToHistory(int index)
{
    // navigate ignores an empty folder, so an index the history rejects causes no browsing.
    navigate(history.GoTo(index), true);
}

void TFileListActions::fillHistoryMenu()
{
    dxpmHistory->clear();
    const QStringList entries = history.Entries();
    const QIcon folderIcon = themeIcon("folder", QStyle::SP_DirIcon, &m_form);
    // Entries are listed newest first; each action captures its history index and the current one
    // is checked.
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        QAction *a = dxpmHistory->addAction(folderIcon, entries.at(i));
        a->setCheckable(true);
        a->setChecked(i == history.CurrentIndex());
        connect(a, &QAction::triggered, this, [this, i] { GoToHistory(i); });
    }
    dxpmHistory->addSeparator();
    QAction *clear = dxpmHistory->addAction(tr("Clear"));
    clear->setObjectName(QStringLiteral("miHistoryClear"));
    // Clearing the history disables Back, Next and the history button at once, without waiting for
    // the next folder change.
    connect(clear, &QAction::triggered, this, [this] {
        history.Clear();
        acBack->setEnabled(false);
        acNext->setEnabled(false);
        dxbHistory->setEnabled(false);
    });
}

// Runs after each folder the form enters, including rereads of the same folder.
void TFileListActions::onFolderEntered(const QString &folder)
{
    // The watcher always follows the shown folder, so its changes match the Folder() check in the
    // constructor's handler.
    m_watcher.setFolder(folder);
    // A change seen while a read was running is replayed through the watcher, but only for this
    // folder; while a rename editor is open the change waits for finishRename instead.
    if (!m_changedWhileBusy.isEmpty() && !m_editor) {
        if (m_changedWhileBusy == folder)
            m_watcher.noteChange();
        m_changedWhileBusy.clear();
    }
    if (!m_fromHistory)
        history.Visit(folder);
    m_fromHistory = false;
    acBack->setEnabled(history.CanBack());
    acNext->setEnabled(history.CanNext());
    dxbHistory->setEnabled(history.Entries().size() > 1);

    TFileListModel *model = m_form.Model();
    QList<int> rows;
    int focus = -1;
    // A selection queued by rereadKeeping wins; otherwise, with folders shown, the folder just
    // left through Up, Back or Next is selected and focused.
    if (!m_pendingSelect.isEmpty() || !m_pendingFocus.isEmpty()) {
        for (const QString &p : std::as_const(m_pendingSelect)) {
            const int r = model->IndexOfPath(p);
            if (r >= 0)
                rows << r;
        }
        focus = model->IndexOfPath(m_pendingFocus);
    } else if (!LastLowerLevelFolder.isEmpty() && m_form.miShowFolders->isChecked()) {
        focus = model->IndexOfPath(LastLowerLevelFolder);
        if (focus >= 0)
            rows << focus;
    }
    // Pending state is cleared every time so it cannot reach a later, unrelated navigation.
    LastLowerLevelFolder.clear();
    m_pendingSelect.clear();
    m_pendingFocus.clear();
    if (!rows.isEmpty())
        m_form.List()->SelectRows(rows);
    if (focus >= 0)
        m_form.List()->FocusRow(focus, true);
    updatePasteEnabled();
    // Delete folder needs a usable folder that has a parent.
    m_form.acDeleteFolder->setEnabled(folderUsable() && !ParentFolder(folder).isEmpty());
}

// Rereads the shown folder; navigating with fromHistory true keeps the reread out of the history,
// and onFolderEntered then selects `select` and focuses `focus`, skipping paths that no longer
// exist.
void TFileListActions::rereadKeeping(const QStringList &select, const QString &focus)
{
    m_pendingSelect = select;
    m_pendingFocus = focus;
    navigate(m_form.Model()->Folder(), true);
}

void TFileListActions::Cut()
{
    const QStringList paths = selectedPaths();
    // Cut and Copy differ only in the flag; a later Paste moves cut files and copies the others.
    if (!paths.isEmpty())
        PutFilesOnClipboard(paths, true);
}

void TFileListActions::Copy()
{
    const QStringList paths = selectedPaths();
    if (!paths.isEmpty())
        PutFilesOnClipboard(paths, false);
}

void TFileListActions::Paste()
{
    const TClipboardFiles files = FilesOnClipboard();
    if (files.isEmpty() || !folderUsable())
        return;
    // Passing true lets PasteInto clear the clipboard after a successful move.
    PasteInto(files.paths, files.cut, m_form.Model()->Folder(), true);
}

// Copies or moves `paths` into `target` on a worker thread. Only one paste runs at a time:
// m_pasting blocks new ones, including drops, and disables Paste until the worker reports back.
void TFileListActions::PasteInto(const QStringList &paths, bool move, const QString &target, bool fromClipboard)
{
    if (paths.isEmpty() || target.isEmpty() || m_pasting)
        return;
    m_pasting = true;
    updatePasteEnabled();

    // Shared between the worker's progress callback and the dialog's Cancel slot, so it outlives
    // whichever finishes first.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    TConflictFn conflict = [this](const QString &source, const QString &existing) {
        TConflictChoice choice = TConflictChoice::Cancel;
        // The question is shown on the GUI thread while the worker blocks until it is answered,
        // which is why the captures by reference are valid. Without askConflict the choice is
        // "Keep both".
        QMetaObject::invokeMethod(
            this, [&] { choice = askConflict ? askConflict(source, existing) : TConflictChoice::KeepBoth; },
            Qt::BlockingQueuedConnection);
        return choice;
    };
    TProgressFn onProgress = [this, cancelled](qint64 done, qint64 total) {
        // Below 16 MiB in total no dialog appears; above it the dialog is updated on the GUI
        // thread.
        if (total >= kProgressFromBytes) {
            QMetaObject::invokeMethod(this, [this, done, total, cancelled] {
                // The dialog is found by object name, so it is created once per paste and reused
                // on each call.
                auto *dlg = m_form.findChild<QProgressDialog *>(QStringLiteral("PasteProgress"));
                if (!dlg) {
                    dlg = new QProgressDialog(tr("Pasting..."), tr("Cancel"), 0, 1000, &m_form);
                    dlg->setObjectName(QStringLiteral("PasteProgress"));
                    dlg->setMinimumDuration(300);
                    dlg->setWindowModality(Qt::WindowModal);
                    connect(dlg, &QProgressDialog::canceled, this, [cancelled] { *cancelled = true; });
                }
                // Progress is given in tenths of a percent: 8 MiB done of 32 MiB gives 250 of
                // 1000.
                dlg->setValue(int(done * 1000 / qMax<qint64>(1, total)));
            });
        }
        // Returns false as soon as Cancel has been pressed.
        return !*cancelled;
    };
    QThread *worker = QThread::create([this, paths, move, target, fromClipboard, conflict, onProgress] {
        const TPasteResult r = PasteFiles(paths, target, move, conflict, onProgress);
        // The result comes back to the GUI thread, where this object lives, before any widget is
        // touched.
        QMetaObject::invokeMethod(this, [this, r, move, target, fromClipboard] {
            // Cleared first so the updatePasteEnabled call below can enable Paste again.
            m_pasting = false;
            for (auto *dlg : m_form.findChildren<QProgressDialog *>(QStringLiteral("PasteProgress")))
                dlg->deleteLater();
            // A cancelled paste is not reported as an error.
            if (!r.ok && !r.cancelled)
                showError(r.error);
            if (fromClipboard && move && r.ok)
                ClearFilesFromClipboard();  // the files are no longer where it says
            // When the target is shown, the list is reread with the new items selected and the
            // first focused; after a move elsewhere it is reread anyway, unless a read is already
            // running, since moved items may have been listed.
            if (target == m_form.Model()->Folder()) {
                if (!r.created.isEmpty())
                    rereadKeeping(r.created, r.created.first());
            } else if (move && !m_form.IsBrowsing()) {
                rereadKeeping({}, QString());  // what was moved away may have been shown
            }
            updatePasteEnabled();
            emit pasteFinished(r.ok);
        });
    });
    // The thread object deletes itself once the work has finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->setParent(nullptr);
    // Destroying this object waits for a running paste to end.
    connect(this, &QObject::destroyed, worker, [worker] { worker->wait(); });
    worker->start();
}

void TFileListActions::DeleteSelected(bool forGood)
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty() || !folderUsable())
        return;
    const bool one = paths.size() == 1;
    const QString name = QFileInfo(paths.first()).fileName();
    bool yes;
    if (forGood) {
        // The %n form picks singular or plural from the count; a single item is named instead.
        yes = confirmForGood(one ? tr("Delete \"%1\" permanently?").arg(name)
                                 : tr("Delete these %n items permanently?", nullptr, int(paths.size())));
    } else {
        yes = confirm(one ? tr("Move \"%1\" to the trash?").arg(name)
                          : tr("Move these %n items to the trash?", nullptr, int(paths.size())));
    }
    if (!yes)
        return;
    // Stops at the first failure, but the list is reread either way so items already removed
    // disappear.
    for (const QString &p : paths) {
        QString error;
        if (!(forGood ? DeleteForGood(p, &error) : MoveToTrash(p, nullptr, &error))) {
            showError(error);
            break;
        }
    }
    rereadKeeping({}, QString());
}

void TFileListActions::DeleteFolder()
{
    const QString folder = m_form.Model()->Folder();
    const QString parent = ParentFolder(folder);
    // The shown folder must be usable and have a parent to move there afterwards.
    if (!folderUsable() || parent.isEmpty())
        return;
    if (!confirm(tr("Move the folder \"%1\" and everything in it to the trash?").arg(folder)))
        return;
    QString error;
    if (!MoveToTrash(folder, nullptr, &error)) {
        showError(error);
        return;
    }
    navigate(parent, false);
}

void TFileListActions::AddNewFolder()
{
    if (!folderUsable())
        return;
    TFolderForm dlg(&m_form);
    dlg.warn = [this](const QString &text, const QString &detail) { showError(text + QLatin1Char('\n') + detail); };
    dlg.pathname = m_form.CurrentDir;
    dlg.displaypathname = m_form.Model()->Folder();
    // The list is reread only when folders are shown, since otherwise the new folder would not be
    // listed.
    if (dlg.exec() == QDialog::Accepted && m_form.miShowFolders->isChecked())
        rereadKeeping({dlg.CreatedPath()}, dlg.CreatedPath());
}

void TFileListActions::StartRename()
{
    const QString path = focusedPath();
    // Needs a focused item in a usable folder, and at most one rename editor at a time.
    if (path.isEmpty() || !folderUsable() || m_editor)
        return;
    const int row = m_form.Model()->IndexOfPath(path);
    QAbstractItemView *view = m_form.List()->CurrentView();
    const QModelIndex index = m_form.List()->ViewIndex(row);
    view->scrollTo(index);
    QRect rect = view->visualRect(index);
    const int lineHeight = view->fontMetrics().height() + 8;
    // A cell taller than two text lines is a thumbnail: with a 16-pixel font the line is 24, and a
    // 120-pixel cell gets the editor over its bottom 24 pixels only.
    if (rect.height() > 2 * lineHeight)  // a thumbnail cell: the caption at its foot
        rect.setTop(rect.bottom() - lineHeight);
    // The path is kept so the commit renames this item even if the focus moves meanwhile.
    m_renaming = path;
    m_editor = new QLineEdit(view->viewport());
    m_editor->setObjectName(QStringLiteral("edRename"));
    const QString name = QFileInfo(path).fileName();
    m_editor->setText(name);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // For files only the part before the last dot is selected ("photo.jpg" selects "photo");
    // folders and names starting with a dot select the whole name.
    m_editor->setSelection(0, dot > 0 && !QFileInfo(path).isDir() ? dot : name.size());
    m_editor->setGeometry(rect);
    m_editor->installEventFilter(this);
    // Enter and loss of focus both commit; Escape is caught in eventFilter and discards.
    connect(m_editor, &QLineEdit::editingFinished, this, [this] { finishRename(true); });
    m_editor->show();
    m_editor->setFocus();
}

void TFileListActions::finishRename(bool commit)
{
    if (!m_editor)
        return;
    // m_editor is cleared before hiding, because hiding can emit editingFinished again; that
    // second call then returns at the check above.
    QLineEdit *editor = m_editor;
    m_editor = nullptr;
    const QString text = editor->text();
    editor->hide();
    editor->deleteLater();
    if (commit)
        CommitRename(text);
    m_renaming.clear();
    // Focus goes back to the list whether or not the rename succeeded.
    m_form.List()->CurrentView()->setFocus();
    // A folder change held back during the rename is replayed now, unless a read is running, in
    // which case onFolderEntered handles it.
    if (!m_changedWhileBusy.isEmpty() && !m_form.IsBrowsing()) {
        if (m_changedWhileBusy == m_form.Model()->Folder())
            m_watcher.noteChange();
        m_changedWhileBusy.clear();
    }
}

bool TFileListActions::CommitRename(const QString &newName)
{
    // Without a rename in progress the focused item is renamed, so this also works when called
    // directly.
    const QString path = m_renaming.isEmpty() ? focusedPath() : m_renaming;
    if (path.isEmpty())
        return false;
    QString newPath, error;
    if (!RenameItem(path, newName, &newPath, &error)) {
        showError(error);
        return false;
    }
    // An unchanged name leaves the list alone; otherwise the form is told first, then the list is
    // reread with the new path selected.
    if (newPath != path) {
        m_form.MarkRenamed(path, newPath);
        rereadKeeping({newPath}, newPath);
    }
    return true;
}

void TFileListActions::ShowProperties()
{
    const QString path = focusedPath();
    if (path.isEmpty())
        return;
    auto *dlg = new TPropertiesDialog(path, &m_form);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->show();
}

QMenu *TFileListActions::ContextMenuFor(bool fromFilterButton)
{
    updatePasteEnabled();
    // From the filter button no item counts, so that button always gets the filter menu.
    const QString path = fromFilterButton ? QString() : focusedPath();
    if (!path.isEmpty())
        return ItemExtension(path) == QLatin1String(".kvl") ? pmKVLFile : pmFileList;
    miPaste->setVisible(!fromFilterButton);
    // The empty list's menu shows Paste, and New folder only while folders are shown; the filter
    // button's menu shows neither. aboutToHide restores both.
    miNewFolder->setVisible(!fromFilterButton && m_form.miShowFolders->isChecked());
    return m_form.pmFilter;
}

void TFileListActions::Activate(int row, bool enter)
{
    TFileListModel *model = m_form.Model();
    // Rows outside the model are ignored.
    if (row < 0 || row >= model->Count())
        return;
    const TFileItem &item = model->Item(row);
    const QString path = item.path;
    const TItemKind kind = ItemKindOf(path, item.isDir, item.isLink);
    // Enter follows the Enter rules; anything else follows the double-click rules and the
    // DoubleClickViewer preference.
    const TItemAction action = enter ? EnterAction(kind) : DoubleClickAction(kind, m_form.App().prefs.DoubleClickViewer);
    switch (action) {
    case TItemAction::OpenFolder:
        navigate(path, false);
        break;
    case TItemAction::OpenProject:
        if (m_form.hooks.openProject)
            m_form.hooks.openProject(path);
        break;
    case TItemAction::Viewer:
        m_form.acFullscreen->trigger();
        break;
    case TItemAction::DefaultProgram:
        // If the desktop cannot open the item, a picture goes to the viewer and anything else
        // gives an error message.
        if (!openWithDefaultProgram(path)) {
            if (OpenFailedAction(kind) == TItemAction::Viewer)
                m_form.acFullscreen->trigger();
            else
                showError(tr("Could not open \"%1\".").arg(path));
        }
        break;
    case TItemAction::None:
        break;
    }
}

QMenu *TFileListActions::TreeMenuAt(const QPoint &pos)
{
    // Remembered for the tree actions; a click off any node gives no menu.
    treeMenuFolder = m_form.Tree()->PathAt(pos);
    if (treeMenuFolder.isEmpty())
        return nullptr;
    const QTreeWidgetItem *node = m_form.Tree()->FindItem(treeMenuFolder);
    // A top-level node cannot be renamed or deleted, and neither can a node whose parent folder is
    // not writable; New folder needs the clicked folder itself to be writable.
    const bool topLevel = node && !node->parent();
    const bool writable = QFileInfo(ParentFolder(treeMenuFolder)).isWritable();
    for (QAction *a : pmTree->actions()) {
        if (a->objectName() == QLatin1String("acTreeRename") || a->objectName() == QLatin1String("acTreeDelete"))
            a->setEnabled(!topLevel && writable);
        if (a->objectName() == QLatin1String("acTreeNewFolder"))
            a->setEnabled(QFileInfo(treeMenuFolder).isWritable());
    }
    return pmTree;
}

// Over the tree the node under the point is the target, or nothing when there is none. Over the
// list, a folder row under the point (not a link) is the target, otherwise the shown folder; an
// unusable shown folder accepts no drop.
QString TFileListActions::DropTarget(QObject *viewport, const QPoint &pos) const
{
    if (viewport == m_form.Tree()->viewport())
        return m_form.Tree()->PathAt(pos);
    if (!folderUsable())
        return QString();
    const int row = m_form.List()->ModelRow(m_form.List()->CurrentView()->indexAt(pos));
    if (row >= 0 && m_form.Model()->Item(row).isDir && !m_form.Model()->Item(row).isLink)
        return m_form.Model()->PathAt(row);
    return m_form.Model()->Folder();
}

bool TFileListActions::DropFiles(const QMimeData *data, bool move, const QString &target)
{
    const TClipboardFiles files = FilesFromMimeData(data);
    // Drops are refused without files, without a target directory, or while a paste is running.
    if (files.isEmpty() || target.isEmpty() || m_pasting || !QFileInfo(target).isDir())
        return false;
    // Dropped back where they are: nothing to do (a copy would only make
    // doubles the user did not ask for).
    bool allThere = true;
    // Only when every file already sits in `target` is the drop ignored; one file from elsewhere
    // makes the whole set go through PasteInto.
    for (const QString &p : files.paths)
        allThere &= ParentFolder(p) == target;
    if (allThere)
        return false;
    PasteInto(files.paths, move, target, false);
    return true;
}

// Drag enter and move share one branch, since a drag enter event is also a drag move event. The
// drag and drop events are consumed whether accepted or ignored, so the views' own drop handling
// never runs; any other event type passes on.
bool TFileListActions::handleDrag(QObject *viewport, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        const bool files = !FilesFromMimeData(e->mimeData()).isEmpty();
        if (files && !m_pasting && !DropTarget(viewport, e->position().toPoint()).isEmpty()) {
            // Copy, as file managers do between folders; Shift moves.
            e->setDropAction(e->modifiers() & Qt::ShiftModifier ? Qt::MoveAction : Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const bool move = e->modifiers() & Qt::ShiftModifier;
        // The drop is refused when DropFiles has nothing to do, which includes all files already
        // being in the target.
        if (DropFiles(e->mimeData(), move, DropTarget(viewport, e->position().toPoint()))) {
            e->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

bool TFileListActions::eventFilter(QObject *watched, QEvent *event)
{
    // Drop areas are checked first, so drags over the tree's viewport never reach the tree branch
    // below.
    if (m_dropAreas.contains(watched) && handleDrag(watched, event))
        return true;
    // On the tree itself only plain F2 is handled; all other keys reach the tree as usual.
    if (watched == m_tree) {
        // F2 renames the tree's current node.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            m_form.Tree()->StartRename(m_form.Tree()->SelectedPath());
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Within the rename editor only Escape is handled, discarding the edit; Enter reaches the
    // editor and commits through editingFinished.
    if (watched == m_editor) {
        if (key->key() == Qt::Key_Escape) {
            finishRename(false);
            return true;
        }
        return false;
    }
    if (!m_editor && key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        ShowProperties();
        return true;
    }
    // While renaming, or with Ctrl or Alt held, the keys go to the view; Shift is let through, so
    // Shift+Delete deletes permanently below.
    if (m_editor || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
        Up();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int row = m_form.List()->FocusedRow();
        // Enter without a focused row is left to the view.
        if (row < 0)
            return false;
        Activate(row, true);
        return true;
    }
    case Qt::Key_Delete:
        DeleteSelected(key->modifiers() & Qt::ShiftModifier);
        return true;
    case Qt::Key_F2:
        StartRename();
        return true;
    default:
        return false;
    }
}
