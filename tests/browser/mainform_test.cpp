// The main window driven as a user would: folders, marks, selection,
// "Create Layout" and the command-line starts.
#include "browser/filelistmodel.h"
#include "browser/foldertree.h"
#include "browser/mainform.h"
#include "browser/mainformlink.h"
#include "browser/previewpane.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "storage/settingscatalog.h"
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <atomic>

namespace {

// QTest's QTRY macros report to QTest, not to gtest: wait here and let the
// caller assert.
// Two folders of pictures below a temporary folder, and settings kept there.
class MainFormTest : public ::testing::Test {
protected:
    // A gets four red 40x30 pictures, a sub folder and project.kvl; B gets four blue 30x40
    // pictures. The tests rely only on the .kvl file's name, not on its bytes.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        A = root + "/A";
        B = root + "/B";
        QDir().mkpath(A + "/sub");
        QDir().mkpath(B);
        for (int i = 1; i <= 4; ++i) {
            testutil::writeSolidPicture(A, QStringLiteral("a%1.jpg").arg(i), 40, 30, Qt::red, "jpg");
            testutil::writeSolidPicture(B, QStringLiteral("b%1.jpg").arg(i), 30, 40, Qt::blue, "jpg");
        }
        QFile kvl(A + "/project.kvl");
        ASSERT_TRUE(kvl.open(QIODevice::WriteOnly));
        kvl.write("not read here");
        kvl.close();
        QDir().mkpath(root + "/settings");
        app.settingsPaths = TSettingsPaths::InFolder(root + "/settings");
    }

    // Each hook writes into a fixture field, so a test checks layoutShown, projectOpened,
    // folderLaidOut, viewerIndex or updateChecks to see which of these the form asked for.
    std::unique_ptr<TMainForm> makeForm()
    {
        auto form = std::make_unique<TMainForm>(app);
        form->hooks.showLayoutWindow = [this] { ++layoutShown; };
        form->hooks.openProject = [this](const QString &p) { projectOpened = p; };
        form->hooks.layoutFolder = [this](const QString &f) { folderLaidOut = f; };
        form->hooks.openViewer = [this](int index, bool) { viewerIndex = index; };
        form->hooks.scheduleUpdateCheck = [this] { ++updateChecks; };
        return form;
    }

