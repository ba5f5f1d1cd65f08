// The file list's navigation and file actions in the main window, against
// real temporary folders: Back, Next, Up and Backspace with the folder left
// selected, keys and double clicks by item kind, context menus, rename in
// place, cut and paste through the clipboard, and outside changes.
#include "browser/filelistactions.h"
#include "browser/filelistmodel.h"
#include "browser/folderform.h"
#include "browser/foldertree.h"
#include "browser/propertiesdialog.h"
#include "browser/mainform.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "platform/fileclipboard.h"
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The fixture builds Photos with folders 2020 (a.jpg, b.jpg) and an empty 2021, plus top.jpg,
// album.kvl and an empty notes.txt. The main form's hooks and the actions' callbacks are replaced
// with lambdas that record what would have happened, so no viewer, message box or outside program
// ever opens.
class FileListActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        photos = tmp.path() + QStringLiteral("/Photos");
        y2020 = photos + QStringLiteral("/2020");
        y2021 = photos + QStringLiteral("/2021");
        QDir().mkpath(y2020);
        QDir().mkpath(y2021);
        for (const char *n : {"a.jpg", "b.jpg"})
            testutil::writeSolidPicture(y2020, QString::fromLatin1(n), 40, 30, Qt::red, "jpg");
        testutil::writeSolidPicture(photos, QStringLiteral("top.jpg"), 40, 30, Qt::red, "jpg");
        QFile kvl(photos + QStringLiteral("/album.kvl"));
        ASSERT_TRUE(kvl.open(QIODevice::WriteOnly));
        kvl.write("project");
        kvl.close();
        QFile txt(photos + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
        txt.close();
        QDir().mkpath(tmp.path() + QStringLiteral("/settings"));
        app.settingsPaths = TSettingsPaths::InFolder(tmp.path() + QStringLiteral("/settings"));

        form = std::make_unique<TMainForm>(app);
        form->hooks.openProject = [this](const QString &p) { projectOpened = p; };
        form->hooks.openViewer = [this](int index, bool) { viewerIndex = index; };
        // Unchecked here; the tests below act on notes.txt and album.kvl as list items.
        form->miSupportedOnly->setChecked(false);
        // The test uses the form's own TFileListActions child when there is one, and otherwise
        // builds one on the form.
        actions = form->findChild<TFileListActions *>();
        if (!actions)
            actions = new TFileListActions(*form);
        actions->showError = [this](const QString &m) { errors << m; };
        // Records the path and returns openSucceeds, so a test can decide whether a default
        // program "exists".
        actions->openWithDefaultProgram = [this](const QString &p) {
            opened << p;
            return openSucceeds;
        };
        // Confirmations default to yes. Tests that need a "no" replace this callback.
        actions->confirm = [](const QString &) { return true; };
    }

    void Browse(const QString &folder)
    {
        // BrowseTo does not finish at once. WaitFor polls until browsing has stopped and the model
        // shows the requested folder.
        form->BrowseTo(folder);
        WaitFor(folder);
    }
    void WaitFor(const QString &folder)
    {
        ASSERT_TRUE(testutil::waitUntil([&] { return !form->IsBrowsing() && form->Model()->Folder() == folder; }))
            << "shows " << qPrintable(form->Model()->Folder()) << ", expected " << qPrintable(folder);
    }
    QString Focused() const
    {
        // A row of -1 means nothing is focused and gives an empty name.
        const int r = form->List()->FocusedRow();
        return r < 0 ? QString() : form->Model()->Item(r).name;
    }
    QStringList Selected() const
    {
        QStringList out;
        for (int r : form->List()->SelectedRows())
            out << form->Model()->Item(r).name;
        return out;
    }
    // Looks each name up in the model, selects all those rows and focuses the first one, so names
    // should not be empty.
    void Select(const QStringList &names)
    {
        QList<int> rows;
        for (const QString &n : names)
            rows << form->Model()->IndexOfName(n);
        form->List()->SelectRows(rows);
        form->List()->FocusRow(rows.first(), true);
    }
    void Key(Qt::Key key)
    {
        // Keys are sent to the current view, since the list's key handling sits there.
        QTest::keyClick(form->List()->CurrentView(), key);
    }

    QTemporaryDir tmp;
    QString photos, y2020, y2021;
    TAppState app;
    std::unique_ptr<TMainForm> form;
    TFileListActions *actions = nullptr;
    QStringList errors, opened;
    QString projectOpened;
    int viewerIndex = -1;
    bool openSucceeds = true;
};

}  // namespace

