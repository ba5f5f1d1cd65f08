/*
 * Runs the file browser window: it reads folders through a background scanner, fills the file list
 * model and keeps the folder tree, the path combo box, the caption and the status line in step
 * with it. BrowseTo starts a scan and records its generation, and onFolderScanned applies only
 * that generation's result. It then either re-reads the same folder while keeping its marks, or
 * leaves the old folder (carrying marks into the app-wide list of marked files) and enters the new
 * one. Window placement, splitter ratios, filter, sort, group and column settings are loaded at
 * construction and written back on close. FillPicList reads the marked pictures' records on a
 * worker while the window refuses input.
 */
#include "browser/mainform.h"
#include "browser/fileactions.h"
#include "browser/filelistactions.h"
#include "app/about.h"
#include "services/help.h"
#include "services/placement.h"
#include "controls/modaldimmed.h"
#include "browser/filelistmodel.h"
#include "browser/foldertree.h"
#include "browser/marks.h"
#include "browser/previewpane.h"
#include "browser/thumbqueue.h"
#include "engine/appstate.h"
#include "engine/extensions.h"
#include "engine/picturelist.h"
#include "platform/archive.h"
#include "platform/folderscan.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <QFileInfo>
#include <QHeaderView>
#include <QStringListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include "browser/mainform_detail.h"

using namespace mainform_detail;

namespace {

// A zip archive or a folder inside one.
bool IsZipFolder(const QString &folder)
{
    return IsArchiveFolder(folder);
}

// Used for prefix tests, so that "/p/old" matches paths under itself but not "/p/older".
QString WithSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Falls back to the home folder when the platform reports no pictures location.
QString PicturesFolder()
{
    const QString p = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return p.isEmpty() ? QDir::homePath() : p;
}

}  // namespace

TMainForm::TMainForm(TAppState &app, QWidget *parent) : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/sheetcrafter.svg")));
    m_model = new TFileListModel(this);
    m_thumbs = new TThumbnailQueue(this);
    m_scanner = new TFolderScanner(this);
    connect(m_scanner, &TFolderScanner::folderScanned, this, &TMainForm::onFolderScanned);
    connect(m_thumbs, &TThumbnailQueue::thumbnailReady, m_model, &TFileListModel::SetThumbnail);
    // The default record reader. FillPicList runs a copy of this function on a worker thread, so
    // whatever is assigned here must not touch the widgets.
    readPictures = [](const QStringList &paths, bool filesys, TPictureRecList &out,
                      const std::function<void(int)> &progress, const std::atomic<bool> *cancel) {
        ReadPictureRecords(paths, filesys, out, progress, cancel);
    };

    // Every session starts in single-folder mode; leaving a folder with marks switches it on.
    m_app.MultiFolderMode = false;
    LoadPreferences(m_app.settingsPaths, m_app.prefs);
    // The thumbnail cache follows the preferences just loaded, so this must come after
    // LoadPreferences.
    m_thumbs->Configure(m_app.prefs.CacheFileLocation, m_app.prefs.CacheSingleFile, m_app.prefs.ThumbsQuality);

    createActions();
    createWidgets();
    createMenus();
    createSchemeAndLanguageActions();
    createToolBars();
    // Settings are read only after the actions, widgets and menus are built, because loadState
    // writes into the filter items, the list and the model.
    loadState();
    SetColorScheme();
    LanguageCheck();
    ImageEnView1->SetResampleFilter(m_app.prefs.ResampleFilter);

    // Normalises the style read by loadState and checks the matching action.
    ApplyListStyle(liststyle);
    acPicturePreview->setChecked(m_app.prefs.ShowPicture);
    paPreviewPane->setVisible(m_app.prefs.ShowPicture);
    // The window system adds the program's name to every title; the main
    // window's own title would only repeat it.
    setWindowTitle(QString());
    // Sets the slider to the stored width too, with its signal blocked.
    SetThumbnailSize(m_app.prefs.ThumbWidth, m_app.prefs.ThumbHeight, m_app.prefs.ThumbsHideCaptions);
    UpdateDirectoryCaption();
    new TFileListActions(*this);
    updateActions();
}

TMainForm::~TMainForm() = default;

QStringList &TMainForm::checkmarkfilelist()
{
    return m_app.checkmarkfilelist;
}

bool TMainForm::MultiFolderMode() const
{
    return m_app.MultiFolderMode;
}

// The action's signals are blocked, so checking it here does not run what the user's toggle would
// run.
void TMainForm::SetMultiFolderMode(bool on)
{
    m_app.MultiFolderMode = on;
    const QSignalBlocker block(acMultifolder);
    acMultifolder->setChecked(on);
}