    // Goes to `folder` and waits for its items.
    static void Browse(TMainForm &form, const QString &folder)
    {
        form.BrowseTo(folder);
        WaitFor(form, folder);
    }
    // Both conditions are needed: the model can already name the folder while a browse is still
    // running.
    static void WaitFor(TMainForm &form, const QString &folder)
    {
        ASSERT_TRUE(testutil::waitUntil([&] { return !form.IsBrowsing() && form.Model()->Folder() == folder; }))
            << "shows " << qPrintable(form.Model()->Folder()) << ", expected " << qPrintable(folder);
    }
    // A failed ASSERT here returns from this helper only, as gtest does for fatal failures in
    // helpers; the test itself goes on.
    static void Mark(TMainForm &form, const QStringList &names)
    {
        TFileListModel *m = form.Model();
        for (const QString &n : names) {
            const int row = m->IndexOfName(n);
            ASSERT_GE(row, 0) << qPrintable(n);
            // As a click on the check box does it.
            m->setData(m->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        }
    }
    // Returns the filenames in the order of app.pictures, so comparisons also check that order.
    static QStringList Filenames(const TAppState &app)
    {
        QStringList out;
        for (int i = 0; i < app.pictures.Count(); ++i)
            out.append(app.pictures[i]->filename);
        return out;
    }

    // Members are destroyed in reverse order, so app is torn down while the temporary folder with
    // its settings still exists.
    QTemporaryDir tmp;
    QString root, A, B;
    TAppState app;
    int layoutShown = 0;
    int updateChecks = 0;
    int viewerIndex = -1;
    QString projectOpened;
    QString folderLaidOut;
};

TEST_F(MainFormTest, FoldersFirstAndMarksIndependentOfSelection)
{
    auto form = makeForm();
    Browse(*form, A);
    TFileListModel *m = form->Model();
    // A holds six entries, with the folder first: sub at row 0, then a1..a4.jpg at rows 1 to 4 and
    // project.kvl at row 5.
    ASSERT_EQ(m->Count(), 6);  // sub, a1..a4, project.kvl
    EXPECT_TRUE(m->Item(0).isDir);
    EXPECT_EQ(m->Item(0).name, QStringLiteral("sub"));

    TShellList *list = form->List();
    list->SelectRows({1, 2});
    Mark(*form, {"a3.jpg"});
    EXPECT_EQ(list->SelectedRows(), (QList<int>{1, 2})) << "marking leaves the selection alone";
    EXPECT_EQ(m->MarkedPaths(), QStringList{A + "/a3.jpg"});
    // Rows 1 and 2 (a1, a2) are marked in addition to a3 at row 3, which gives 3 marks; selecting
    // the marked files then yields rows 1, 2 and 3.
    form->acMarkSelectedFiles->trigger();
    EXPECT_EQ(m->MarkedCount(), 3);
    form->acSelectNone->trigger();
    EXPECT_EQ(m->MarkedCount(), 3) << "clearing the selection leaves the marks";
    form->acSelectMarkedFiles->trigger();
    EXPECT_EQ(list->SelectedRows(), (QList<int>{1, 2, 3}));

    // Select all: first the files only, then everything.
    form->acSelectAll->trigger();
    // The first Select All takes the five files, rows 1 to 5; the second also adds the folder at
    // row 0, which makes 6.
    EXPECT_EQ(list->SelectedRows(), (QList<int>{1, 2, 3, 4, 5}));
    form->acSelectAll->trigger();
    EXPECT_EQ(list->SelectedRows().size(), 6);
}

TEST_F(MainFormTest, FileListQueryAnswersFromTheListAsItWasTaken)
{
    // A project's pictures are looked for on a worker, which asks this query
    // instead of the list itself.
    auto form = makeForm();
    Browse(*form, A);
    const TMainFormLink link(*form);
    // The query is taken while A is shown. It must agree with IsPathInFileList for each sample
    // path, including the upper-case A1.JPG and the sub folder.
    const auto listed = link.FileListQuery();
    const QString paths[] = {A + "/a1.jpg", A + "/project.kvl", A + "/sub", A + "/A1.JPG",
                             B + "/b1.jpg"};
    for (const QString &p : paths)
        EXPECT_EQ(listed(p), link.IsPathInFileList(p)) << qPrintable(p);
    EXPECT_TRUE(listed(A + "/a1.jpg"));
    Browse(*form, B);
    // After moving to B, the query still answers from A's list: a1 is listed and b1 is not.
    EXPECT_TRUE(listed(A + "/a1.jpg"));
    EXPECT_FALSE(listed(B + "/b1.jpg"));
}

TEST_F(MainFormTest, TreeAndListInStep)
{
    auto form = makeForm();
    Browse(*form, A);
    TFolderTree *tree = form->Tree();
    EXPECT_EQ(tree->SelectedPath(), A);
    EXPECT_EQ(form->CurrentDir, A + "/");

    // A click on B in the tree takes the list there.
    QTreeWidgetItem *nodeB = nullptr;
    ASSERT_TRUE(testutil::waitUntil([&] { return (nodeB = tree->FindItem(B)) != nullptr; }));
    // The window is shown before the click, so the item's rectangle is a real on-screen position;
    // the click goes to the centre of that rectangle.
    form->show();
    tree->scrollToItem(nodeB);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(nodeB).center());
    WaitFor(*form, B);
    EXPECT_EQ(form->CurrentDir, B + "/");

