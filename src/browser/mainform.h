#pragma once
// The main window: folder tree, file list with marks, preview, menus and
// tool bars. It holds no layout logic: marks become the picture list through
// FillPicList and the layout window takes over from there.
#include "browser/shelllist.h"
#include "platform/settingsstore.h"
#include <QMainWindow>
#include <QHash>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>

struct TAppState;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSlider;
class QSplitter;
class QToolButton;
class TFileListModel;
class TPictureRecList;
class TFolderScanner;
class TFolderTree;
class TPreviewView;
class TThumbnailQueue;

// What the main window asks of the other windows. Each is optional: a
// missing one leaves its command without effect.
struct TBrowserHooks {
    // Whether the layout window exists yet (the mode wizard comes before it
    // is first made).
    std::function<bool()> layoutWindowExists;
    // The mode wizard: `markAll` comes in as the preset of "Mark all files"
    // and goes out as the user left it. False when cancelled.
    std::function<bool(bool &markAll)> runModeWizard;
    // Shows the layout window modally (creating it when needed).
    std::function<void()> showLayoutWindow;
    // Opens a project file in the layout window.
    std::function<void(const QString &path)> openProject;
    // "-p FOLDER": the layout window lays out every picture of the folder
    // and its subfolders, reading them while it shows itself.
    std::function<void(const QString &folder)> layoutFolder;
    // The viewer: start at `index` of the list, as a slideshow or not.
    std::function<void(int index, bool slideshow)> openViewer;
    std::function<bool()> viewerVisible;
    std::function<void()> closeViewer;
    std::function<void()> showPreferences;
    std::function<void()> checkForUpdate;
    // Scheduled at start when no folder, picture or project was given.
    std::function<void()> scheduleUpdateCheck;
};

// The details view's column layout, kept while the program runs so that it
// follows the user from folder to folder and back from another view style.
struct TSavedColumn {
    int width = 0;  // pixels at 96 dpi
    int position = 0;
    bool visible = true;
};
struct TSavedColumns {
    std::array<TSavedColumn, 6> columns{};
    bool saved = false;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(TAppState &app, QWidget *parent = nullptr);
    ~TMainForm() override;

    TBrowserHooks hooks;

    // The start folder from the command line (as the program's arguments
    // without the program name); call before the window is first shown.
    void Start(const QStringList &args);

    // Goes to `folder`; the items arrive later (folderEntered). A folder
    // that cannot be read leaves the list as it is and says so.
    void BrowseTo(const QString &folder);
    bool IsBrowsing() const { return m_pendingGeneration != 0; }

    void DisplayPictureInfo(bool updatethumb);
    void DisplayPreview();
    void NothingSelected();
    // Reads the new pictures' headers on a worker, with the progress shown;
    // false when the user cancelled (the picture list is then unchanged).
    bool FillPicList();
    // The reading FillPicList hands to its worker (ReadPictureRecords unless
    // tests replace it to hold the reading back).
    std::function<void(const QStringList &paths, bool filesys, TPictureRecList &out,
                       const std::function<void(int done)> &progress, const std::atomic<bool> *cancel)>
        readPictures;
    void SingleFileToFromCheckmarkList(const QString &filename, bool selected);
    void SetThumbnailSize(int width, int height, bool hideCaptions);
    void UpdateDirectoryCaption();
    // The items' marks from the list of marked files (after a project was
    // opened); `multi` becomes the several-folders state.
    void ApplyMarksFromList(bool multi);
    void SetMultiFolderMode(bool on);
    bool MultiFolderMode() const;
    // Whether an item of the folder shown has exactly this path.
    bool IsPathInFileList(const QString &path) const;
    QStringList &checkmarkfilelist();
    // An item of the folder shown was renamed: its mark (and the marks of
    // what a renamed folder holds) go with it.
    void MarkRenamed(const QString &from, const QString &to);

    // "Create Layout...".
    void acPrintLayoutExecute();

    // The colour scheme in ColorScheme() applied to the list, the tree, the
    // address box and the preview; its action is checked.
    void SetColorScheme();
    int ColorScheme() const;
    // Checks the action of the interface language in use.
    void LanguageCheck();
    // "Preferences...": shows `dialog` over the window and, on OK, applies
    // and stores its values.
    void ExecutePreferences(class TOptionsForm &dialog);
    // Runs the preferences dialog modally (replaced by tests).
    std::function<int(QDialog *dialog)> runPreferencesDialog;

    QString CurrentDir;   // with a trailing '/'
    QString CurrentFile;  // name of the focused, selected file
    QString CurrentPath;  // its full path
    QString StatusStr;
    TPMViewStyle liststyle = pvsThumb;
    TSavedColumns SavedColumns;
    // The sort column and direction as last saved with the columns (-1:
    // nothing saved yet).
    int sortcol = -1;
    int sortdir = 0;

