#include "browser/filelistactions.h"
#include "browser/fileactions.h"
#include "browser/filelistmodel.h"
#include "browser/folderform.h"
#include "browser/grouping.h"
#include "browser/mainform.h"
#include "engine/appstate.h"
#include "platform/fileclipboard.h"
#include "platform/trash.h"
#include <QAction>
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
#include <QMessageBox>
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

QIcon themeIcon(const char *name, QStyle::StandardPixmap fallback, const QWidget *w)
{
    return QIcon::fromTheme(QString::fromLatin1(name), w->style()->standardIcon(fallback));
}

// Pastes this large in total show a progress dialog.
constexpr qint64 kProgressFromBytes = qint64(16) << 20;

}  // namespace

TFileListActions::TFileListActions(TMainForm &form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("FileListActions"));
    showError = [this](const QString &message) { QMessageBox::warning(&m_form, m_form.windowTitle(), message); };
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
    openWithDefaultProgram = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    // Back, Up, Next and the history drop-down on the browser's tool bar.
    acBack = new QAction(themeIcon("go-previous", QStyle::SP_ArrowBack, &form), tr("Back"), this);
    acBack->setObjectName(QStringLiteral("acBack"));
    acBack->setShortcut(QKeySequence::Back);
    acNext = new QAction(themeIcon("go-next", QStyle::SP_ArrowForward, &form), tr("Next"), this);
    acNext->setObjectName(QStringLiteral("acNext"));
    acNext->setShortcut(QKeySequence::Forward);
    form.addActions({acBack, acNext});
    connect(acBack, &QAction::triggered, this, &TFileListActions::Back);
    connect(acNext, &QAction::triggered, this, &TFileListActions::Next);
    dxpmHistory = new QMenu(&form);
    dxpmHistory->setObjectName(QStringLiteral("dxpmHistory"));
    connect(dxpmHistory, &QMenu::aboutToShow, this, &TFileListActions::fillHistoryMenu);
    dxbHistory = new QToolButton(&form);
    dxbHistory->setObjectName(QStringLiteral("dxbHistory"));
    dxbHistory->setToolTip(tr("History"));
    dxbHistory->setIcon(themeIcon("document-open-recent", QStyle::SP_FileDialogDetailedView, &form));
    dxbHistory->setPopupMode(QToolButton::InstantPopup);
    dxbHistory->setAutoRaise(true);
    dxbHistory->setMenu(dxpmHistory);
    if (auto *bar = form.findChild<QToolBar *>(QStringLiteral("tbBrowser"))) {
        bar->insertAction(form.acUp, acBack);
        bar->addAction(acNext);
        bar->addWidget(dxbHistory);
    }
    // Up remembers the folder it leaves.
    disconnect(form.acUp, &QAction::triggered, &form, nullptr);
    connect(form.acUp, &QAction::triggered, this, &TFileListActions::Up);

    connect(&form, &TMainForm::folderEntered, this, &TFileListActions::onFolderEntered);
    connect(&m_watcher, &TFolderWatcher::folderChanged, this, [this](const QString &folder) {
        if (folder != m_form.Model()->Folder())
            return;
        if (m_editor || m_form.IsBrowsing()) {
            // The read in flight may have listed the folder before this
            // change: read it again once that read (or the rename) is over.
            m_changedWhileBusy = folder;
            return;
        }
        ++m_rereads;
        rereadKeeping(selectedPaths(), focusedPath());
    });

    // File actions.
    acOpen = new QAction(tr("Open"), this);
    acOpen->setObjectName(QStringLiteral("acOpen"));
    connect(acOpen, &QAction::triggered, this, [this] {
        const QString path = focusedPath();
        if (!path.isEmpty() && !openWithDefaultProgram(path))
            showError(tr("Could not open \"%1\".").arg(path));
    });
    acRename = new QAction(tr("Rename"), this);
    acRename->setObjectName(QStringLiteral("acRename"));
    acRename->setShortcut(QKeySequence(Qt::Key_F2));
    connect(acRename, &QAction::triggered, this, &TFileListActions::StartRename);
    acDelete = new QAction(themeIcon("user-trash", QStyle::SP_TrashIcon, &form), tr("Delete"), this);
    acDelete->setObjectName(QStringLiteral("acDelete"));
    connect(acDelete, &QAction::triggered, this, &TFileListActions::DeleteSelected);
    acProperties = new QAction(tr("Properties"), this);
    acProperties->setObjectName(QStringLiteral("acProperties"));
    connect(acProperties, &QAction::triggered, this, &TFileListActions::ShowProperties);
    connect(form.acCut, &QAction::triggered, this, &TFileListActions::Cut);
    connect(form.acCopy, &QAction::triggered, this, &TFileListActions::Copy);
    connect(form.acPaste, &QAction::triggered, this, &TFileListActions::Paste);
    connect(form.acAddNewFolder, &QAction::triggered, this, &TFileListActions::AddNewFolder);
    connect(form.acDeleteFolder, &QAction::triggered, this, &TFileListActions::DeleteFolder);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TFileListActions::updatePasteEnabled);

    pmFileList = new QMenu(&form);
    pmFileList->setObjectName(QStringLiteral("pmFileList"));
    pmFileList->addAction(acOpen);
    pmFileList->addSeparator();
    pmFileList->addActions({form.acCut, form.acCopy, form.acPaste});
    pmFileList->addSeparator();
    pmFileList->addActions({acRename, acDelete});
    pmFileList->addSeparator();
    pmFileList->addAction(acProperties);

    pmKVLFile = new QMenu(&form);
    pmKVLFile->setObjectName(QStringLiteral("pmKVLFile"));
    acKvlOpen = pmKVLFile->addAction(tr("Open"));
    acKvlOpen->setObjectName(QStringLiteral("acKvlOpen"));
    connect(acKvlOpen, &QAction::triggered, this, [this] {
        const QString path = focusedPath();
        if (!path.isEmpty() && m_form.hooks.openProject)
            m_form.hooks.openProject(path);
    });
    pmKVLFile->addSeparator();
    acKvlFileMenu = pmKVLFile->addAction(tr("File Menu..."));
    acKvlFileMenu->setObjectName(QStringLiteral("acKvlFileMenu"));
    connect(acKvlFileMenu, &QAction::triggered, this, [this] { pmFileList->popup(QCursor::pos()); });
    pmKVLFile->addSeparator();
    pmKVLFile->addActions({acRename, acDelete});
    pmKVLFile->addSeparator();
    pmKVLFile->addActions({form.acCut, form.acCopy});

    // The filter menu doubles as the menu of the empty list.
    miPaste = form.acPaste;
    miNewFolder = form.acAddNewFolder;
    if (form.pmFilter) {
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
            form.atbFilter->setMenu(nullptr);
            connect(form.atbFilter, &QToolButton::clicked, this, [this] {
                QMenu *menu = ContextMenuFor(true);
                const QPoint at = m_form.atbFilter->mapToGlobal(QPoint(m_form.atbFilter->width(), m_form.atbFilter->height()));
                menu->popup(at - QPoint(menu->sizeHint().width(), 0));
            });
        }
    }

    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(form.List()->ListView()),
                                    static_cast<QAbstractItemView *>(form.List()->DetailsView())}) {
        view->installEventFilter(this);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            try {
                ContextMenuFor(false)->popup(view->viewport()->mapToGlobal(pos));
            } catch (...) {
                // the list stays usable whatever the menu met
            }
        });
    }
    disconnect(form.List(), &TShellList::activated, &form, nullptr);
    connect(form.List(), &TShellList::activated, this, [this](int row) { Activate(row, false); });
    acBack->setEnabled(false);
    acNext->setEnabled(false);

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
    SyncArrangeChecks();
}