    // Opening a folder in the list moves the tree.
    Browse(*form, A);
    form->List()->FocusRow(form->Model()->IndexOfName("sub"), true);
    // The activation is emitted with sub's row after focusing that row, which stands in for the
    // user opening the folder from the list.
    emit form->List()->activated(form->Model()->IndexOfName("sub"));
    WaitFor(*form, A + "/sub");
    EXPECT_EQ(tree->SelectedPath(), A + "/sub");
    form->acUp->trigger();
    WaitFor(*form, A);
    EXPECT_EQ(tree->SelectedPath(), A);
}

TEST_F(MainFormTest, UnreadableFolderKeepsTheList)
{
    auto form = makeForm();
    Browse(*form, A);
    // The spy is created after the first browse, so it counts only the failure of the missing
    // folder.
    QSignalSpy failed(form.get(), &TMainForm::folderFailed);
    form->BrowseTo(root + "/gone");
    ASSERT_TRUE(testutil::waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(form->Model()->Folder(), A);
    EXPECT_EQ(form->Tree()->SelectedPath(), A);
}

TEST_F(MainFormTest, MarksAcrossFoldersBecomeThePictureList)
{
    auto form = makeForm();
    Browse(*form, A);
    Mark(*form, {"a3.jpg", "a1.jpg"});
    EXPECT_FALSE(form->MultiFolderMode());
    Browse(*form, B);
    // Going to B with marks still set in A switches on multi-folder mode and checks its action.
    EXPECT_TRUE(form->MultiFolderMode()) << "leaving a folder with marks keeps them";
    EXPECT_TRUE(form->acMultifolder->isChecked());
    Mark(*form, {"b4.jpg", "b2.jpg"});

    // Back in A the marks are shown again; a marked file is listed once.
    Browse(*form, A);
    // The marks come back sorted by name, a1 before a3, even though a3 was marked first. The full
    // list then orders A's paths before B's.
    EXPECT_EQ(form->Model()->MarkedPaths(), (QStringList{A + "/a1.jpg", A + "/a3.jpg"}));
    Browse(*form, B);
    EXPECT_EQ(form->checkmarkfilelist(),
              (QStringList{A + "/a1.jpg", A + "/a3.jpg", B + "/b2.jpg", B + "/b4.jpg"}));

    form->acPrintLayout->trigger();
    EXPECT_EQ(layoutShown, 1);
    EXPECT_EQ(Filenames(app), (QStringList{A + "/a1.jpg", A + "/a3.jpg", B + "/b2.jpg", B + "/b4.jpg"}));
    EXPECT_EQ(app.currentdir, B);
    // a1.jpg was written at 40x30, so a width of 40 shows that the record was read from the file.
    EXPECT_EQ(app.pictures[0]->width, 40) << "new records are read";
}

TEST_F(MainFormTest, WithoutSeveralFoldersOnlyThisFolderCounts)
{
    auto form = makeForm();
    Browse(*form, A);
    Mark(*form, {"a1.jpg"});
    Browse(*form, B);
    // Unchecking the action clears the mode in app, so only b1 is laid out, though a1 in A is
    // still marked.
    form->acMultifolder->setChecked(false);  // the user switches it off again
    EXPECT_FALSE(app.MultiFolderMode);
    Mark(*form, {"b1.jpg"});
    form->acPrintLayout->trigger();
    EXPECT_EQ(Filenames(app), QStringList{B + "/b1.jpg"});
}

TEST_F(MainFormTest, SelectionBecomesMarksWhenNothingIsMarked)
{
    auto form = makeForm();
    Browse(*form, A);
    TFileListModel *m = form->Model();
    // Row 0 is the folder sub; only the two selected pictures become the picture list.
    form->List()->SelectRows({0, m->IndexOfName("a2.jpg"), m->IndexOfName("a4.jpg")});
    form->acPrintLayout->trigger();
    EXPECT_EQ(Filenames(app), (QStringList{A + "/a2.jpg", A + "/a4.jpg"}));
    EXPECT_FALSE(m->IsMarked(0)) << "the folder was unmarked again";
}

TEST_F(MainFormTest, ModeWizardBeforeTheFirstLayout)
{
    auto form = makeForm();
    bool exists = false;
    std::vector<bool> presets;
    bool answer = false;
    // These hooks replace the layout window check and the wizard. presets records the markAll
    // value offered on each call, and answer decides between OK and cancel.
    form->hooks.layoutWindowExists = [&] { return exists; };
    form->hooks.runModeWizard = [&](bool &markAll) {
        presets.push_back(markAll);
        return answer;
    };
    Browse(*form, A);
    // Only the project file is marked, so no picture is marked; the wizard then offers to mark all
    // files.
    Mark(*form, {"project.kvl"});
    form->acPrintLayout->trigger();  // cancelled
    EXPECT_EQ(layoutShown, 0);
    EXPECT_EQ(app.pictures.Count(), 0);
    EXPECT_EQ(form->Model()->MarkedCount(), 1) << "a cancelled wizard leaves the marks";

    answer = true;  // OK with "Mark all files" as offered
    form->acPrintLayout->trigger();
    EXPECT_EQ(layoutShown, 1);
    // Marking all gives the four pictures a1..a4; project.kvl is not among them.
    EXPECT_EQ(app.pictures.Count(), 4);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_TRUE(presets[0]) << "no marked picture: mark all is offered";

    exists = true;
    form->acPrintLayout->trigger();
    EXPECT_EQ(presets.size(), 2u) << "no wizard once the layout window exists";
}

// One command-line start: the arguments, the folder expected on screen and the hooks expected to
// fire. missing defaults to false, so only the cases that expect a message give that field.
struct StartCase {
    const char *what;
    QStringList args;        // %A, %B stand for the folders
    const char *folder;      // "A", "B" or "last"
    int viewerAt;            // row name index or -1
    const char *viewerName;  // the picture that should be shown, or nullptr
    bool project;
    bool layout;
    bool updateCheck;
    bool missing = false;  // a message says a path does not exist
};

TEST_F(MainFormTest, CommandLineForms)
{
    const QString last = root + "/last";
    QDir().mkpath(last);
    // For example, "-p %B" expects B on screen, folderLaidOut set to B, multi-folder mode on, no
    // layout window, no update check and no message.
    const std::vector<StartCase> cases = {
        {"no argument: the last folder, and the update check", {}, "last", -1, nullptr, false, false, true},
        {"a folder", {"%A"}, "A", -1, nullptr, false, false, false},
        {"a picture: its folder, shown in the viewer", {"%A/a3.jpg"}, "A", 0, "a3.jpg", false, false, false},
        {"a project: its folder and the layout window", {"%A/project.kvl"}, "A", -1, nullptr, true, false, false},
        {"a path that does not exist: its folder, and a message", {"%A/missing.jpg"}, "A", -1, nullptr, false, false, false, true},
        {"a folder that does not exist: the last folder, and a message", {"%A/gone/deeper"}, "last", -1, nullptr, false, false, false, true},
        {"-p and a folder: all its pictures laid out", {"-p", "%B"}, "B", -1, nullptr, false, true, false},
        {"-p and a folder that does not exist", {"-p", "%A/gone"}, "last", -1, nullptr, false, false, false, true},
        {"three arguments are ignored", {"x", "y", "z"}, "last", -1, nullptr, false, false, true},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The last folder is reset for each case, because a start that opens A or B can store it,
        // as StateIsKeptBetweenRuns shows.
        WriteSetting(app.settingsPaths, Setting::LastFolder, last);
        app.pictures.Clear();
        app.checkmarkfilelist.clear();
        // The hooks capture this, so the fields they write are shared by all cases and must be
        // reset for each one.
        layoutShown = updateChecks = 0;
        viewerIndex = -1;
        projectOpened.clear();
        folderLaidOut.clear();
        QStringList args;
        // a is a copy, so c.args keeps its %A form; the check below needs only the last name, for
        // example missing.jpg or deeper.
        for (QString a : c.args)
            args.append(a.replace("%A", A).replace("%B", B));
        auto form = makeForm();
        form->Start(args);
        form->show();
        // "A" gives A, "B" gives B, and anything else, here "last", gives the last folder.
        const QString expected = QString(c.folder) == "A" ? A : QString(c.folder) == "B" ? B : last;
        WaitFor(*form, expected);
        // Gives the start's queued work, such as opening the viewer or the project, a moment to
        // run after the folder has arrived.
        QTest::qWait(20);
        if (c.viewerName) {
            ASSERT_TRUE(testutil::waitUntil([&] { return viewerIndex >= 0; }));
            EXPECT_EQ(form->Model()->Item(viewerIndex).name, QString(c.viewerName));
            EXPECT_EQ(form->CurrentFile, QString(c.viewerName));
        } else {
            EXPECT_EQ(viewerIndex, -1);
        }
        EXPECT_EQ(!projectOpened.isEmpty(), c.project);
        if (c.project) {
            EXPECT_EQ(projectOpened, A + "/project.kvl");
        }
        // The layout window reads the folder itself (its own tests).
        EXPECT_EQ(layoutShown, 0);
        EXPECT_EQ(folderLaidOut, c.layout ? B : QString());
        if (c.layout) {
            EXPECT_TRUE(form->MultiFolderMode());
        }
        EXPECT_EQ(updateChecks, c.updateCheck ? 1 : 0);
        // A path that does not exist is said so, whatever is shown instead.
        auto *missing = form->findChild<QMessageBox *>(QStringLiteral("msgStartPathMissing"));
        EXPECT_EQ(missing != nullptr, c.missing);
        if (missing && !c.args.isEmpty()) {
            EXPECT_TRUE(missing->text().contains(QFileInfo(c.args.last()).fileName()));
        }
        // Each form is closed before the next case, and its unique_ptr is destroyed at the end of
        // the loop body.
        form->close();
    }
}

// A first form changes the view, the preview and the thumbnail size. A second form, started with
// no argument, must bring back those settings and A as the last folder.
TEST_F(MainFormTest, StateIsKeptBetweenRuns)
{
    {
        auto form = makeForm();
        form->Start({A});
        form->show();
        WaitFor(*form, A);
        // The details view is expected to come back as liststyle pvsReport.
        form->acFileDetails->trigger();
        form->acPicturePreview->setChecked(false);
        form->tbThumbsize->setValue(200);
        form->close();
    }
    auto form = makeForm();
    form->Start({});
    form->show();
    WaitFor(*form, A);  // the last folder
    EXPECT_EQ(form->liststyle, pvsReport);
    EXPECT_FALSE(form->acPicturePreview->isChecked());
    EXPECT_EQ(form->tbThumbsize->value(), 200);
    EXPECT_EQ(app.prefs.ThumbWidth, 200);
}

TEST_F(MainFormTest, PreviewFollowsTheSelection)
{
    auto form = makeForm();
    form->show();
    Browse(*form, A);
    TFileListModel *m = form->Model();
    form->List()->FocusRow(m->IndexOfName("a2.jpg"), true);
    EXPECT_EQ(form->CurrentPath, A + "/a2.jpg");
    TPreviewView *preview = form->Preview();
    ASSERT_TRUE(testutil::waitUntil([&] { return preview->HasPicture(); }));
    EXPECT_EQ(preview->LoadedPath(), A + "/a2.jpg");
    // Focusing the folder row clears the current path and empties the preview.
    form->List()->FocusRow(m->IndexOfName("sub"), true);
    EXPECT_TRUE(form->CurrentPath.isEmpty());
    EXPECT_FALSE(preview->HasPicture());
    form->acSelectNone->trigger();
    // With nothing selected, Copy is disabled.
    EXPECT_FALSE(form->acCopy->isEnabled());
}

}  // namespace