    TFileListModel *Model() const { return m_model; }
    TShellList *List() const { return ShellList; }
    TFolderTree *Tree() const { return ShellTree; }
    TPreviewView *Preview() const { return ImageEnView1; }
    TThumbnailQueue *Thumbnails() const { return m_thumbs; }
    TAppState &App() { return m_app; }

    // Components, named as the window's parts.
    QWidget *paLeft = nullptr;
    QLabel *nlDirectory = nullptr;
    TFolderTree *ShellTree = nullptr;
    QSplitter *Splitter1 = nullptr;
    QSplitter *Splitter2 = nullptr;
    QWidget *paPreviewPane = nullptr;
    TPreviewView *ImageEnView1 = nullptr;
    QWidget *paMain = nullptr;
    QWidget *paBrowserBar = nullptr;
    QComboBox *VirtualExplorerCombobox1 = nullptr;
    QToolButton *atbList = nullptr;
    QToolButton *atbFileDetails = nullptr;
    QToolButton *atbThumbnails = nullptr;
    QToolButton *atbFilter = nullptr;
    QSlider *tbThumbsize = nullptr;
    QMenu *pmFilter = nullptr;
    TShellList *ShellList = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *laStatus = nullptr;

    QAction *acAddNewFolder = nullptr, *acDeleteFolder = nullptr, *acPrintLayout = nullptr,
            *acPreferences = nullptr, *acExit = nullptr;
    QAction *acCut = nullptr, *acCopy = nullptr, *acPaste = nullptr, *acSelectAll = nullptr,
            *acSelectNone = nullptr, *acSelectMarkedFiles = nullptr, *acMarkAll = nullptr, *acMarkNone = nullptr,
            *acMarkSelectedFiles = nullptr, *acUnmarkSelectedFiles = nullptr, *acMultifolder = nullptr;
    QAction *acList = nullptr, *acFileDetails = nullptr, *acThumbnails = nullptr, *acFullscreen = nullptr,
            *acSlideShow = nullptr, *acPicturePreview = nullptr, *acRebuildThumbnails = nullptr,
            *acRefresh = nullptr, *acUp = nullptr;
    QAction *acContents = nullptr, *acCheckUpdate = nullptr, *acHomepage = nullptr, *acFollowUs = nullptr,
            *acAbout = nullptr;
    QAction *miShowFolders = nullptr, *miShowHidden = nullptr, *miSupportedOnly = nullptr;
    QMenu *miLanguage = nullptr, *miArrangeBy = nullptr, *miGroupBy = nullptr, *miColorScheme = nullptr;

signals:
    // The items of `folder` are in the list (after BrowseTo).
    void folderEntered(const QString &folder);
    // A folder could not be read.
    void folderFailed(const QString &folder);
    // OK in the preferences dialog applied new values (`before`: the old ones).
    void preferencesApplied(const TPreferences &before);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void createActions();
    void createSchemeAndLanguageActions();
    void ApplyPreferences(const TPreferences &before);
    void createMenus();
    void createToolBars();
    void createWidgets();
    void loadState();
    void saveState();
    void FormShow();
    void ApplyListStyle(TPMViewStyle style);
    // Before a view change and before the list is filled anew: the details
    // columns (in the details view) and the sort into SavedColumns.
    void SaveColumnState();
    // After the list was filled and on coming back to the details view.
    void RestoreColumnState();
    bool ColumnStateApplies() const;
    // Saved columns put back on a folder's columns (of the six kept).
    static constexpr int kRestoredColumns = 5;
    void onSelectionChanged();
    void onFolderScanned(quint64 gen, const QString &folder, const QList<struct TFolderEntry> &entries, bool ok,
                         const QString &error);
    void leaveFolder();
    // `again`: the folder shown was read anew; its marks are already set.
    void enterFolder(const QString &folder, bool again);
    void applyFilter();
    void applyGeometry();
    void updateStatus();
    void updateActions();
    void openItem(int row);
    void startViewer(bool slideshow);
    void DeselectNonPictures();
    bool IsFolderOrLink(int row) const;
    void onThumbSlider(int value);

    TAppState &m_app;
    TFileListModel *m_model = nullptr;
    TThumbnailQueue *m_thumbs = nullptr;
    TFolderScanner *m_scanner = nullptr;
    TFolderScanner *m_startCheck = nullptr;
    quint64 m_pendingGeneration = 0;
    QString m_pendingFolder;
    QStringList m_args;
    QStringList m_startCandidates;
    QHash<QString, QString> m_renamedMarks;  // marked items renamed since the last read
    bool m_commandPending = false;
    double Split1Rel = 0.3;
    double Split2Rel = 0.35;
    int m_colorScheme = 2;
    bool m_shown = false;
    bool m_applyingGeometry = false;
    QActionGroup *m_viewGroup = nullptr;
};