void TMainForm::loadState()
{
    const TSettingsStore store(SettingsFileFor(m_app.settingsPaths, skProduct));
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect sg = screen ? screen->geometry() : QRect(0, 0, 1280, 1024);
    // The default left-pane ratio keeps the tree at 35% of the screen height, relative to the
    // width. On 1280x1024 that is 0.35 * 1024 / 1280 = 0.28. std::max guards against a zero width.
    Split1Rel = ReadSetting(store, Setting::Split1Rel, 0.35 * sg.height() / std::max(1, sg.width()));
    Split2Rel = ReadSetting(store, Setting::Split2Rel);
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const TWindowPlacement p = ReadPlacement(store, MonitorConfiguration(), work);
    // Without a stored placement the window fills the available area,
    // frame included; either way it is kept on its screen.
    PlaceByFrame(this, p.normal.marginsAdded(WindowFrameMargins(this)));
    KeepOnScreen(this);
    if (p.showState == ssMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    // The sort and group settings are applied before any folder is read, so the first scan already
    // shows them.
    m_model->SetSortOrder(ReadSetting(store, Setting::SortColumn),
                          TFileListModel::SortDirection(ReadSetting(store, Setting::SortDir)));
    ShellList->SetGroupColumn(ReadSetting(store, Setting::GroupColumn));
    liststyle = TPMViewStyle(ReadSetting(store, Setting::ListStyle));
    {
        // Blocked so that setting the filter items does not apply the filter once per item; it is
        // applied once below.
        const QSignalBlocker b1(miShowFolders), b2(miShowHidden), b3(miSupportedOnly);
        miShowFolders->setChecked(ReadSetting(store, Setting::ShowFolders));
        miShowHidden->setChecked(ReadSetting(store, Setting::ShowHidden));
        miSupportedOnly->setChecked(ReadSetting(store, Setting::SupportedOnly));
    }
    m_colorScheme = ReadSetting(store, Setting::ColorScheme);
    TFileFilter f;
    f.showFolders = miShowFolders->isChecked();
    f.showHidden = miShowHidden->isChecked();
    f.supportedOnly = miSupportedOnly->isChecked();
    m_model->SetFilter(f);
    ShellTree->SetShowHidden(f.showHidden);
}

void TMainForm::saveState()
{
    TSettingsStore store(SettingsFileFor(m_app.settingsPaths, skProduct));
    TWindowPlacement p;
    // When maximised or minimised, the normal-state geometry is kept, so the next start restores
    // the unmaximised size under the maximised state.
    p.normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    if (!p.normal.isValid())
        p.normal = geometry();
    p.showState = isMaximized() ? ssMaximized : isMinimized() ? ssMinimized : ssNormal;
    WritePlacement(store, MonitorConfiguration(), p);
    WriteSetting(store, Setting::Split1Rel, Split1Rel);
    WriteSetting(store, Setting::Split2Rel, Split2Rel);
    // With a fixed startup folder, or nothing shown, no last folder is kept.
    if (m_app.prefs.SpecificFolder || m_model->Folder().isEmpty())
        DeleteSetting(store, Setting::LastFolder.id);
    else
        WriteSetting(store, Setting::LastFolder, m_model->Folder());
    WriteSetting(store, Setting::ListStyle, int(liststyle));
    WriteSetting(store, Setting::ShowPicture, acPicturePreview->isChecked());
    WriteSetting(store, Setting::ShowFilename, m_app.prefs.ShowFilename);
    WriteSetting(store, Setting::ShowFileData, m_app.prefs.ShowFileData);
    WriteSetting(store, Setting::ShowPrintMark, m_app.prefs.ShowPrintMark);
    WriteSetting(store, Setting::ThumbWidth, m_app.prefs.ThumbWidth);
    WriteSetting(store, Setting::ThumbHeight, m_app.prefs.ThumbHeight);
    WriteSetting(store, Setting::SortColumn, m_model->SortColumn());
    WriteSetting(store, Setting::SortDir, int(m_model->SortDir()));
    WriteSetting(store, Setting::GroupColumn, ShellList->GroupColumn());
    WriteSetting(store, Setting::ShowFolders, miShowFolders->isChecked());
    WriteSetting(store, Setting::ShowHidden, miShowHidden->isChecked());
    WriteSetting(store, Setting::SupportedOnly, miSupportedOnly->isChecked());
    WriteSetting(store, Setting::ColorScheme, m_colorScheme);
    QString error;
    // A failed write only produces a warning; closing goes on.
    if (!store.Flush(&error))
        qWarning("%s", qPrintable(error));
}

void TMainForm::Start(const QStringList &args)
{
    m_args = args;
    QStringList candidates;
    auto absolute = [](const QString &p) { return QDir::cleanPath(QFileInfo(p).absoluteFilePath()); };
    // One argument: the path itself, then its containing folder, so a file given on the command
    // line opens its folder once the path itself fails as a folder.
    if (args.size() == 1) {
        candidates << absolute(args[0]) << QFileInfo(absolute(args[0])).absolutePath();
    } else if (args.size() == 2 && args[0] == QLatin1String("-p")) {
        candidates << absolute(args[1]);
    }
    if (m_app.prefs.SpecificFolder) {
        if (!m_app.prefs.StartupFolder.isEmpty())
            candidates << m_app.prefs.StartupFolder;
    } else {
        TSettingsStore store(SettingsFileFor(m_app.settingsPaths, skProduct));
        const QString last = ReadSetting(store, Setting::LastFolder);
        // Written anew on close; a folder that made the program fail is not
        // tried again.
        if (SettingExists(store, Setting::LastFolder.id)) {
            // Removed before the first scan, so that a folder that crashes the program is not
            // retried at the next start; saveState writes it again on a normal close.
            DeleteSetting(store, Setting::LastFolder.id);
            store.Flush();
        }
        if (!last.isEmpty())
            candidates << last;
    }
    // Always ends with Pictures, home and "/", so the list is never empty for takeFirst below.
    // Empty entries are dropped so none is ever scanned.
    candidates << PicturesFolder() << QDir::homePath() << QStringLiteral("/");
    candidates.removeAll(QString());
    m_startCandidates = candidates;
    BrowseTo(m_startCandidates.takeFirst());
}

// Starts an asynchronous scan; the list keeps showing the old folder until the result arrives. A
// newer call replaces the pending generation, so the result of an earlier call is ignored when it
// comes.
void TMainForm::BrowseTo(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    if (path.isEmpty())
        return;
    m_pendingFolder = path;
    m_pendingGeneration = m_scanner->scan(path);
    ShellList->setCursor(Qt::BusyCursor);
}

void TMainForm::onFolderScanned(quint64 gen, const QString &folder, const QList<TFolderEntry> &entries, bool ok,
                                const QString &error)
{
    // Results of superseded scans are dropped here.
    if (gen != m_pendingGeneration)
        return;
    m_pendingGeneration = 0;
    ShellList->unsetCursor();
    if (!ok) {
        // The start candidates are only non-empty until the first successful scan (cleared below),
        // so this fallback applies only while the program starts.
        if (!m_startCandidates.isEmpty()) {
            BrowseTo(m_startCandidates.takeFirst());
            return;
        }
        laStatus->setText(error.isEmpty() ? tr("The folder %1 cannot be opened.").arg(QDir::toNativeSeparators(folder))
                                          : error);
        // Keep the tree on the folder that is still shown.
        if (!m_model->Folder().isEmpty())
            ShellTree->SelectPath(m_model->Folder());
        emit folderFailed(folder);
        return;
    }
    m_startCandidates.clear();
    // The columns as the user left them, before the list is filled anew
    // (also when the same folder is read again).
    SaveColumnState();
    const bool again = folder == m_model->Folder();
    if (again) {
        // The same folder read again (Refresh, a change from outside, a
        // rename, a paste, a new folder): the marks stay as they are now,
        // with those made since the list of marked files was last brought
        // in line; the mode does not change.
        if (!m_app.checkmarkfilelist.isEmpty())
            SyncCheckmarkList(m_app.checkmarkfilelist, *m_model);
        QStringList keep = m_model->MarkedPaths();
        // A marked item renamed since the last read still has its old path among the marks. Each
        // old path is swapped for its new one so the mark follows the file.
        for (auto it = m_renamedMarks.cbegin(); it != m_renamedMarks.cend(); ++it)
            if (const int at = keep.indexOf(it.key()); at >= 0)
                keep[at] = it.value();
        m_renamedMarks.clear();
        m_model->SetFolder(folder, entries);
        m_model->SetMarksFromList(keep);
        // A marked file that is gone (deleted, moved away) cannot be laid out.
        const QString dir = WithSlash(folder);
        // Drops marked files directly in this folder that the new listing lacks and that no longer
        // exist on disk. With dir "/p/", "/p/a.jpg" is tested, while "/p/sub/b.jpg" has a slash
        // after the prefix and is kept.
        m_app.checkmarkfilelist.removeIf([&](const QString &p) {
            return p.startsWith(dir) && p.indexOf(QLatin1Char('/'), dir.size()) < 0 && m_model->IndexOfPath(p) < 0
                   && !QFileInfo::exists(p);
        });
    } else {
        m_renamedMarks.clear();
        // Must come before SetFolder, since leaveFolder reads the old folder and its marks from
        // the model.
        leaveFolder();
        m_model->SetFolder(folder, entries);
        // Pending thumbnail work belongs to the old folder.
        m_thumbs->reset();
    }
    enterFolder(folder, again);
}

// Called when an item is renamed. It patches the app-wide list now and records the rename for the
// re-read of this folder.
void TMainForm::MarkRenamed(const QString &from, const QString &to)
{
    // In the list of marked files: the item itself, and what a renamed
    // folder holds.
    const QString under = WithSlash(from);
    // A folder rename moves everything listed under it: with "/p/old" renamed to "/p/new",
    // "/p/old/x.jpg" becomes "/p/new/x.jpg".
    for (QString &p : m_app.checkmarkfilelist) {
        if (p == from)
            p = to;
        else if (p.startsWith(under))
            p = WithSlash(to) + p.mid(under.size());
    }
    const int row = m_model->IndexOfPath(from);
    if (row >= 0 && m_model->IsMarked(row))
        m_renamedMarks.insert(from, to);
}

void TMainForm::leaveFolder()
{
    const QString old = m_model->Folder();
    // Marks in an archive folder are neither carried nor cleared.
    if (old.isEmpty() || IsZipFolder(old))
        return;
    // Marks in the folder being left switch on multi-folder mode, so they are kept in the list
    // rather than lost. The clear branch below therefore runs only when there are no marks and the
    // mode is off.
    if (!m_app.MultiFolderMode && m_model->MarkedCount() > 0)
        SetMultiFolderMode(true);
    if (m_app.MultiFolderMode)
        SyncCheckmarkList(m_app.checkmarkfilelist, *m_model);
    else
        m_app.checkmarkfilelist.clear();
}

void TMainForm::enterFolder(const QString &folder, bool again)
{
    const QString dir = WithSlash(folder);
    // The caption is redrawn only when the folder changes.
    if (dir != CurrentDir) {
        CurrentDir = dir;
        UpdateDirectoryCaption();
    }
    m_app.browserFolder = folder;
    ShellTree->SelectPath(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    VirtualExplorerCombobox1->setEditText(shown);
    // The combo box keeps up to 20 folders, newest at the top; a folder already listed is not
    // moved.
    if (VirtualExplorerCombobox1->findText(shown) < 0) {
        VirtualExplorerCombobox1->insertItem(0, shown);
        while (VirtualExplorerCombobox1->count() > 20)
            VirtualExplorerCombobox1->removeItem(VirtualExplorerCombobox1->count() - 1);
        VirtualExplorerCombobox1->setCurrentIndex(0);
    }
    acUp->setEnabled(folder != QLatin1String("/"));
    // In an archive folder, multi-folder mode and new folders are turned off.
    const bool usable = !IsZipFolder(folder);
    if (!usable)
        SetMultiFolderMode(false);
    acMultifolder->setEnabled(usable);
    acAddNewFolder->setEnabled(usable);
    // On a re-read the marks were already restored in onFolderScanned; only a newly entered folder
    // takes them from the list.
    if (!again && !m_app.checkmarkfilelist.isEmpty())
        m_model->SetMarksFromList(m_app.checkmarkfilelist);
    RestoreColumnState();
    NothingSelected();
    updateStatus();
    emit folderEntered(folder);
    // Runs the deferred start-up command once the first folder is in, when the window was shown
    // before the scan finished.
    if (m_shown && m_commandPending)
        FormShow();
}

void TMainForm::UpdateDirectoryCaption()
{
    const QString folder = m_model->Folder();
    // "/" and the home folder get their own names; any other folder shows its last path element.
    QString name = folder == QLatin1String("/") ? tr("File System") : QFileInfo(folder).fileName();
    if (folder == QDir::homePath())
        name = tr("Home");
    nlDirectory->setText(QLatin1Char(' ') + name);
    static_cast<TCaptionBar *>(nlDirectory)->setGlyph(
        folder == QDir::homePath() ? ThemeIcon("user-home", QStyle::SP_DirHomeIcon)
                                   : ThemeIcon("folder", QStyle::SP_DirOpenIcon));
    nlDirectory->setToolTip(QDir::toNativeSeparators(folder));
}

void TMainForm::applyFilter()
{
    TFileFilter f;
    f.showFolders = miShowFolders->isChecked();
    f.showHidden = miShowHidden->isChecked();
    f.supportedOnly = miSupportedOnly->isChecked();
    m_model->SetFilter(f);
    ShellTree->SetShowHidden(f.showHidden);
    NothingSelected();
    updateStatus();
}

void TMainForm::ApplyListStyle(TPMViewStyle style)
{
    // Any unknown style falls back to thumbnails.
    if (style != pvsList && style != pvsReport)
        style = pvsThumb;
    liststyle = style;
    // The saved columns are put back before the details view is shown.
    if (style == pvsReport)
        RestoreColumnState();
    ShellList->SetViewStyle(style);
    (style == pvsList ? acList : style == pvsReport ? acFileDetails : acThumbnails)->setChecked(true);
    tbThumbsize->setEnabled(style == pvsThumb);
    acRebuildThumbnails->setEnabled(style == pvsThumb);
}

bool TMainForm::ColumnStateApplies() const
{
    const QString folder = m_model->Folder();
    // Column layout and sort are neither saved nor restored while no folder is shown or an archive
    // folder is shown.
    return !folder.isEmpty() && !IsZipFolder(folder);
}

void TMainForm::SaveColumnState()
{
    if (!ColumnStateApplies())
        return;
    if (liststyle == pvsReport) {
        // Widths are kept in Qt's device-independent pixels, which are the
        // 96-dpi pixels on every screen: nothing to scale here.
        const QHeaderView *header = ShellList->DetailsView()->header();
        SavedColumns.saved = true;
        // Bounded by both the header and the saved array, whichever has fewer columns.
        const int n = std::min(header->count(), int(SavedColumns.columns.size()));
        for (int i = 0; i < n; ++i) {
            TSavedColumn &c = SavedColumns.columns[i];
            c.visible = !header->isSectionHidden(i);
            // A hidden column has no width to read: it keeps the one it had.
            if (c.visible || c.width <= 0)
                c.width = c.visible ? header->sectionSize(i) : header->defaultSectionSize();
            c.position = header->visualIndex(i);
        }
    }
    // The sort is saved in every style, not only the details view.
    sortcol = m_model->SortColumn();
    sortdir = int(m_model->SortDir());
}

void TMainForm::RestoreColumnState()
{
    if (!ColumnStateApplies())
        return;
    if (liststyle == pvsReport && SavedColumns.saved) {
        QHeaderView *header = ShellList->DetailsView()->header();
        // At most kRestoredColumns columns are restored, even when the header has more.
        const int n = std::min(header->count(), kRestoredColumns);
        // Into their places from the left, so that a later move does not
        // shift one already placed.
        QList<int> byPosition;
        for (int i = 0; i < n; ++i)
            byPosition.append(i);
        // Columns are moved in rising order of their saved position. With saved positions 2, 0 and
        // 1 for columns 0, 1 and 2, column 1 goes to 0, then column 2 to 1, and column 0 ends at
        // 2.
        std::sort(byPosition.begin(), byPosition.end(), [this](int a, int b) {
            return SavedColumns.columns[a].position < SavedColumns.columns[b].position;
        });
        for (const int i : byPosition) {
            // A position beyond the current header is clamped to its last place.
            const int to = std::clamp(SavedColumns.columns[i].position, 0, header->count() - 1);
            header->moveSection(header->visualIndex(i), to);
        }
        for (int i = 0; i < n; ++i) {
            const TSavedColumn &c = SavedColumns.columns[i];
            // Column 0 is never hidden, whatever was saved.
            header->setSectionHidden(i, !c.visible && i != 0);
            if (c.width > 0)
                header->resizeSection(i, c.width);
        }
    }
    if (sortcol < 0)
        return;  // nothing saved yet
    // A saved sort column the model no longer has turns sorting off but keeps the model's column.
    if (sortcol < m_model->columnCount()) {
        if (sortcol != m_model->SortColumn() || sortdir != int(m_model->SortDir()))
            m_model->SetSortOrder(sortcol, TFileListModel::SortDirection(sortdir));
    } else if (m_model->SortDir() != TFileListModel::sdNone) {
        m_model->SetSortOrder(m_model->SortColumn(), TFileListModel::sdNone);
    }
}

void TMainForm::SetThumbnailSize(int width, int height, bool hideCaptions)
{
    ShellList->SetThumbnailSize(width, height, hideCaptions);
    const QSignalBlocker block(tbThumbsize);
    tbThumbsize->setValue(width);
}

void TMainForm::onThumbSlider(int value)
{
    m_app.prefs.ThumbWidth = value;
    // The height follows the stored aspect ratio: width 160 at aspect 0.75 gives 120.
    m_app.prefs.ThumbHeight = int(std::lround(value * m_app.prefs.ThumbAspect));
    SetThumbnailSize(m_app.prefs.ThumbWidth, m_app.prefs.ThumbHeight, m_app.prefs.ThumbsHideCaptions);
    ShellList->CurrentView()->setFocus();
}

void TMainForm::onSelectionChanged()
{
    try {
        const QList<int> sel = ShellList->SelectedRows();
        acCut->setEnabled(!sel.isEmpty());
        acCopy->setEnabled(!sel.isEmpty());
        if (sel.isEmpty()) {
            NothingSelected();
            return;
        }
        const int focused = ShellList->FocusedRow();
        // With the focused row outside the selection, the preview and current file stay as they
        // are.
        if (focused < 0 || !sel.contains(focused))
            return;
        const TFileItem &item = m_model->Item(focused);
        // A folder clears the current file, so DisplayPictureInfo below blanks the preview.
        if (item.isDir) {
            CurrentFile.clear();
            CurrentPath.clear();
        } else {
            const QString name = item.name.trimmed();
            const QString path = item.path;
            if (name == CurrentFile && path == CurrentPath)
                return;  // the focus moved within the selection
            CurrentFile = name;
            CurrentPath = path;
        }
        DisplayPictureInfo(true);
    } catch (...) {
        // The browser stays usable whatever a selection change runs into.
    }
}

void TMainForm::DisplayPictureInfo(bool updatethumb)
{
    if (CurrentFile.isEmpty()) {
        NothingSelected();
        return;
    }
    // The preview is switched off while the viewer shows pictures on a
    // screen of its own.
    const bool preview = acPicturePreview->isChecked() && acPicturePreview->isEnabled();
    if (preview)
        ImageEnView1->Blank();
    // Only names with a browsable extension are previewed.
    if (updatethumb && BrowsableExtensions().contains(LowerExt(CurrentFile)) && preview)
        DisplayPreview();
}

void TMainForm::DisplayPreview()
{
    // Also skips files that IsPictureFile rejects.
    if (!acPicturePreview->isChecked() || CurrentPath.isEmpty() || !IsPictureFile(CurrentPath))
        return;
    ImageEnView1->LoadPicture(CurrentPath);
}

void TMainForm::NothingSelected()
{
    CurrentFile.clear();
    CurrentPath.clear();
    if (acPicturePreview->isChecked())
        ImageEnView1->Blank();
    acCut->setEnabled(false);
    acCopy->setEnabled(false);
}

bool TMainForm::IsFolderOrLink(int row) const
{
    if (row < 0 || row >= m_model->Count())
        return false;
    const TFileItem &item = m_model->Item(row);
    // A directory entry named ".zip" does not count as a folder here, while a link always does.
    return (item.isDir && LowerExt(item.name) != QLatin1String(".zip")) || item.isLink;
}

void TMainForm::DeselectNonPictures()
{
    const QList<int> sel = ShellList->SelectedRows();
    // A single selection is left as it is, even when it is not a picture.
    if (sel.size() <= 1)
        return;
    QList<int> keep;
    for (int r : sel)
        if (!IsFolderOrLink(r) && IsPictureFile(m_model->Item(r).name))
            keep.append(r);
    // Reselects only when something was dropped, so an all-picture selection is not touched.
    if (keep.size() != sel.size())
        ShellList->SelectRows(keep);
}

void TMainForm::startViewer(bool slideshow)
{
    if (m_model->Count() == 0 || !hooks.openViewer)
        return;
    DeselectNonPictures();
    const QList<int> sel = ShellList->SelectedRows();
    // The viewer starts at the first selected row, or at row 0 when nothing is selected.
    hooks.openViewer(sel.isEmpty() ? 0 : sel.first(), slideshow);
}

void TMainForm::openItem(int row)
{
    if (row < 0 || row >= m_model->Count())
        return;
    const TFileItem &item = m_model->Item(row);
    // Checked in order: folders are entered, ".kvl" files open as projects, pictures open in the
    // viewer when the preference and the viewer hook allow it, and anything else goes to the
    // desktop's handler for the file.
    if (item.isDir) {
        BrowseTo(item.path);
    } else if (LowerExt(item.name) == QLatin1String(".kvl")) {
        if (hooks.openProject)
            hooks.openProject(item.path);
    } else if (IsPictureFile(item.name) && m_app.prefs.DoubleClickViewer && hooks.openViewer) {
        acFullscreen->trigger();
    } else {
        OpenUrl(QUrl::fromLocalFile(item.path));
    }
}

void TMainForm::updateStatus()
{
    const int files = int(std::count_if(m_model->Count() ? &m_model->Item(0) : nullptr,
                                        m_model->Count() ? &m_model->Item(0) + m_model->Count() : nullptr,
                                        [](const TFileItem &i) { return !i.isDir; }));
    qint64 bytes = 0;
    for (int r = 0; r < m_model->Count(); ++r)
        if (!m_model->Item(r).isDir)
            bytes += m_model->Item(r).size;
    StatusStr = FileCountStatus(files, bytes);
    // The viewer has nothing to show in a folder without pictures.
    bool pictures = false;
    for (int r = 0; r < m_model->Count() && !pictures; ++r)
        pictures = !m_model->Item(r).isDir && IsPictureFile(m_model->Item(r).name);
    acFullscreen->setEnabled(pictures);
    acSlideShow->setEnabled(pictures);
    // The suffix is only shown when marks from other folders are being kept.
    if (m_app.MultiFolderMode && !m_app.checkmarkfilelist.isEmpty())
        StatusStr += tr(" (multiple folders)");
    // While the progress bar is shown the status line holds the progress text. FillPicList puts
    // StatusStr back when it hides the bar.
    if (!ProgressBar1->isVisible())
        laStatus->setText(StatusStr);
}

void TMainForm::updateActions()
{
    acCut->setEnabled(false);
    acCopy->setEnabled(false);
}

bool TMainForm::IsPathInFileList(const QString &path) const
{
    return m_model->IndexOfPath(path) >= 0;
}

void TMainForm::ApplyMarksFromList(bool multi)
{
    m_model->SetMarksFromList(m_app.checkmarkfilelist);
    SetMultiFolderMode(multi);
    updateStatus();
}

void TMainForm::SingleFileToFromCheckmarkList(const QString &filename, bool selected)
{
    ::SingleFileToFromCheckmarkList(m_app.checkmarkfilelist, filename, selected);
    // Marking a file switches on multi-folder mode; unmarking never switches it off.
    if (selected && !m_app.MultiFolderMode)
        SetMultiFolderMode(true);
}

namespace {

// While the window waits for a worker, it takes no input and cannot be
// closed: the folder, the marks and the list stay as the worker was given
// them. Painting and the progress go on.
class TInputHold : public QObject {
public:
    // Installed on the application, so it sees every object's events while it lives.
    explicit TInputHold(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~TInputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only user input, drops and close requests are held; painting, timers and the rest pass.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        // Only widgets whose top-level window is the held one are blocked. A dialog is a window of
        // its own, so a progress dialog's Cancel button still works.
        if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        // The close request is refused and swallowed, so the window stays open during the work.
        if (event->type() == QEvent::Close)
            event->ignore();
        return true;
    }

private:
    QWidget *m_window;
};

}  // namespace

bool TMainForm::FillPicList()
{
    // The paths whose records still have to be read; marks already read are not read again.
    const QStringList toRead = PrepareFillPicList(m_app, *m_model);
    const bool filesys = !IsZipFolder(m_model->Folder());
    const int total = int(m_app.checkmarkfilelist.size());
    if (total > 0) {
        laStatus->setText(tr("Preparing list of marked pictures..."));
        // The bar runs over the whole marked list. With 50 marked and 20 to read, `already` is 30,
        // so the bar shows 30 plus the worker's count, capped at 49.
        ProgressBar1->setRange(0, std::max(0, total - 1));
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    }
    TPictureRecList fresh;
    bool complete = true;
    if (!toRead.isEmpty()) {
        // Each new picture's file is opened for its size and header: on a
        // worker, so that a large or slow folder does not freeze the window.
        std::atomic<int> done{0};
        std::atomic<bool> cancel{false};
        const int already = total - int(toRead.size());
        QProgressDialog dialog(tr("Preparing list of marked pictures..."), tr("Cancel"), 0, int(toRead.size()), this);
        dialog.setObjectName(QStringLiteral("dlgFillProgress"));
        dialog.setWindowModality(Qt::WindowModal);
        // The dialog only appears when the work lasts past half a second; autoClose and autoReset
        // are off, so reaching the maximum does not hide or reset it.
        dialog.setMinimumDuration(500);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        connect(&dialog, &QProgressDialog::canceled, this, [&cancel] { cancel = true; });
        // A local event loop keeps painting and the timer running until the worker's future
        // finishes.
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            ProgressBar1->setValue(std::min(already + done.load(), ProgressBar1->maximum()));
            if (!cancel)
                dialog.setValue(done.load());
        });
        // The counters are polled every 40 ms rather than signalled from the worker thread.
        tick.start(40);
        // Held until the end of this block, after the worker has finished.
        const TInputHold hold(this);
        // The worker runs a copy, so assigning readPictures meanwhile does not affect this read.
        // The locals it captures by reference outlive it, because the loop and waitForFinished
        // wait for it.
        const auto read = readPictures;
        watcher.setFuture(QtConcurrent::run([&, read] {
            read(toRead, filesys, fresh, [&done](int n) { done = n; }, &cancel);
        }));
        loop.exec();
        // Should the loop end before the worker does, the worker is told to cancel and then
        // awaited.
        cancel = cancel || !watcher.isFinished();
        watcher.waitForFinished();
        // Cancelling counts even after the records were all read; the result is then discarded.
        complete = !cancel;
    }
    // The records are applied only after a full, uncancelled read.
    if (complete)
        FinishFillPicList(m_app, *m_model, CurrentDir, filesys, fresh);
    if (total > 0) {
        ProgressBar1->hide();
        laStatus->setText(StatusStr);
    }
    return complete;
}