// Create Layout reads the new pictures on a worker: the window keeps
// running its event loop meanwhile, shows the progress, and a cancel leaves
// the picture list and the marks as they were.
TEST_F(MainFormTest, CreateLayoutReadsPicturesOnAWorker)
{
    auto form = makeForm();
    form->show();
    Browse(*form, A);
    std::atomic<bool> release{false};
    std::atomic<bool> offThread{false};
    QThread *ui = QThread::currentThread();
    // The real reader is copied before readPictures is replaced, so the wrapper calls it and not
    // itself.
    const auto real = form->readPictures;
    form->readPictures = [&](const QStringList &paths, bool filesys, TPictureRecList &out,
                             const std::function<void(int)> &progress, const std::atomic<bool> *cancel) {
        // Records whether the reader runs on a thread other than the UI thread.
        offThread = QThread::currentThread() != ui;
        // Holds the read until the ticker releases it or a cancel is set; cancel is checked for
        // null before it is read.
        while (!release && !(cancel && *cancel))
            QThread::msleep(5);
        real(paths, filesys, out, progress, cancel);
    };
    // Both rounds use the same form, the cancelled one first. The cancelled round must leave
    // app.pictures empty and the two marks in place.
    for (const bool cancelIt : {true, false}) {
        SCOPED_TRACE(cancelIt ? "cancelled" : "completed");
        Mark(*form, {"a1.jpg", "a2.jpg"});
        int ticks = 0;
        bool progressShown = false;
        QTimer ticker;
        // The timer fires only while the event loop runs, so ten ticks during trigger() show the
        // loop kept running. At tick 10, about 100 ms at 10 ms intervals, the round cancels or
        // releases the reader.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++ticks;
            progressShown |= form->ProgressBar1->isVisible();
            if (ticks == 10) {
                if (cancelIt) {
                    auto *dlg = form->findChild<QProgressDialog *>(QStringLiteral("dlgFillProgress"));
                    ASSERT_NE(dlg, nullptr);
                    // The cancel is emitted on the progress dialog found by its object name, as a
                    // click on its button would.
                    emit dlg->canceled();
                } else {
                    release = true;
                }
            }
        });
        ticker.start(10);
        const int shownBefore = layoutShown;
        // The checks below read the state right after trigger() returns, so they expect the read
        // to be cancelled or finished by then.
        form->acPrintLayout->trigger();
        ticker.stop();
        EXPECT_GE(ticks, 10) << "the event loop ran while the pictures were read";
        EXPECT_TRUE(progressShown);
        EXPECT_TRUE(offThread);
        EXPECT_FALSE(form->ProgressBar1->isVisible());
        if (cancelIt) {
            EXPECT_EQ(layoutShown, shownBefore);
            EXPECT_TRUE(Filenames(app).isEmpty());
            EXPECT_EQ(form->Model()->MarkedCount(), 2) << "the marks stay";
        } else {
            EXPECT_EQ(layoutShown, shownBefore + 1);
            EXPECT_EQ(Filenames(app), (QStringList{A + "/a1.jpg", A + "/a2.jpg"}));
            EXPECT_EQ(app.pictures[0]->width, 40);
        }
    }
}