void TFileListActions::GroupBy(int column)
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    m_form.List()->SetGroupColumn(column);
    QGuiApplication::restoreOverrideCursor();
    SyncArrangeChecks();
}

void TFileListActions::ArrangeBy(int column)
{
    TFileListModel *model = m_form.Model();
    if (column < 0 || column >= model->columnCount())
        return;
    TFileListModel::SortDirection dir = model->SortDir();
    if (dir == TFileListModel::sdNone)
        dir = TFileListModel::sdAscending;
    model->SetSortOrder(column, dir);
    SyncArrangeChecks();
}

void TFileListActions::SetSortDirection(bool descending)
{
    TFileListModel *model = m_form.Model();
    const auto dir = descending ? TFileListModel::sdDescending : TFileListModel::sdAscending;
    if (model->SortDir() != dir)
        model->SetSortOrder(model->SortColumn(), dir);
    SyncArrangeChecks();
}

void TFileListActions::SyncArrangeChecks()
{
    const TFileListModel *model = m_form.Model();
    const bool sorted = model->SortDir() != TFileListModel::sdNone;
    for (int c = 0; c < arrangeActions.size(); ++c)
        arrangeActions[c]->setChecked(sorted && model->SortColumn() == c);
    if (acAscending) {
        acAscending->setChecked(sorted && model->SortDir() == TFileListModel::sdAscending);
        acDescending->setChecked(sorted && model->SortDir() == TFileListModel::sdDescending);
    }
    const int group = m_form.List()->GroupColumn();
    const bool grouped = group != gcNone;
    for (QAction *a : std::as_const(groupActions))
        a->setChecked(grouped && a->data().toInt() == group);
    if (acUngroup)
        acUngroup->setEnabled(grouped);
}

