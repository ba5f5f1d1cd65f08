// The main window: its actions, widgets, menus and tool bars.
#include "browser/mainform.h"
#include "controls/themeicon.h"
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
#include "platform/folderscan.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStringListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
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

void TMainForm::createActions()
{
    // Each action is parented to the window and named for findChild lookups, as SetColorScheme
    // does by name. The shortcut is set only when a key is given. Adding the action to the window
    // itself keeps its shortcut working even when no visible menu or tool bar holds it.
    auto make = [this](const char *name, const QString &text, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        return a;
    };
    acAddNewFolder = make("acAddNewFolder", tr("New folder..."));
    acAddNewFolder->setIcon(ThemeIcon("folder-new", QStyle::SP_FileDialogNewFolder));
    acDeleteFolder = make("acDeleteFolder", tr("Delete folder"));
    acPrintLayout = make("acPrintLayout", tr("Create Layout..."), QKeySequence(Qt::CTRL | Qt::Key_P));
    acPrintLayout->setIcon(QIcon(QStringLiteral(":/icons/sheetcrafter.svg")));
    acPrintLayout->setIconText(tr("Create Layout"));
    acPreferences = make("acPreferences", tr("Preferences..."));
    acPreferences->setIcon(ThemeIcon({"preferences-system", "preferences-system-symbolic"}, "browser/preferences"));
    acExit = make("acExit", tr("Exit"));

    acCut = make("acCut", tr("Cut"), QKeySequence::Cut);
    acCopy = make("acCopy", tr("Copy"), QKeySequence::Copy);
    acPaste = make("acPaste", tr("Paste"), QKeySequence::Paste);
    // The caption describes two presses: the first selects only the files, and a second press,
    // with every file already selected, selects folders and links too.
    acSelectAll = make("acSelectAll", tr("Select 1. files 2. all"), QKeySequence(Qt::CTRL | Qt::Key_A));
    acSelectAll->setIcon(ThemeIcon({"edit-select-all", "edit-select-all-symbolic"}, "browser/select-all"));
    acSelectNone = make("acSelectNone", tr("Cancel selection"));
    acSelectNone->setIcon(ThemeIcon({}, "browser/select-none"));
    acSelectMarkedFiles = make("acSelectMarkedFiles", tr("Select marked files"));
    acSelectMarkedFiles->setIcon(ThemeIcon({}, "browser/select-marked"));
    acMarkAll = make("acMarkAll", tr("Mark all files"));
    acMarkAll->setIcon(ThemeIcon({"checkbox-checked", "checkbox-checked-symbolic"}, "browser/mark-all"));
    acMarkNone = make("acMarkNone", tr("Unmark all files"));
    acMarkNone->setIcon(ThemeIcon({"checkbox", "checkbox-symbolic"}, "browser/unmark-all"));
    acMarkSelectedFiles = make("acMarkSelectedFiles", tr("Mark selected files"));
    acMarkSelectedFiles->setIcon(ThemeIcon({}, "browser/mark-selected"));
    acUnmarkSelectedFiles = make("acUnmarkSelectedFiles", tr("Unmark selected files"));
    acUnmarkSelectedFiles->setIcon(ThemeIcon({}, "browser/unmark-selected"));
    acMultifolder = make("acMultifolder", tr("Multiple Folders"));
    acMultifolder->setCheckable(true);
    acMultifolder->setToolTip(tr("Enable multiple folder printing"));
    acMultifolder->setIcon(ThemeIcon("folder-copy", QStyle::SP_DirLinkIcon));

    acList = make("acList", tr("List"));
    acFileDetails = make("acFileDetails", tr("File Details"));
    acThumbnails = make("acThumbnails", tr("Thumbnails"));
    acList->setIcon(ThemeIcon({"view-list", "view-list-symbolic"}, "browser/view-list"));
    acFileDetails->setIcon(ThemeIcon({"view-list-details", "view-list-details-symbolic"}, "browser/view-details"));
    acThumbnails->setIcon(ThemeIcon({"view-grid", "view-grid-symbolic", "view-list-icons"}, "browser/view-thumbnails"));
    // A QActionGroup is exclusive by default, so exactly one of List, File Details and Thumbnails
    // stays checked, whether it is chosen from the menu or from the tool buttons.
    m_viewGroup = new QActionGroup(this);
    for (QAction *a : {acList, acFileDetails, acThumbnails}) {
        a->setCheckable(true);
        m_viewGroup->addAction(a);
    }
    acFullscreen = make("acFullscreen", tr("Viewer"));
    acFullscreen->setIcon(ThemeIcon("view-fullscreen", QStyle::SP_TitleBarMaxButton));
    acSlideShow = make("acSlideShow", tr("Slideshow"), QKeySequence(Qt::Key_F8));
    acPicturePreview = make("acPicturePreview", tr("Image Preview"));
    acPicturePreview->setCheckable(true);
    acRebuildThumbnails = make("acRebuildThumbnails", tr("Rebuild Thumbnails"));
    acRefresh = make("acRefresh", tr("Refresh"), QKeySequence(Qt::Key_F5));
    acUp = make("acUp", tr("Up"), QKeySequence(Qt::ALT | Qt::Key_Up));
    acUp->setIcon(ThemeIcon("go-up", QStyle::SP_FileDialogToParent));

    acContents = make("acContents", tr("Contents"), QKeySequence::HelpContents);
    acCheckUpdate = make("acCheckUpdate", tr("Check for Update..."));
    acHomepage = make("acHomepage", tr("Sheetcrafter Homepage"));
    acFollowUs = make("acFollowUs", tr("Follow Us"));
    acAbout = make("acAbout", tr("About..."));

    miShowFolders = make("miShowFolders", tr("Show folders"));
    miShowHidden = make("miShowHidden", tr("Show hidden files"));
    miSupportedOnly = make("miSupportedOnly", tr("Show image files only"));
    // Toggling any of the three filter items calls applyFilter, so the list is filtered again each
    // time one changes.
    for (QAction *a : {miShowFolders, miShowHidden, miSupportedOnly}) {
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, &TMainForm::applyFilter);
    }

    connect(acExit, &QAction::triggered, this, &QWidget::close);
    connect(acPrintLayout, &QAction::triggered, this, &TMainForm::acPrintLayoutExecute);
    // Showing the preferences dialog goes through an optional hook. If the hook is unset, the
    // action does nothing.
    connect(acPreferences, &QAction::triggered, this, [this] {
        if (hooks.showPreferences)
            hooks.showPreferences();
    });
    // Example: row 0 is a folder and rows 1 and 2 are files. With nothing selected,
    // allFilesSelected ends false, so only rows 1 and 2 are selected. A second press finds both
    // selected and selects rows 0 to 2. If every row is a folder or link, the flag stays true and
    // all rows are selected. An empty model returns early.
    connect(acSelectAll, &QAction::triggered, this, [this] {
        if (m_model->Count() == 0)
            return;
        QList<int> files, all;
        bool allFilesSelected = true;
        const QList<int> sel = ShellList->SelectedRows();
        for (int r = 0; r < m_model->Count(); ++r) {
            all.append(r);
            if (!IsFolderOrLink(r)) {
                files.append(r);
                allFilesSelected &= sel.contains(r);
            }
        }
        const QList<int> target = allFilesSelected ? all : files;
        ShellList->SelectRows(target);
        if (!target.isEmpty())
            ShellList->SetCurrentRow(target.first());
        ShellList->CurrentView()->setFocus();
    });
    connect(acSelectNone, &QAction::triggered, this, [this] { ShellList->Selection()->clearSelection(); });
    // The rows selected are the marked rows. The current row is kept if it is already one of them;
    // otherwise it moves to the first marked row. With no marks, the current row is left where it
    // is.
    connect(acSelectMarkedFiles, &QAction::triggered, this, [this] {
        QList<int> rows;
        for (int r = 0; r < m_model->Count(); ++r)
            if (m_model->IsMarked(r))
                rows.append(r);
        ShellList->SelectRows(rows);
        const int focused = ShellList->FocusedRow();
        if ((focused < 0 || !rows.contains(focused)) && !rows.isEmpty())
            ShellList->SetCurrentRow(rows.first());
        ShellList->CurrentView()->setFocus();
    });
    connect(acMarkAll, &QAction::triggered, this, [this] { m_model->SetAllMarked(true); });
    connect(acMarkNone, &QAction::triggered, this, [this] { m_model->SetAllMarked(false); });
    connect(acMarkSelectedFiles, &QAction::triggered, this,
            [this] { m_model->SetMarkedRows(ShellList->SelectedRows(), true); });
    connect(acUnmarkSelectedFiles, &QAction::triggered, this,
            [this] { m_model->SetMarkedRows(ShellList->SelectedRows(), false); });
    connect(acMultifolder, &QAction::toggled, this, [this](bool on) { m_app.MultiFolderMode = on; });

    // The style is copied into the lambda through an init-capture because a structured binding
    // cannot be captured directly in C++17. SaveColumnState runs while the old view is still in
    // place, before ApplyListStyle switches it.
    for (const auto &[action, style] : {std::pair{acList, pvsList}, {acFileDetails, pvsReport}, {acThumbnails, pvsThumb}})
        connect(action, &QAction::triggered, this, [this, style = style] {
            SaveColumnState();
            ApplyListStyle(style);
        });
    connect(acFullscreen, &QAction::triggered, this, [this] { startViewer(false); });
    connect(acSlideShow, &QAction::triggered, this, [this] { startViewer(true); });
    // The choice is written into prefs at once. Showing the pane calls applyGeometry before
    // DisplayPreview, so the splitter sizes are set before the preview is drawn. Hiding the pane
    // blanks the view first, so no stale image remains.
    connect(acPicturePreview, &QAction::toggled, this, [this](bool on) {
        m_app.prefs.ShowPicture = on;
        if (on) {
            paPreviewPane->show();
            applyGeometry();
            DisplayPreview();
        } else {
            ImageEnView1->Blank();
            paPreviewPane->hide();
        }
    });
    // The thumbnail queue rebuilds its thumbnails, and the model drops the ones it holds. The
    // viewport repaint then makes the list ask for thumbnails again.
    connect(acRebuildThumbnails, &QAction::triggered, this, [this] {
        m_thumbs->rebuildAll();
        m_model->ClearThumbnails();
        ShellList->CurrentView()->viewport()->update();
    });
    // The folder tree is always refreshed. The list is browsed again only when a folder is open.
    connect(acRefresh, &QAction::triggered, this, [this] {
        ShellTree->Refresh();
        if (!m_model->Folder().isEmpty())
            BrowseTo(m_model->Folder());
    });
    // Going up is skipped when no folder is open or the folder is the root. Example: "/home/ann"
    // goes to "/home", and "/home" goes to "/".
    connect(acUp, &QAction::triggered, this, [this] {
        const QString f = m_model->Folder();
        if (!f.isEmpty() && f != QLatin1String("/"))
            BrowseTo(QFileInfo(f).absolutePath());
    });
    connect(acContents, &QAction::triggered, this, [this] { OpenHelp(this); });
    connect(acHomepage, &QAction::triggered, this, [this] { OpenHomepage(this); });
    connect(acFollowUs, &QAction::triggered, this, [this] { OpenFollowUsPage(this); });
    connect(acCheckUpdate, &QAction::triggered, this, [this] {
        if (hooks.checkForUpdate)
            hooks.checkForUpdate();
    });
    // The About box lives on the stack, which works because ShowModalDimmed is called modally and
    // returns only after the box closes.
    connect(acAbout, &QAction::triggered, this, [this] {
        TAboutBox box(this);
        ShowModalDimmed(&box, this, true);
    });
}