void TMainForm::acPrintLayoutExecute()
{
    // Several selected and nothing marked: the selection becomes the marks.
    const QList<int> sel = ShellList->SelectedRows();
    // Several selected and nothing marked: the selection is marked before the list is built.
    if (sel.size() > 1 && m_model->MarkedCount() == 0)
        m_model->SetMarkedRows(sel, true);

    const bool exists = hooks.layoutWindowExists && hooks.layoutWindowExists();
    // The mode wizard only runs before the layout window exists and when its setting is on. It
    // offers to mark everything when no picture is marked, and declining stops the command.
    if (!exists && hooks.runModeWizard && ReadSetting(m_app.settingsPaths, Setting::ModeWizard)) {
        bool markAll = true;
        for (int r = 0; r < m_model->Count() && markAll; ++r)
            if (m_model->IsMarked(r) && IsPictureFile(m_model->Item(r).name))
                markAll = false;
        if (!hooks.runModeWizard(markAll))
            return;
        if (markAll) {
            acMarkAll->trigger();
            repaint();
        }
    }
    if (hooks.viewerVisible && hooks.viewerVisible() && hooks.closeViewer)
        hooks.closeViewer();
    // In single-folder mode the list is rebuilt from this folder's marks alone.
    if (!m_app.MultiFolderMode)
        m_app.checkmarkfilelist.clear();
    SyncCheckmarkList(m_app.checkmarkfilelist, *m_model);
    if (!FillPicList())
        return;  // cancelled: the marks stay, the picture list is as it was
    const QString folder = m_model->Folder();
    m_app.currentdir = folder;
    updateStatus();
    if (hooks.showLayoutWindow)
        hooks.showLayoutWindow();
    updateStatus();
}