bool TFileListActions::folderUsable() const
{
    const QString folder = m_form.Model()->Folder();
    return !folder.isEmpty() && ItemExtension(folder) != QLatin1String(".zip") && QFileInfo(folder).isDir();
}

QStringList TFileListActions::selectedPaths() const
{
    QStringList out;
    for (const int row : m_form.List()->SelectedRows())
        out << m_form.Model()->PathAt(row);
    return out;
}

QString TFileListActions::focusedPath() const
{
    const QList<int> rows = m_form.List()->SelectedRows();
    const int focused = m_form.List()->FocusedRow();
    if (focused >= 0 && rows.contains(focused))
        return m_form.Model()->PathAt(focused);
    return rows.isEmpty() ? QString() : m_form.Model()->PathAt(rows.first());
}

void TFileListActions::updatePasteEnabled()
{
    m_form.acPaste->setEnabled(folderUsable() && ClipboardHoldsFiles() && !m_pasting);
}

void TFileListActions::navigate(const QString &folder, bool fromHistory)
{
    if (folder.isEmpty())
        return;
    m_fromHistory = fromHistory;
    m_form.BrowseTo(folder);
}

void TFileListActions::Back()
{
    const QString leaving = m_form.Model()->Folder();
    const QString target = history.Back();
    if (target.isEmpty())
        return;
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
    const QString parent = ParentFolder(leaving);
    if (parent.isEmpty())
        return;
    LastLowerLevelFolder = leaving;
    navigate(parent, false);
}

void TFileListActions::GoToHistory(int index)
{
    navigate(history.GoTo(index), true);
}

void TFileListActions::fillHistoryMenu()
{
    dxpmHistory->clear();
    const QStringList entries = history.Entries();
    const QIcon folderIcon = themeIcon("folder", QStyle::SP_DirIcon, &m_form);
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        QAction *a = dxpmHistory->addAction(folderIcon, entries.at(i));
        a->setCheckable(true);
        a->setChecked(i == history.CurrentIndex());
        connect(a, &QAction::triggered, this, [this, i] { GoToHistory(i); });
    }
    dxpmHistory->addSeparator();
    QAction *clear = dxpmHistory->addAction(tr("Clear"));
    clear->setObjectName(QStringLiteral("miHistoryClear"));
    connect(clear, &QAction::triggered, this, [this] {
        history.Clear();
        acBack->setEnabled(false);
        acNext->setEnabled(false);
    });
}