// Space inverts the mark of every selected item.
TEST_F(MainFormTest, SpaceInvertsTheMarksOfTheSelection)
{
    auto form = makeForm();
    form->show();
    Browse(*form, A);
    TFileListModel *m = form->Model();
    Mark(*form, {"a2.jpg"});
    const QList<int> rows{m->IndexOfName("a1.jpg"), m->IndexOfName("a2.jpg"), m->IndexOfName("a3.jpg")};
    form->List()->SelectRows(rows);
    form->List()->SetCurrentRow(rows.first());
    // a1, a2 and a3 are selected and only a2 is marked; Space leaves a1 and a3 marked and a2
    // unmarked.
    QTest::keyClick(form->List()->CurrentView(), Qt::Key_Space);
    EXPECT_EQ(m->MarkedPaths(), (QStringList{A + "/a1.jpg", A + "/a3.jpg"}));
    EXPECT_EQ(form->List()->SelectedRows(), rows) << "the selection stays";
}

// Small rules of the browser: the list has the focus at start, the history
// button waits for a history, incremental search gathers letters typed
// within 1.5 s, and the tree's top-level nodes stay open.
TEST_F(MainFormTest, FocusHistoryButtonSearchAndTopLevelNodes)
{
    // B then holds b1..b4, bc and c; b1.jpg is written again, and it is the first name starting
    // with b.
    for (const char *n : {"b1.jpg", "bc.jpg", "c.jpg"})
        testutil::writeSolidPicture(B, QString::fromLatin1(n), 10, 10, Qt::blue, "jpg");
    auto form = makeForm();
    form->Start({A});
    form->show();
    // The window is made active, so the check that the list has focus can succeed.
    QApplication::setActiveWindow(form.get());
    WaitFor(*form, A);
    ASSERT_TRUE(testutil::waitUntil([&] { return form->List()->CurrentView()->hasFocus(); }));

    auto *history = form->findChild<QToolButton *>(QStringLiteral("dxbHistory"));
    ASSERT_NE(history, nullptr);
    EXPECT_FALSE(history->isEnabled()) << "one folder is no history";
    Browse(*form, B);
    EXPECT_TRUE(history->isEnabled());

    QAbstractItemView *view = form->List()->CurrentView();
    auto current = [&] { return form->Model()->Item(form->List()->FocusedRow()).name; };
    // "b" finds b1.jpg. A "c" 800 ms later extends the search to "bc", which finds bc.jpg; after
    // 1700 ms the search starts over, and "c" finds c.jpg.
    QTest::keyClicks(view, QStringLiteral("b"));
    EXPECT_EQ(current(), QStringLiteral("b1.jpg"));
    QTest::qWait(800);  // longer than the usual pause, shorter than 1.5 s
    QTest::keyClicks(view, QStringLiteral("c"));
    EXPECT_EQ(current(), QStringLiteral("bc.jpg"));
    QTest::qWait(1700);
    QTest::keyClicks(view, QStringLiteral("c"));
    EXPECT_EQ(current(), QStringLiteral("c.jpg"));

    TFolderTree *tree = form->Tree();
    QTreeWidgetItem *top = tree->topLevelItem(0);
    ASSERT_TRUE(top->isExpanded());
    // The top-level node is collapsed by hand; the wait passes only once the tree opens it again.
    top->setExpanded(false);
    ASSERT_TRUE(testutil::waitUntil([&] { return top->isExpanded(); }));
}