TEST_F(FileListActionsTest, HistoryBackNextUpAndTheFolderLeftSelected)
{
    form->show();
    Browse(y2020);
    struct Step {
        const char *what;
        std::function<void()> act;
        QString shows;
        QString selected;  // the folder one came from, where it is an item
    } steps[] = {
        {"Up", [&] { form->acUp->trigger(); }, photos, "2020"},
        {"Back", [&] { actions->acBack->trigger(); }, y2020, ""},
        {"Next", [&] { actions->acNext->trigger(); }, photos, "2020"},
        {"double click 2021", [&] { actions->Activate(form->Model()->IndexOfName("2021"), false); }, y2021, ""},
        {"Backspace", [&] { Key(Qt::Key_Backspace); }, photos, "2021"},
    };
    // Each step waits for the folder it should show. It then expects the focused item to be the
    // folder it came from, when that folder is listed there: Up from 2020 focuses "2020". After
    // every step LastLowerLevelFolder is expected to be empty.
    for (const Step &s : steps) {
        s.act();
        WaitFor(s.shows);
        EXPECT_EQ(Focused(), s.selected) << s.what;
        EXPECT_TRUE(actions->LastLowerLevelFolder.isEmpty()) << s.what;
    }
    // Trace: start 2020; Up adds Photos; Back and Next only move within the history; the double
    // click adds 2021; Backspace adds Photos again. So Backspace adds an entry just as Up does.
    EXPECT_EQ(actions->history.Entries(), QStringList({y2020, photos, y2021, photos}));
    // Without folders shown there is nothing to select.
    form->miShowFolders->setChecked(false);
    Browse(y2020);
    form->acUp->trigger();
    WaitFor(photos);
    EXPECT_EQ(Focused(), QString());
    // The drop-down lists the folders, newest first, then "Clear".
    actions->dxpmHistory->popup(QPoint(0, 0));
    QStringList entries;
    for (QAction *a : actions->dxpmHistory->actions())
        if (!a->isSeparator())
            entries << a->text();
    actions->dxpmHistory->hide();
    EXPECT_EQ(entries.first(), photos);
    EXPECT_EQ(entries.last(), QStringLiteral("Clear"));
}

// The outcome depends on the item kind, Enter versus double click, the DoubleClickViewer
// preference and whether the default program opens. A picture with no program falls back to the
// viewer. Enter on a picture goes to the viewer even with DoubleClickViewer off.
TEST_F(FileListActionsTest, DoubleClickAndEnterByItemKind)
{
    form->show();
    Browse(photos);
    struct Case {
        const char *name;
        bool enter;
        bool dblViewer;
        bool openOk;
        const char *expect;  // "viewer", "project", "opened", "folder", "error"
    } cases[] = {
        {"album.kvl", false, false, true, "project"},
        {"top.jpg", false, true, true, "viewer"},
        {"top.jpg", false, false, true, "opened"},
        {"top.jpg", false, false, false, "viewer"},  // no program for it: the viewer
        {"notes.txt", false, true, true, "opened"},
        {"notes.txt", false, true, false, "error"},
        {"top.jpg", true, false, true, "viewer"},
        {"2020", true, false, true, "folder"},
    };
    for (const Case &c : cases) {
        // Every case starts again from Photos with cleared records, since the "folder" case leaves
        // 2020 shown.
        Browse(photos);
        viewerIndex = -1;
        projectOpened.clear();
        opened.clear();
        errors.clear();
        app.prefs.DoubleClickViewer = c.dblViewer;
        openSucceeds = c.openOk;
        Select({QString::fromLatin1(c.name)});
        if (c.enter)
            Key(Qt::Key_Return);
        else
            actions->Activate(form->Model()->IndexOfName(QString::fromLatin1(c.name)), false);
        const std::string what = std::string(c.name) + (c.enter ? " enter" : " double click");
        const QString expect = QString::fromLatin1(c.expect);
        // Each outcome is checked both ways: an expected "opened", for example, also requires that
        // no viewer, project or error was recorded.
        EXPECT_EQ(viewerIndex >= 0, expect == "viewer") << what;
        EXPECT_EQ(!projectOpened.isEmpty(), expect == "project") << what;
        EXPECT_EQ(!errors.isEmpty(), expect == "error") << what;
        if (expect == "opened") {
            EXPECT_EQ(opened, QStringList({photos + QLatin1Char('/') + QString::fromLatin1(c.name)})) << what;
        }
        if (expect == "folder") {
            WaitFor(y2020);
        }
    }
}