void TMainForm::createWidgets()
{
    // Because the panes cannot collapse, the splitter never drags them below their minimum sizes,
    // such as the 220-pixel width of the left pane.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    paLeft = new QWidget(Splitter1);
    paLeft->setObjectName(QStringLiteral("paLeft"));
    paLeft->setMinimumWidth(220);
    auto *left = new QVBoxLayout(paLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    // nlDirectory is typed by its declaration, but it points at a TCaptionBar, which draws the
    // gradient caption above the folder tree.
    auto *caption = new TCaptionBar(paLeft);
    caption->setObjectName(QStringLiteral("nlDirectory"));
    nlDirectory = caption;
    left->addWidget(nlDirectory);
    // Splitter2 stacks the folder tree over the preview pane. Stretch factor 1 on the tree gives
    // it the extra height when the window grows.
    Splitter2 = new QSplitter(Qt::Vertical, paLeft);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    left->addWidget(Splitter2, 1);
    ShellTree = new TFolderTree(Splitter2);
    ShellTree->setMinimumHeight(50);
    paPreviewPane = new QWidget(Splitter2);
    paPreviewPane->setObjectName(QStringLiteral("paPreviewPane"));
    paPreviewPane->setMinimumHeight(50);
    auto *pv = new QVBoxLayout(paPreviewPane);
    pv->setContentsMargins(2, 2, 2, 2);
    ImageEnView1 = new TPreviewView(paPreviewPane);
    pv->addWidget(ImageEnView1);
    Splitter2->addWidget(ShellTree);
    Splitter2->addWidget(paPreviewPane);
    Splitter2->setStretchFactor(0, 1);

    paMain = new QWidget(Splitter1);
    paMain->setObjectName(QStringLiteral("paMain"));
    auto *main = new QVBoxLayout(paMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    paBrowserBar = new QWidget(paMain);
    paBrowserBar->setObjectName(QStringLiteral("paBrowserBar"));
    paBrowserBar->setMinimumHeight(26);
    auto *bar = new QHBoxLayout(paBrowserBar);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(4);
    VirtualExplorerCombobox1 = new QComboBox(paBrowserBar);
    VirtualExplorerCombobox1->setObjectName(QStringLiteral("VirtualExplorerCombobox1"));
    VirtualExplorerCombobox1->setEditable(true);
    VirtualExplorerCombobox1->setInsertPolicy(QComboBox::NoInsert);
    VirtualExplorerCombobox1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Folder completion: the folders of the folder typed so far, read in the
    // background like every other folder.
    auto *completions = new QStringListModel(VirtualExplorerCombobox1);
    auto *completer = new QCompleter(completions, VirtualExplorerCombobox1);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    VirtualExplorerCombobox1->setCompleter(completer);
    auto *completionScanner = new TFolderScanner(VirtualExplorerCombobox1);
    // textEdited fires only on user typing, not on setText, so selecting a folder programmatically
    // starts no scan. The parent is the text before the last slash: "/ho" gives "/", and
    // "/home/us" gives "/home". Text without a slash is ignored. The "folder" property remembers
    // the last parent scanned, so typing more letters in the same folder does not scan it again.
    connect(VirtualExplorerCombobox1->lineEdit(), &QLineEdit::textEdited, this, [completionScanner](const QString &text) {
        const int slash = text.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return;
        const QString parent = slash == 0 ? QStringLiteral("/") : text.left(slash);
        if (completionScanner->property("folder").toString() == parent)
            return;
        completionScanner->setProperty("folder", parent);
        completionScanner->scan(parent, sfFoldersOnly);
    });
    // A failed scan gives an empty list, which clears old completions. Hidden entries are left
    // out. At the root, names are joined without a second slash, so entry "home" becomes "/home".
    // The popup opens only if the address box still has focus when the result arrives.
    connect(completionScanner, &TFolderScanner::folderScanned, this,
            [completions, completer](quint64, const QString &folder, const QList<TFolderEntry> &entries, bool ok) {
                QStringList paths;
                if (ok)
                    for (const TFolderEntry &e : entries)
                        if (!e.isHidden)
                            paths.append(folder == QLatin1String("/") ? QLatin1Char('/') + e.name
                                                                      : folder + QLatin1Char('/') + e.name);
                completions->setStringList(paths);
                if (completer->widget() && completer->widget()->hasFocus())
                    completer->complete();
            });
    connect(VirtualExplorerCombobox1->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        QString text = VirtualExplorerCombobox1->currentText().trimmed();
        if (text.startsWith(QLatin1Char('~')))
            text = QDir::homePath() + text.mid(1);
        if (text.startsWith(QLatin1String("file://")))
            text = QUrl(text).toLocalFile();
        if (!text.isEmpty())
            BrowseTo(QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(text)));
    });
    // Picking a drop-down item browses there, unless the item is empty or is the folder already
    // open.
    connect(VirtualExplorerCombobox1, &QComboBox::activated, this, [this](int i) {
        const QString path = VirtualExplorerCombobox1->itemText(i);
        if (!path.isEmpty() && path != m_model->Folder())
            BrowseTo(path);
    });
    bar->addWidget(VirtualExplorerCombobox1, 1);

    // setDefaultAction ties each button to its action, so the icon, tooltip and checked state
    // follow the action shared with the View menu.
    auto tool = [this](const char *name, QAction *action) {
        auto *b = new QToolButton(paBrowserBar);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(action);
        b->setAutoRaise(true);
        return b;
    };
    atbList = tool("atbList", acList);
    atbFileDetails = tool("atbFileDetails", acFileDetails);
    atbThumbnails = tool("atbThumbnails", acThumbnails);
    bar->addWidget(atbList);
    bar->addWidget(atbFileDetails);
    bar->addWidget(atbThumbnails);
    // The thumbnail size runs from 100 to 300, starting at 130. Arrow keys move it by 5 and page
    // steps by 10. Every value change goes to onThumbSlider.
    tbThumbsize = new QSlider(Qt::Horizontal, paBrowserBar);
    tbThumbsize->setObjectName(QStringLiteral("tbThumbsize"));
    tbThumbsize->setRange(100, 300);
    tbThumbsize->setSingleStep(5);
    tbThumbsize->setPageStep(10);
    tbThumbsize->setValue(130);
    tbThumbsize->setFixedWidth(120);
    tbThumbsize->setFocusPolicy(Qt::NoFocus);  // the slider never keeps the keyboard
    tbThumbsize->setToolTip(tr("Thumbnail size"));
    connect(tbThumbsize, &QSlider::valueChanged, this, &TMainForm::onThumbSlider);
    bar->addWidget(tbThumbsize);
    // The filter menu reuses the three checkable filter actions, so their state matches wherever
    // they appear. InstantPopup opens the menu on a single click.
    pmFilter = new QMenu(this);
    pmFilter->setObjectName(QStringLiteral("pmFilter"));
    pmFilter->addAction(miShowFolders);
    pmFilter->addAction(miShowHidden);
    pmFilter->addAction(miSupportedOnly);
    atbFilter = new QToolButton(paBrowserBar);
    atbFilter->setObjectName(QStringLiteral("atbFilter"));
    atbFilter->setText(tr("Filter"));
    atbFilter->setToolTip(tr("Filter"));
    atbFilter->setIcon(ThemeIcon({"view-filter", "view-filter-symbolic"}, "browser/filter"));
    atbFilter->setPopupMode(QToolButton::InstantPopup);
    atbFilter->setMenu(pmFilter);
    atbFilter->setAutoRaise(true);
    bar->addWidget(atbFilter);
    main->addWidget(paBrowserBar);

    // The list shares the window's model and thumbnail queue. Stretch factor 1 on paMain gives
    // extra width to the list side rather than to the left pane.
    ShellList = new TShellList(m_model, m_thumbs, paMain);
    ShellList->hide();  // until the window is first shown
    main->addWidget(ShellList, 1);
    Splitter1->addWidget(paLeft);
    Splitter1->addWidget(paMain);
    Splitter1->setStretchFactor(1, 1);

    // The panel keeps its fixed 200-pixel width even while the progress bar inside it is hidden,
    // so the status label beside it does not shift when progress starts or stops.
    auto *progressPanel = new QWidget(this);
    progressPanel->setFixedWidth(200);
    auto *pp = new QHBoxLayout(progressPanel);
    pp->setContentsMargins(2, 0, 2, 0);
    ProgressBar1 = new QProgressBar(progressPanel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    pp->addWidget(ProgressBar1);
    laStatus = new QLabel(this);
    laStatus->setObjectName(QStringLiteral("laStatus"));
    statusBar()->setObjectName(QStringLiteral("dxStatusBar1"));
    statusBar()->addWidget(progressPanel);
    statusBar()->addWidget(laStatus, 1);

    connect(ShellTree, &TFolderTree::folderActivated, this, &TMainForm::BrowseTo);
    // Both selection changes and current-item changes call onSelectionChanged, so moving the focus
    // without changing the selection also updates the window.
    connect(ShellList->Selection(), &QItemSelectionModel::selectionChanged, this, &TMainForm::onSelectionChanged);
    connect(ShellList->Selection(), &QItemSelectionModel::currentChanged, this, &TMainForm::onSelectionChanged);
    connect(ShellList, &TShellList::activated, this, &TMainForm::openItem);
    connect(m_model, &TFileListModel::marksChanged, this, [this] { updateStatus(); });
    // A click on the preview opens the file in an external program when its lowercased extension
    // is one of the listed movie types; LowerExt of "/a/clip.MOV" gives ".mov". Any other file
    // starts the viewer. Nothing happens when no file is current.
    connect(ImageEnView1, &TPreviewView::clicked, this, [this] {
        static const QStringList kMovies{QStringLiteral(".mov"), QStringLiteral(".mpg"), QStringLiteral(".mpeg"),
                                         QStringLiteral(".avi"), QStringLiteral(".wmv")};
        if (CurrentPath.isEmpty())
            return;
        if (kMovies.contains(LowerExt(CurrentPath)))
            OpenUrl(QUrl::fromLocalFile(CurrentPath));
        else
            acFullscreen->trigger();
    });
    // Split1Rel stores the left pane's width as a share of the window width; for example, 300 of
    // 1200 pixels gives 0.25. Moves made while applying geometry are ignored, so only user drags
    // are stored. The width check prevents division by zero.
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        if (!m_applyingGeometry && width() > 0)
            Split1Rel = double(paLeft->width()) / width();
    });
    // Split2Rel is the preview pane's height divided by the whole window's height, not the
    // splitter's.
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] {
        if (!m_applyingGeometry && height() > 0)
            Split2Rel = double(paPreviewPane->height()) / height();
    });
}