// The tree follows folders made and deleted outside the program, and F5
// reads again folders that were opened and closed.
TEST_F(MainFormTest, TreeFollowsTheDisk)
{
    auto form = makeForm();
    form->show();
    Browse(*form, A);
    TFolderTree *tree = form->Tree();
    QTreeWidgetItem *a = tree->FindItem(A);
    ASSERT_NE(a, nullptr);
    a->setExpanded(true);
    // sub must first appear under the expanded A. The folder made and the folder removed
    // afterwards must show in the tree within 3 s.
    ASSERT_TRUE(testutil::waitUntil([&] { return tree->FindItem(A + "/sub") != nullptr; }));
    QDir().mkpath(A + "/made");
    EXPECT_TRUE(testutil::waitUntil([&] { return tree->FindItem(A + "/made") != nullptr; }, 3000));
    QDir(A + "/sub").removeRecursively();
    EXPECT_TRUE(testutil::waitUntil([&] { return tree->FindItem(A + "/sub") == nullptr; }, 3000));

    // Closed, the folder is not watched; F5 has it read again when opened.
    QTreeWidgetItem *made = tree->FindItem(A + "/made");
    made->setExpanded(true);
    QTest::qWait(200);
    made->setExpanded(false);
    // inner is created while made is collapsed, so only the refresh brings it into the tree when
    // made is opened again.
    QDir().mkpath(A + "/made/inner");
    form->acRefresh->trigger();
    // made is looked up again after the refresh instead of using the earlier pointer.
    made = tree->FindItem(A + "/made");
    ASSERT_NE(made, nullptr);
    made->setExpanded(true);
    EXPECT_TRUE(testutil::waitUntil([&] { return tree->FindItem(A + "/made/inner") != nullptr; }, 3000));
}