void TFileListActions::onFolderEntered(const QString &folder)
{
    m_watcher.setFolder(folder);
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

    TFileListModel *model = m_form.Model();
    QList<int> rows;
    int focus = -1;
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
    LastLowerLevelFolder.clear();
    m_pendingSelect.clear();
    m_pendingFocus.clear();
    if (!rows.isEmpty())
        m_form.List()->SelectRows(rows);
    if (focus >= 0)
        m_form.List()->FocusRow(focus, true);
    updatePasteEnabled();
    m_form.acDeleteFolder->setEnabled(folderUsable() && !ParentFolder(folder).isEmpty());
}

void TFileListActions::rereadKeeping(const QStringList &select, const QString &focus)
{
    m_pendingSelect = select;
    m_pendingFocus = focus;
    navigate(m_form.Model()->Folder(), true);
}

void TFileListActions::Cut()
{
    const QStringList paths = selectedPaths();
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
    if (files.isEmpty() || !folderUsable() || m_pasting)
        return;
    const QString target = m_form.Model()->Folder();
    m_pasting = true;
    updatePasteEnabled();

    auto cancelled = std::make_shared<std::atomic_bool>(false);
    TConflictFn conflict = [this](const QString &source, const QString &existing) {
        TConflictChoice choice = TConflictChoice::Cancel;
        QMetaObject::invokeMethod(
            this, [&] { choice = askConflict ? askConflict(source, existing) : TConflictChoice::KeepBoth; },
            Qt::BlockingQueuedConnection);
        return choice;
    };
    TProgressFn onProgress = [this, cancelled](qint64 done, qint64 total) {
        if (total >= kProgressFromBytes) {
            QMetaObject::invokeMethod(this, [this, done, total, cancelled] {
                auto *dlg = m_form.findChild<QProgressDialog *>(QStringLiteral("PasteProgress"));
                if (!dlg) {
                    dlg = new QProgressDialog(tr("Pasting..."), tr("Cancel"), 0, 1000, &m_form);
                    dlg->setObjectName(QStringLiteral("PasteProgress"));
                    dlg->setMinimumDuration(300);
                    dlg->setWindowModality(Qt::WindowModal);
                    connect(dlg, &QProgressDialog::canceled, this, [cancelled] { *cancelled = true; });
                }
                dlg->setValue(int(done * 1000 / qMax<qint64>(1, total)));
            });
        }
        return !*cancelled;
    };
    QThread *worker = QThread::create([this, files, target, conflict, onProgress] {
        const TPasteResult r = PasteFiles(files.paths, target, files.cut, conflict, onProgress);
        QMetaObject::invokeMethod(this, [this, r, cut = files.cut] {
            m_pasting = false;
            for (auto *dlg : m_form.findChildren<QProgressDialog *>(QStringLiteral("PasteProgress")))
                dlg->deleteLater();
            if (!r.ok && !r.cancelled)
                showError(r.error);
            if (cut && r.ok)
                ClearFilesFromClipboard();  // the files are no longer where it says
            if (!r.created.isEmpty())
                rereadKeeping(r.created, r.created.first());
            updatePasteEnabled();
            emit pasteFinished(r.ok);
        });
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->setParent(nullptr);
    connect(this, &QObject::destroyed, worker, [worker] { worker->wait(); });
    worker->start();
}

void TFileListActions::DeleteSelected()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty() || !folderUsable())
        return;
    for (const QString &p : paths) {
        QString error;
        if (!MoveToTrash(p, nullptr, &error)) {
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
    if (dlg.exec() == QDialog::Accepted && m_form.miShowFolders->isChecked())
        rereadKeeping({dlg.CreatedPath()}, dlg.CreatedPath());
}

void TFileListActions::StartRename()
{
    const QString path = focusedPath();
    if (path.isEmpty() || !folderUsable() || m_editor)
        return;
    const int row = m_form.Model()->IndexOfPath(path);
    QAbstractItemView *view = m_form.List()->CurrentView();
    const QModelIndex index = m_form.List()->ViewIndex(row);
    view->scrollTo(index);
    QRect rect = view->visualRect(index);
    const int lineHeight = view->fontMetrics().height() + 8;
    if (rect.height() > 2 * lineHeight)  // a thumbnail cell: the caption at its foot
        rect.setTop(rect.bottom() - lineHeight);
    m_renaming = path;
    m_editor = new QLineEdit(view->viewport());
    m_editor->setObjectName(QStringLiteral("edRename"));
    const QString name = QFileInfo(path).fileName();
    m_editor->setText(name);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    m_editor->setSelection(0, dot > 0 && !QFileInfo(path).isDir() ? dot : name.size());
    m_editor->setGeometry(rect);
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::editingFinished, this, [this] { finishRename(true); });
    m_editor->show();
    m_editor->setFocus();
}

void TFileListActions::finishRename(bool commit)
{
    if (!m_editor)
        return;
    QLineEdit *editor = m_editor;
    m_editor = nullptr;
    const QString text = editor->text();
    editor->hide();
    editor->deleteLater();
    if (commit)
        CommitRename(text);
    m_renaming.clear();
    m_form.List()->CurrentView()->setFocus();
    if (!m_changedWhileBusy.isEmpty() && !m_form.IsBrowsing()) {
        if (m_changedWhileBusy == m_form.Model()->Folder())
            m_watcher.noteChange();
        m_changedWhileBusy.clear();
    }
}

bool TFileListActions::CommitRename(const QString &newName)
{
    const QString path = m_renaming.isEmpty() ? focusedPath() : m_renaming;
    if (path.isEmpty())
        return false;
    QString newPath, error;
    if (!RenameItem(path, newName, &newPath, &error)) {
        showError(error);
        return false;
    }
    if (newPath != path)
        rereadKeeping({newPath}, newPath);
    return true;
}

void TFileListActions::ShowProperties()
{
    const QString path = focusedPath();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QLocale locale;
    QString text = info.fileName();
    if (!info.isDir())
        text += QStringLiteral("  ·  ") + locale.formattedDataSize(info.size());
    text += QStringLiteral("  ·  ") + tr("modified %1").arg(locale.toString(info.lastModified(), QLocale::ShortFormat));
    if (info.isSymLink())
        text += QStringLiteral("  ·  ") + tr("link to %1").arg(info.symLinkTarget());
    if (m_form.laStatus)
        m_form.laStatus->setText(text);
}

QMenu *TFileListActions::ContextMenuFor(bool fromFilterButton)
{
    updatePasteEnabled();
    const QString path = fromFilterButton ? QString() : focusedPath();
    if (!path.isEmpty())
        return ItemExtension(path) == QLatin1String(".kvl") ? pmKVLFile : pmFileList;
    miPaste->setVisible(!fromFilterButton);
    miNewFolder->setVisible(!fromFilterButton && m_form.miShowFolders->isChecked());
    return m_form.pmFilter;
}

void TFileListActions::Activate(int row, bool enter)
{
    TFileListModel *model = m_form.Model();
    if (row < 0 || row >= model->Count())
        return;
    const TFileItem &item = model->Item(row);
    const QString path = item.path;
    const TItemKind kind = ItemKindOf(path, item.isDir, item.isLink);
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

bool TFileListActions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_editor) {
        if (key->key() == Qt::Key_Escape) {
            finishRename(false);
            return true;
        }
        return false;
    }
    if (m_editor || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
        Up();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int row = m_form.List()->FocusedRow();
        if (row < 0)
            return false;
        Activate(row, true);
        return true;
    }
    case Qt::Key_Delete:
        DeleteSelected();
        return true;
    case Qt::Key_F2:
        StartRename();
        return true;
    default:
        return false;
    }
}