// The menus add the actions made in createActions, so that must run first. The Language and Color
// Scheme submenus are created empty here and filled later by createSchemeAndLanguageActions, which
// needs them to exist.
void TMainForm::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("Menu"));
    QMenu *file = bar->addMenu(tr("File"));
    file->setObjectName(QStringLiteral("miFile"));
    file->addAction(acAddNewFolder);
    file->addAction(acDeleteFolder);
    file->addSeparator();
    file->addAction(acPrintLayout);
    file->addSeparator();
    file->addAction(acPreferences);
    miLanguage = file->addMenu(tr("Language"));
    miLanguage->setObjectName(QStringLiteral("miLanguage"));
    file->addSeparator();
    file->addAction(acExit);

    QMenu *edit = bar->addMenu(tr("Edit"));
    edit->setObjectName(QStringLiteral("miEdit"));
    edit->addActions({acCut, acCopy, acPaste});
    edit->addSeparator();
    edit->addActions({acSelectAll, acSelectNone, acSelectMarkedFiles});
    edit->addSeparator();
    edit->addActions({acMarkAll, acMarkNone, acMarkSelectedFiles, acUnmarkSelectedFiles});

    QMenu *view = bar->addMenu(tr("View"));
    view->setObjectName(QStringLiteral("miView"));
    view->addActions({acList, acFileDetails, acThumbnails});
    view->addSeparator();
    // Their items come with the file-list actions.
    miArrangeBy = view->addMenu(tr("Arrange by"));
    miArrangeBy->setObjectName(QStringLiteral("miArrangeBy"));
    miGroupBy = view->addMenu(tr("Group by"));
    miGroupBy->setObjectName(QStringLiteral("miGroupBy"));
    view->addSeparator();
    view->addActions({acFullscreen, acSlideShow, acPicturePreview});
    view->addSeparator();
    miColorScheme = view->addMenu(tr("Color Scheme"));
    miColorScheme->setObjectName(QStringLiteral("miColorScheme"));
    view->addSeparator();
    view->addActions({acRebuildThumbnails, acRefresh});

    QMenu *help = bar->addMenu(tr("Help"));
    help->setObjectName(QStringLiteral("miHelp"));
    help->addActions({acContents, acCheckUpdate});
    help->addSeparator();
    help->addActions({acHomepage, acFollowUs});
    help->addSeparator();
    help->addAction(acAbout);
}