void TMainForm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Runs only for the first show.
    if (m_shown)
        return;
    m_shown = true;
    ShellList->show();
    ShellList->CurrentView()->setFocus();
    applyGeometry();
    // The start-up command waits for the first folder. It runs now when the folder is already
    // shown and no scan is pending, otherwise enterFolder runs it.
    m_commandPending = true;
    if (!m_model->Folder().isEmpty() && !IsBrowsing())
        FormShow();
}

void TMainForm::FormShow()
{
    m_commandPending = false;
    const QStringList &args = m_args;
    // A path given that does not exist is said so, rather than quietly
    // showing another folder.
    QString missing;
    // A single argument is checked as any path; after "-p" it must be a folder.
    if (args.size() == 1 && !QFileInfo::exists(args[0]))
        missing = args[0];
    else if (args.size() == 2 && args[0] == QLatin1String("-p") && !QFileInfo(args[1]).isDir())
        missing = args[1];
    if (!missing.isEmpty()) {
        const QString text = tr("\"%1\" does not exist.").arg(QDir::toNativeSeparators(missing));
        laStatus->setText(text);
        // Shown without blocking and deleted on close.
        auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("msgStartPathMissing"));
        box->setInformativeText(tr("Shown instead: %1").arg(QDir::toNativeSeparators(m_model->Folder())));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    if (args.size() == 1) {
        const QFileInfo fi(QFileInfo(args[0]).absoluteFilePath());
        // Only a file in the folder being shown is opened.
        if (fi.absolutePath() != m_model->Folder())
            return;  // not a file of the folder shown: nothing more to do
        const int row = m_model->IndexOfName(fi.fileName());
        if (row < 0 || m_model->Item(row).isDir)
            return;
        if (LowerExt(fi.fileName()) == QLatin1String(".kvl")) {
            if (hooks.openProject)
                hooks.openProject(fi.absoluteFilePath());
        } else {
            ShellList->FocusRow(row, true);
            acFullscreen->trigger();
        }
    } else if (args.size() == 2 && args[0] == QLatin1String("-p")) {
        const QString folder = QDir::cleanPath(QFileInfo(args[1]).absoluteFilePath());
        if (!QFileInfo(folder).isDir())
            return;
        SetMultiFolderMode(true);
        // The layout window reads the folder on a worker and then shows the
        // folder of the first picture with the pictures marked.
        if (hooks.layoutFolder)
            hooks.layoutFolder(folder);
    } else if (args.isEmpty() || args.size() > 2) {
        if (hooks.scheduleUpdateCheck)
            hooks.scheduleUpdateCheck();
    }
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    // Saves the state, the last folder included, which Start removed.
    saveState();
    QMainWindow::closeEvent(e);
}

void TMainForm::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    applyGeometry();
}

void TMainForm::applyGeometry()
{
    m_applyingGeometry = true;
    const int w = width();
    // The left pane gets Split1Rel of the window width but at least 220 pixels: 1000 wide at 0.28
    // gives 280.
    const int left = std::max(220, int(std::lround(w * Split1Rel)));
    Splitter1->setSizes({left, std::max(1, Splitter1->width() - left)});
    if (paPreviewPane->isVisible()) {
        // The preview pane gets Split2Rel of the window height, at least 50 pixels, and the list
        // above keeps at least 50.
        const int ph = std::max(50, int(std::lround(height() * Split2Rel)));
        Splitter2->setSizes({std::max(50, Splitter2->height() - ph), ph});
    }
    m_applyingGeometry = false;
}