// A mark and the selection look different: the mark fills the cell with the
// band colour, the selection keeps the cell's ground and frames it.
TEST_F(MainFormTest, MarkAndSelectionAreToldApart)
{
    auto form = makeForm();
    form->resize(900, 600);
    form->show();
    Browse(*form, B);
    form->acThumbnails->trigger();
    form->List()->SetGroupColumn(-1);
    TFileListModel *m = form->Model();
    const int marked = m->IndexOfName("b1.jpg"), selected = m->IndexOfName("b2.jpg");
    m->SetMarked(marked, true);
    form->List()->SelectRows({selected});
    QAbstractItemView *view = form->List()->CurrentView();
    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    // Samples a point 8 px in from the top-right corner of a row's cell in one grab of the
    // viewport.
    auto ground = [&](int row) {
        const QRect r = view->visualRect(form->List()->ViewIndex(row));
        return shot.pixelColor(r.right() - 8, r.top() + 8);
    };
    const QColor a = ground(marked), b = ground(selected);
    // The sum of the channel differences: red (255,0,0) against white (255,255,255) gives 510,
    // while the test needs more than 100.
    const int distance = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    EXPECT_GT(distance, 100) << qPrintable(a.name()) << " vs " << qPrintable(b.name());
    EXPECT_EQ(a, form->List()->ThumbDelegate()->BandColor());
    // The scheme's band colour is taken at once.
    form->List()->ThumbDelegate()->SetBandColor(QColor(0x30, 0x60, 0x30));
    QApplication::processEvents();
    // A fresh grab is taken after the change, and the same point of the marked cell must show the
    // new colour exactly.
    EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(view->visualRect(form->List()->ViewIndex(marked)).right() - 8,
                                                            view->visualRect(form->List()->ViewIndex(marked)).top() + 8),
              QColor(0x30, 0x60, 0x30));
}

// Each tool bar button shows its own picture.
TEST_F(MainFormTest, ToolBarIconsAreDistinct)
{
    auto form = makeForm();
    QList<QPair<QString, QIcon>> icons;
    // Eleven actions, plus the filter and history buttons, give 13 icons.
    for (QAction *a : {form->acPreferences, form->acList, form->acFileDetails, form->acThumbnails, form->acMarkAll,
                       form->acMarkNone, form->acMarkSelectedFiles, form->acUnmarkSelectedFiles, form->acSelectAll,
                       form->acSelectNone, form->acSelectMarkedFiles})
        icons.append({a->objectName(), a->icon()});
    icons.append({"atbFilter", form->atbFilter->icon()});
    icons.append({"dxbHistory", form->findChild<QToolButton *>(QStringLiteral("dxbHistory"))->icon()});
    QList<QImage> images;
    for (const auto &[name, icon] : icons) {
        // Every icon is drawn at 16x16 and converted to ARGB32, so images from different sources
        // compare pixel by pixel in one format.
        images.append(icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_FALSE(images.last().isNull()) << qPrintable(name);
    }
    // Each pair is compared once; 13 icons give 78 pairs.
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << qPrintable(icons[i].first) << " and " << qPrintable(icons[j].first);
}