// The tool bars reuse the same action objects as the menus, so enabling and checking an action
// affects both places.
void TMainForm::createToolBars()
{
    QToolBar *browser = addToolBar(tr("Browser"));
    browser->setObjectName(QStringLiteral("tbBrowser"));
    browser->setMovable(false);
    browser->addAction(acUp);

    QToolBar *print = addToolBar(tr("Print"));
    print->setObjectName(QStringLiteral("tbPrint"));
    print->setMovable(false);
    print->addActions({acPreferences, acFullscreen});
    print->addSeparator();
    print->addActions({acSelectAll, acSelectNone, acSelectMarkedFiles});
    print->addSeparator();
    print->addActions({acMarkAll, acMarkNone, acMarkSelectedFiles});
    print->addSeparator();
    print->addAction(acMultifolder);
    print->addSeparator();
    print->addAction(acPrintLayout);
    // widgetForAction returns the button the tool bar made for the action, and qobject_cast guards
    // against a missing widget. Only Create Layout and Multiple Folders show their text beside the
    // icon; Create Layout uses its shorter icon text.
    if (auto *b = qobject_cast<QToolButton *>(print->widgetForAction(acPrintLayout)))
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (auto *b = qobject_cast<QToolButton *>(print->widgetForAction(acMultifolder)))
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}