TEST_F(FileListActionsTest, ContextMenusByWhatIsSelected)
{
    form->show();
    Browse(photos);
    // With nothing selected, the menu is the form's filter menu, with Paste and New Folder shown.
    // Hiding folders takes away New Folder. Opening it from the filter button takes away Paste.
    form->List()->SelectRows({});
    QMenu *menu = actions->ContextMenuFor(false);
    EXPECT_EQ(menu, form->pmFilter);
    EXPECT_TRUE(actions->miPaste->isVisible());
    EXPECT_TRUE(actions->miNewFolder->isVisible());
    form->miShowFolders->setChecked(false);
    actions->ContextMenuFor(false);
    EXPECT_FALSE(actions->miNewFolder->isVisible());
    actions->ContextMenuFor(true);  // from the filter button
    EXPECT_FALSE(actions->miPaste->isVisible());
    form->miShowFolders->setChecked(true);
    // Folders are shown again and the folder is browsed again before the selection cases.
    Browse(photos);

    Select({"album.kvl"});
    EXPECT_EQ(actions->ContextMenuFor(false), actions->pmKVLFile);
    // A mixed selection gets the general file-list menu, not the one for album.kvl.
    Select({"top.jpg", "album.kvl"});
    EXPECT_EQ(actions->ContextMenuFor(false), actions->pmFileList);
    QStringList kvlTexts;
    for (QAction *a : actions->pmKVLFile->actions())
        kvlTexts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(kvlTexts, QStringList({"Open", "-", "File Menu...", "-", "Rename", "Delete", "-", "Cut", "Copy"}));
}

TEST_F(FileListActionsTest, RenameInPlaceKeepsTheItemSelected)
{
    form->show();
    Browse(y2020);
    Select({"a.jpg"});
    // F2 opens the editor with only the base name selected: "a" out of "a.jpg".
    Key(Qt::Key_F2);
    ASSERT_NE(actions->RenameEditor(), nullptr);
    EXPECT_EQ(actions->RenameEditor()->selectedText(), QStringLiteral("a"));  // the name without extension
    // Refused names leave the file as it was and say why.
    for (const char *bad : {"b.jpg", "x/y.jpg", "..", ""}) {
        errors.clear();
        EXPECT_FALSE(actions->CommitRename(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(errors.size(), 1) << bad;
    }
    EXPECT_TRUE(QFileInfo::exists(y2020 + QStringLiteral("/a.jpg")));
    actions->RenameEditor()->setText(QStringLiteral("beach.jpg"));
    // Return commits the edit. The renamed item then has to come back focused and as the only
    // selected one, and the editor has to be gone.
    QTest::keyClick(actions->RenameEditor(), Qt::Key_Return);
    ASSERT_TRUE(testutil::waitUntil([&] { return form->Model()->IndexOfName("beach.jpg") >= 0 && Focused() == "beach.jpg"; }));
    EXPECT_EQ(Selected(), QStringList({"beach.jpg"}));
    EXPECT_FALSE(QFileInfo::exists(y2020 + QStringLiteral("/a.jpg")));
    EXPECT_EQ(actions->RenameEditor(), nullptr);
}

TEST_F(FileListActionsTest, CutAndPasteMoveCopyAndPasteCopy)
{
    form->show();
    // The cut round moves a.jpg and the copy round copies b.jpg, both from 2020 into 2021. The
    // paste finishes asynchronously, and the first argument of pasteFinished is its success flag.
    for (const bool cut : {true, false}) {
        const QString name = cut ? QStringLiteral("a.jpg") : QStringLiteral("b.jpg");
        Browse(y2020);
        Select({name});
        (cut ? form->acCut : form->acCopy)->trigger();
        Browse(y2021);
        EXPECT_TRUE(form->acPaste->isEnabled());
        QSignalSpy done(actions, &TFileListActions::pasteFinished);
        form->acPaste->trigger();
        ASSERT_TRUE(done.wait(10000));
        EXPECT_TRUE(done.first().first().toBool());
        ASSERT_TRUE(testutil::waitUntil([&] { return Selected() == QStringList({name}); }));
        EXPECT_TRUE(QFileInfo::exists(y2021 + QLatin1Char('/') + name));
        // After a cut the source is gone; after a copy it stays.
        EXPECT_EQ(QFileInfo::exists(y2020 + QLatin1Char('/') + name), !cut);
    }
    // Pasting the copy again asks, and "keep both" gives a second name.
    QStringList asked;
    // The clipboard still holds b.jpg from the copy round, so pasting it into 2021 again meets the
    // existing b.jpg. KeepBoth then gives "b (2).jpg".
    actions->askConflict = [&](const QString &, const QString &existing) {
        asked << QFileInfo(existing).fileName();
        return TConflictChoice::KeepBoth;
    };
    Browse(y2021);
    QSignalSpy done(actions, &TFileListActions::pasteFinished);
    form->acPaste->trigger();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(asked, QStringList({"b.jpg"}));
    EXPECT_TRUE(QFileInfo::exists(y2021 + QStringLiteral("/b (2).jpg")));
}

TEST_F(FileListActionsTest, OutsideChangesAppearAndBurstsAreGathered)
{
    form->show();
    Browse(y2021);
    // The file is written from another thread and joined, so the list can only learn of it through
    // its watch on the folder.
    std::thread([&] { testutil::writeSolidPicture(y2021, QStringLiteral("new.jpg"), 20, 20, Qt::green, "jpg"); }).join();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(testutil::waitUntil([&] { return form->Model()->IndexOfName("new.jpg") >= 0; }, 3000));
    // One second, stretched by testutil::slowdown on slow machines, is the limit for an outside
    // change to show up.
    EXPECT_LT(t.elapsed(), 1000 * testutil::slowdown);

    const int before = actions->OutsideRereads();
    QElapsedTimer copying;
    copying.start();
    std::thread copier([&] {
        for (int i = 0; i < 1000; ++i) {
            // The names run from copy0000 to copy0999, padded to four digits, each holding 2048
            // bytes.
            QFile f(y2021 + QStringLiteral("/copy%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(2048, 'x'));
        }
    });
    // 1001 files: the 1000 copies plus new.jpg from above.
    ASSERT_TRUE(testutil::waitUntil([&] { return QDir(y2021).entryList(QDir::Files).size() >= 1001; }, 30000));
    copier.join();
    const qint64 copyMs = copying.elapsed();
    ASSERT_TRUE(testutil::waitUntil([&] { return form->Model()->Count() >= 1001; }, 5000 * testutil::slowdown));
    // The extra second lets the read that follows the burst be counted too.
    QTest::qWait(1000);
    const int rereads = actions->OutsideRereads() - before;
    std::printf("1,000 files copied in %lld ms: %d re-enumerations of the list\n", static_cast<long long>(copyMs), rereads);
    EXPECT_GE(rereads, 1);
    // A burst is read again at most once per longest wait (600 ms) while it lasts, plus
    // the read after it: a slow copy on a loaded machine may earn a few more, never one
    // per file.
    EXPECT_LE(rereads, 3 + static_cast<int>(copyMs / 600));
    EXPECT_LE(rereads, 100);
}

TEST_F(FileListActionsTest, ArrangeByKeepsTheDirectionAndTheChecksFollow)
{
    // The form is never shown in this test; only the model's order and the actions' check states
    // are compared.
    Browse(photos);
    actions->GroupBy(-1);  // one list: grouped, the groups come first
    struct Step {
        std::function<void()> act;
        int column;
        bool descending;
        QStringList files;  // the files in list order, folders stay first
    } steps[] = {
        {[&] { actions->ArrangeBy(0); }, 0, false, {"album.kvl", "notes.txt", "top.jpg"}},
        {[&] { actions->acDescending->trigger(); }, 0, true, {"top.jpg", "notes.txt", "album.kvl"}},
        {[&] { actions->arrangeActions[2]->trigger(); }, 2, true, {}},  // Type, still descending
        {[&] { actions->arrangeActions[2]->trigger(); }, 2, true, {}},  // twice keeps it
        {[&] { actions->acAscending->trigger(); }, 2, false, {}},
        {[&] { actions->acAscending->trigger(); }, 2, false, {}},  // already ascending
    };
    // After each step exactly one of the four arrange actions is checked, the direction actions
    // match the model, and row 0 is still a folder. Choosing a column keeps the current direction,
    // and triggering the active choice again changes nothing.
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(form->Model()->SortColumn(), s.column);
        EXPECT_EQ(form->Model()->SortDir(), s.descending ? TFileListModel::sdDescending : TFileListModel::sdAscending);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(actions->arrangeActions[c]->isChecked(), c == s.column) << c;
        EXPECT_EQ(actions->acDescending->isChecked(), s.descending);
        EXPECT_EQ(actions->acAscending->isChecked(), !s.descending);
        EXPECT_TRUE(form->Model()->Item(0).isDir);
        if (!s.files.isEmpty()) {
            QStringList files;
            for (int r = 0; r < form->Model()->Count(); ++r)
                if (!form->Model()->Item(r).isDir)
                    files << form->Model()->Item(r).name;
            EXPECT_EQ(files, s.files);
        }
    }
}

// Every way the folder shown is read again keeps the marks as the user left
// them, including marks made after the list of marked files was last brought
// in line (here: after a layout was made from a.jpg alone).
TEST_F(FileListActionsTest, MarksSurviveEveryReread)
{
    form->show();
    struct Trigger {
        const char *what;
        std::function<void()> run;
        QStringList marked;  // expected afterwards
    };
    // Each trigger reads the folder again in its own way. The list is how the marks are expected
    // to look afterwards, relative to that round's folder.
    const std::vector<Trigger> triggers = {
        {"Refresh", [&] { form->acRefresh->trigger(); }, {"b.jpg"}},
        {"outside change",
         [&] {
             // The lambda reads y2020 through its reference, and the loop points y2020 at the
             // round's folder, so the file lands in the folder shown.
             std::thread([&] { testutil::writeSolidPicture(y2020, QStringLiteral("new.jpg"), 20, 20, Qt::green, "jpg"); })
                 .join();
         },
         {"b.jpg"}},
        {"rename of the marked file",
         [&] {
             Select({"b.jpg"});
             ASSERT_TRUE(actions->CommitRename(QStringLiteral("renamed.jpg")));
         },
         {"renamed.jpg"}},
        {"paste",
         [&] {
             // c.jpg is written into 2021 before every round, so this paste always has a file to
             // bring in while b.jpg keeps its mark.
             PutFilesOnClipboard({y2021 + QStringLiteral("/c.jpg")}, false);
             form->acPaste->trigger();
         },
         {"b.jpg"}},
        {"new folder",
         [&] {
             // The new-folder dialog runs modally inside trigger(), so a zero-delay timer is what
             // fills in the name and accepts it. ASSERT_NE here leaves only this lambda.
             QTimer::singleShot(0, [] {
                 auto *dlg = qobject_cast<TFolderForm *>(QApplication::activeModalWidget());
                 ASSERT_NE(dlg, nullptr);
                 dlg->edFolder->setText(QStringLiteral("Sub"));
                 dlg->accept();
             });
             form->acAddNewFolder->trigger();
         },
         {"b.jpg"}},
        {"delete of another file",
         [&] {
             Select({"a.jpg"});
             // Found by object name. The fixture's confirm answers yes, so a.jpg is deleted and
             // b.jpg keeps its mark.
             form->findChild<QAction *>(QStringLiteral("acDelete"))->trigger();
         },
         {"b.jpg"}},
    };
    for (const Trigger &t : triggers) {
        SCOPED_TRACE(t.what);
        // A fresh folder each time: a.jpg was laid out, then unmarked; b.jpg
        // was marked since.
        const QString dir = tmp.path() + QStringLiteral("/marks-") + QString::number(&t - triggers.data());
        QDir().mkpath(dir);
        for (const char *n : {"a.jpg", "b.jpg"})
            testutil::writeSolidPicture(dir, QString::fromLatin1(n), 40, 30, Qt::red, "jpg");
        testutil::writeSolidPicture(y2021, QStringLiteral("c.jpg"), 40, 30, Qt::red, "jpg");
        // Redirects the triggers that use y2020 to this round's folder.
        y2020 = dir;
        Browse(dir);
        // Brings the mark list in line with a.jpg alone, as after a layout. The marks are then
        // changed in the model only, so the model and the list differ.
        app.checkmarkfilelist = {dir + QStringLiteral("/a.jpg")};
        form->ApplyMarksFromList(false);
        form->Model()->SetMarked(form->Model()->IndexOfName("a.jpg"), false);
        form->Model()->SetMarked(form->Model()->IndexOfName("b.jpg"), true);

        // folderEntered marks the reread. The wait needs both a signal and browsing to have
        // stopped.
        QSignalSpy reread(form.get(), &TMainForm::folderEntered);
        t.run();
        ASSERT_TRUE(testutil::waitUntil([&] { return !reread.isEmpty() && !form->IsBrowsing(); }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(form->Model()->MarkedPaths(), QStringList({dir + QLatin1Char('/') + t.marked.first()}));
        // Made into a layout, the fresh mark counts and the old one does not.
        form->acPrintLayoutExecute();
        ASSERT_EQ(app.pictures.Count(), 1);
        EXPECT_EQ(app.pictures[0]->filename, dir + QLatin1Char('/') + t.marked.first());
        // All marks are cleared so the next round starts without them.
        form->acMarkNone->trigger();
    }
}

// Delete asks first, naming the item or the count; Shift+Delete asks a
// stronger question and deletes for good.
TEST_F(FileListActionsTest, DeleteAsksFirstAndShiftDeleteDeletesForGood)
{
    form->show();
    QStringList asked, askedForGood;
    // Starts as "no" for both questions and is switched to "yes" later.
    bool answer = false;
    actions->confirm = [&](const QString &q) {
        asked << q;
        return answer;
    };
    actions->confirmForGood = [&](const QString &q) {
        askedForGood << q;
        return answer;
    };
    Browse(y2020);
    Select({"a.jpg"});
    // The plain Delete question names the single item, and with the answer "no" the file stays.
    Key(Qt::Key_Delete);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(y2020 + QStringLiteral("/a.jpg")));  // "No" keeps it

    auto selectBoth = [&] {
        form->List()->SelectRows({form->Model()->IndexOfName("a.jpg"), form->Model()->IndexOfName("b.jpg")});
        // Both rows are selected with a.jpg current before every Shift+Delete.
        form->List()->SetCurrentRow(form->Model()->IndexOfName("a.jpg"));
    };
    selectBoth();
    QTest::keyClick(form->List()->CurrentView(), Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(askedForGood.size(), 1);
    // With two items selected, the stronger question names the count, 2.
    EXPECT_TRUE(askedForGood.first().contains(QStringLiteral("2")));
    EXPECT_TRUE(QFileInfo::exists(y2020 + QStringLiteral("/b.jpg")));

    answer = true;
    selectBoth();
    QTest::keyClick(form->List()->CurrentView(), Qt::Key_Delete, Qt::ShiftModifier);
    // Waits until a.jpg has left the model and browsing has stopped before checking the disk.
    ASSERT_TRUE(testutil::waitUntil([&] { return form->Model()->IndexOfName("a.jpg") < 0 && !form->IsBrowsing(); }));
    EXPECT_FALSE(QFileInfo::exists(y2020 + QStringLiteral("/a.jpg")));
    EXPECT_FALSE(QFileInfo::exists(y2020 + QStringLiteral("/b.jpg")));
    // Shift+Delete asked only the stronger question; the count of plain questions is still the one
    // from the first Delete.
    EXPECT_EQ(asked.size(), 1);  // the trash was not asked about
}

// The mouse's side buttons and the keyboard's Back and Forward keys walk
// the browser's history.
TEST_F(FileListActionsTest, SideButtonsAndKeysWalkTheHistory)
{
    form->show();
    // Made the active window so the Back and Forward keys sent to the form are handled.
    QApplication::setActiveWindow(form.get());
    Browse(y2020);
    Browse(y2021);
    QWidget *over = form->List()->CurrentView()->viewport();
    const QPoint at(10, 10);
    auto press = [&](Qt::MouseButton button) {
        // A synthetic press of the side button on the list's viewport, at a fixed point inside it.
        QMouseEvent e(QEvent::MouseButtonPress, at, over->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(over, &e);
    };
    press(Qt::BackButton);
    WaitFor(y2020);
    press(Qt::ForwardButton);
    WaitFor(y2021);
    QTest::keyClick(form.get(), Qt::Key_Back);
    WaitFor(y2020);
    QTest::keyClick(form.get(), Qt::Key_Forward);
    WaitFor(y2021);
}

// "Properties" opens a dialog with the photo's facts: pixels, dates,
// camera, exposure and, when present, where it was taken.
TEST_F(FileListActionsTest, PropertiesShowThePhotosFacts)
{
    const QString pic = testutil::writeSolidPicture(y2020, QStringLiteral("exif.jpg"), 64, 48, Qt::gray, "jpg");
    {
        // The EXIF is written with exiv2 into a fresh picture. Worked values: latitude 33° 52′ 0″
        // S is 33 + 52/60 = 33.86667; longitude 151° 12′ 36″ E is 151 + 0.2 + 0.01 = 151.21;
        // FNumber 28/10 shows as F2.8.
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(pic).toStdString());
        ASSERT_TRUE(image.get());
        image->readMetadata();
        Exiv2::ExifData exif;
        exif["Exif.Image.Make"] = "Fictive";
        exif["Exif.Image.Model"] = "Fictive X100";
        exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
        exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
        exif["Exif.Photo.DateTimeOriginal"] = "2024:07:14 10:30:00";
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "S";
        Exiv2::URationalValue lat;
        lat.read("33/1 52/1 0/1");
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &lat);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
        Exiv2::URationalValue lon;
        lon.read("151/1 12/1 36/1");
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude"), &lon);
        image->setExifData(exif);
        image->writeMetadata();
    }
    form->show();
    Browse(y2020);
    // The first round uses the picture with EXIF and GPS, the second a.jpg, which has none, so its
    // camera and position fields must be empty.
    for (const bool gps : {true, false}) {
        const QString name = gps ? QStringLiteral("exif.jpg") : QStringLiteral("a.jpg");
        SCOPED_TRACE(qPrintable(name));
        Select({name});
        actions->acProperties->trigger();
        // The dialog is looked up as the form's child and deleted at the end of each round, so the
        // next lookup finds the new one.
        auto *dlg = form->findChild<TPropertiesDialog *>();
        ASSERT_NE(dlg, nullptr);
        // Polls until the dialog reports its values complete before reading any of them.
        ASSERT_TRUE(testutil::waitUntil([&] { return dlg->Complete(); }));
        EXPECT_EQ(dlg->Value("laName"), name);
        EXPECT_FALSE(dlg->Value("laSize").isEmpty());
        EXPECT_FALSE(dlg->Value("laModified").isEmpty());
        EXPECT_TRUE(dlg->Value("laPixels").startsWith(gps ? "64 × 48" : "40 × 30")) << qPrintable(dlg->Value("laPixels"));
        if (gps) {
            // Only the Model value is expected in the camera field, not Make followed by Model.
            EXPECT_EQ(dlg->Value("laCamera"), QStringLiteral("Fictive X100"));
            EXPECT_EQ(dlg->Value("laExposure"), QStringLiteral("1/250 s"));
            EXPECT_EQ(dlg->Value("laAperture"), QStringLiteral("F2.8"));
            EXPECT_EQ(dlg->Value("laIso"), QStringLiteral("400"));
            EXPECT_FALSE(dlg->Value("laTaken").isEmpty());
            EXPECT_TRUE(dlg->Value("laPosition").startsWith("33.86667° S, 151.21000° E"))
                << qPrintable(dlg->Value("laPosition"));
        } else {
            EXPECT_TRUE(dlg->Value("laCamera").isEmpty());
            EXPECT_TRUE(dlg->Value("laPosition").isEmpty());
        }
        delete dlg;
    }
}

// Files drag out as file URIs, and files dropped in from a file manager are
// copied (moved with Shift) into the folder shown, into a folder item under
// the pointer, or into a folder of the tree.
TEST_F(FileListActionsTest, DragAndDropOfFiles)
{
    form->resize(1000, 700);
    form->show();
    Browse(y2020);
    TFileListModel *m = form->Model();
    // Dragging out a.jpg and b.jpg gives their file URLs, in the order of the indexes.
    std::unique_ptr<QMimeData> out(m->mimeData({m->index(m->IndexOfName("a.jpg"), 0), m->index(m->IndexOfName("b.jpg"), 0)}));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->urls(), (QList<QUrl>{QUrl::fromLocalFile(y2020 + "/a.jpg"), QUrl::fromLocalFile(y2020 + "/b.jpg")}));

    // Sends a drag-enter and then a drop with one file URL. The action proposed must be Copy
    // without Shift and Move with Shift, and the drop must end in a successful pasteFinished.
    auto drop = [&](QWidget *viewport, const QPoint &at, const QString &file, bool shift) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(enter.dropAction(), shift ? Qt::MoveAction : Qt::CopyAction);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QSignalSpy done(actions, &TFileListActions::pasteFinished);
        QApplication::sendEvent(viewport, &dropped);
        ASSERT_TRUE(done.wait(10000));
        EXPECT_TRUE(done.first().first().toBool());
    };
    QWidget *list = form->List()->CurrentView()->viewport();
    // Five pixels in from the bottom-right corner of a list of only a few items, so the drop lands
    // on no item and goes to the folder shown.
    const QPoint empty(list->width() - 5, list->height() - 5);
    {
        SCOPED_TRACE("copy into the folder shown");
        drop(list, empty, photos + "/top.jpg", false);
        EXPECT_TRUE(QFileInfo::exists(y2020 + "/top.jpg"));
        EXPECT_TRUE(QFileInfo::exists(photos + "/top.jpg"));
        ASSERT_TRUE(testutil::waitUntil([&] { return m->IndexOfName("top.jpg") >= 0; }));
    }
    {
        SCOPED_TRACE("Shift moves");
        drop(list, empty, photos + "/notes.txt", true);
        EXPECT_TRUE(QFileInfo::exists(y2020 + "/notes.txt"));
        EXPECT_FALSE(QFileInfo::exists(photos + "/notes.txt"));
    }
    {
        SCOPED_TRACE("onto a folder item");
        Browse(photos);
        // The centre of the "2021" item's rectangle puts the drop on that folder item, so the file
        // goes into 2021.
        const QRect item = form->List()->CurrentView()->visualRect(form->List()->ViewIndex(m->IndexOfName("2021")));
        drop(form->List()->CurrentView()->viewport(), item.center(), y2020 + "/a.jpg", false);
        EXPECT_TRUE(QFileInfo::exists(y2021 + "/a.jpg"));
    }
    {
        SCOPED_TRACE("onto a folder of the tree");
        TFolderTree *tree = form->Tree();
        QTreeWidgetItem *node = tree->FindItem(y2020);
        ASSERT_NE(node, nullptr);
        // Scrolled into view first, so the node's rectangle is valid for the drop point.
        tree->scrollToItem(node);
        drop(tree->viewport(), tree->visualItemRect(node).center(), photos + "/album.kvl", false);
        EXPECT_TRUE(QFileInfo::exists(y2020 + "/album.kvl"));
    }
}

// The tree has its own menu and renames its folders in place.
TEST_F(FileListActionsTest, TreeMenuAndRenameInPlace)
{
    form->resize(1000, 700);
    form->show();
    Browse(y2020);
    TFolderTree *tree = form->Tree();
    QTreeWidgetItem *node = tree->FindItem(y2020);
    ASSERT_NE(node, nullptr);
    tree->scrollToItem(node);
    // A point outside every node gives no menu. A point on a node gives the tree menu and records
    // that node's folder in treeMenuFolder.
    EXPECT_EQ(actions->TreeMenuAt(QPoint(-5, -5)), nullptr);
    QMenu *menu = actions->TreeMenuAt(tree->visualItemRect(node).center());
    ASSERT_EQ(menu, actions->pmTree);
    EXPECT_EQ(actions->treeMenuFolder, y2020);

    // The rename action is found by object name and opens a line editor inside the tree.
    menu->findChild<QAction *>(QStringLiteral("acTreeRename"))->trigger();
    auto *editor = tree->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2020 summer"));
    QTest::keyClick(editor, Qt::Key_Return);
    const QString renamed = photos + QStringLiteral("/2020 summer");
    ASSERT_TRUE(testutil::waitUntil([&] { return QFileInfo(renamed).isDir(); }));
    // The rename keeps the same tree item, now found under the new path.
    EXPECT_EQ(tree->FindItem(renamed), node);
    WaitFor(renamed);  // the folder shown went with it
}
