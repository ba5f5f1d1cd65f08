// The viewer as the program builds it at start: the main window and the
// viewer of TWindows, a folder of pictures, and the user's ways in and
// around.
#include "app/startup.h"
#include "browser/filelistmodel.h"
#include "browser/mainform.h"
#include "browser/previewpane.h"
#include "browser/shelllist.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "viewer/fullscreenform.h"
#include "viewer/overlaypanel.h"
#include "viewer/pictureview.h"
#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

namespace {

// A folder of ten items: eight pictures and two that are none, so that
// stepping has something to skip.
class ViewerTest : public ::testing::Test {
public:
    // Builds a folder of eight solid JPEGs, p0 to p7, each 300 high and 40 px wider than the one
    // before (p0 is 400 wide, p7 is 680), plus two one-byte files that are not pictures. Settings
    // are pointed into the temporary folder before any test calls Start, so the TWindows built
    // there reads and writes them in the temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.filePath("photos");
        QDir().mkpath(folder);
        QDir().mkpath(tmp.filePath("settings"));
        for (int i = 0; i < 8; ++i)
            testutil::writeSolidPicture(folder, QStringLiteral("p%1.jpg").arg(i), 400 + 40 * i, 300,
                                        QColor::fromHsv(40 * i, 200, 200), "jpg");
        // Each file gets one byte so that it is not empty, which keeps the skipping tests about
        // the file's kind rather than its size.
        for (const char *name : {"notes.txt", "zz.kvl"}) {
            QFile f(folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        app.settingsPaths = TSettingsPaths::InFolder(tmp.filePath("settings"));
    }

    // A viewer left open by a failed assertion is closed here, and pending events are handled
    // while windows and app still exist.
    void TearDown() override
    {
        if (windows && windows->viewer->isVisible())
            windows->viewer->close();
        QCoreApplication::processEvents();
    }

    // The program's start, in `folder` or with a file as its argument.
    void Start(const QStringList &args = {})
    {
        // A fresh TWindows is built on every call, so a second Start after windows.reset() reads
        // back whatever the first instance saved.
        windows = std::make_unique<TWindows>(app);
        main().Start(args.isEmpty() ? QStringList{folder} : args);
        main().show();
        // Every test looks rows up by name, so the model must have finished listing the folder
        // first; if the listing times out, the test fails here.
        ASSERT_TRUE(testutil::waitUntil([&] { return !main().IsBrowsing() && main().Model()->Folder() == folder; }));
    }

    TMainForm &main() { return *windows->main; }
    TFullScreenForm &viewer() { return *windows->viewer; }
    TFileListModel &model() { return *main().Model(); }
    // Gives a negative row for a name the model no longer holds, which the delete test relies on.
    int row(const QString &name) { return model().IndexOfName(name); }
    QString shown() { return viewer().ImageEnView1->FileName(); }

    // Waits until the viewer shows `name` (a file of the folder).
    bool Shows(const QString &name)
    {
        // Both loading flags must be clear as well as the file name, so that the next key only
        // goes out once the picture is fully in place. Returns false if waitUntil gives up.
        return testutil::waitUntil([&] {
            return viewer().isVisible() && shown() == folder + "/" + name && !viewer().isLoadingImage &&
                   !viewer().isWaitingForBuffer;
        });
    }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Keys go to the picture view widget, where the viewer's key handling receives them,
        // rather than to the form.
        QTest::keyClick(viewer().ImageEnView1, Qt::Key(key), mods);
    }

    QTemporaryDir tmp;
    QString folder;
    TAppState app;
    // Declared last, so it is destroyed first: the windows go before the app state they were built
    // with and before tmp deletes the folder.
    std::unique_ptr<TWindows> windows;
};

// Every way into the viewer, through the objects the start-up builds.
TEST_F(ViewerTest, EveryEntryPointOpensTheViewer)
{
    // expect is a file name in the folder; slideshow says whether Timer1 must be running after the
    // entry.
    struct Case {
        const char *what;
        std::function<void(ViewerTest &)> act;
        const char *expect;
        bool slideshow;
    };
    // All cases run one after another on a single Start, so each must leave the browser as it
    // found it.
    const std::vector<Case> cases = {
        {"Viewer action", [](ViewerTest &t) { t.main().acFullscreen->trigger(); }, "p0.jpg", false},
        {"Slideshow action (F8)",
         [](ViewerTest &t) {
             t.main().List()->FocusRow(t.row("p3.jpg"), true);
             // Checks that F8 is bound to the action, since trigger() alone would not exercise the
             // key.
             EXPECT_EQ(t.main().acSlideShow->shortcut(), QKeySequence(Qt::Key_F8));
             t.main().acSlideShow->trigger();
         },
         "p3.jpg", true},
        {"Enter on a picture",
         [](ViewerTest &t) {
             t.main().List()->FocusRow(t.row("p2.jpg"), true);
             // The Return key only reaches the list if its current view has the focus.
             t.main().List()->CurrentView()->setFocus();
             QTest::keyClick(t.main().List()->CurrentView(), Qt::Key_Return);
         },
         "p2.jpg", false},
        {"double click on a picture",
         [](ViewerTest &t) {
             QAbstractItemView *v = t.main().List()->CurrentView();
             const QModelIndex i = t.main().List()->ViewIndex(t.row("p5.jpg"));
             v->scrollTo(i);
             const QPoint at = v->visualRect(i).center();
             // A single click first selects the item under the cursor, then the double click opens
             // it.
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
         },
         "p5.jpg", false},
        {"click on the preview",
         [](ViewerTest &t) {
             t.main().List()->FocusRow(t.row("p4.jpg"), true);
             QTest::mouseClick(t.main().Preview(), Qt::LeftButton);
         },
         "p4.jpg", false},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act(*this);
        ASSERT_TRUE(Shows(c.expect)) << shown().toStdString();
        EXPECT_EQ(viewer().Timer1->isActive(), c.slideshow);
        // Closing, waiting until the viewer is hidden and clearing the selection stop one case
        // from leaking into the next. A leftover selection would limit the viewer to the selected
        // items.
        viewer().close();
        ASSERT_TRUE(testutil::waitUntil([&] { return !viewer().isVisible(); }));
        main().List()->SelectRows({});
    }
}

TEST_F(ViewerTest, APictureOnTheCommandLineOpensInTheViewer)
{
    Start({folder + "/p6.jpg"});
    ASSERT_TRUE(Shows("p6.jpg"));
    // p6 is the seventh of the eight pictures; the two other files are not counted.
    EXPECT_EQ(viewer().laNumber->text(), "7 / 8");
    EXPECT_TRUE(viewer().isModal());
    // Closing on another picture leaves the browser on it.
    Key(Qt::Key_Space);
    ASSERT_TRUE(Shows("p7.jpg"));
    Key(Qt::Key_Escape);
    ASSERT_TRUE(testutil::waitUntil([&] { return !viewer().isVisible(); }));
    // After Escape the browser follows the viewer: p7 becomes the focused row and the only
    // selected one.
    ASSERT_TRUE(testutil::waitUntil([&] { return main().List()->FocusedRow() == row("p7.jpg"); }));
    EXPECT_EQ(main().List()->SelectedRows(), QList<int>{row("p7.jpg")});
}

TEST_F(ViewerTest, SteppingSkipsNonPicturesAndStaysInTheSelection)
{
    Start();
    // One item selected: every picture, wrapping, the text file and the
    // project skipped.
    main().List()->FocusRow(row("p6.jpg"), true);
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p6.jpg"));
    // From p6 Right goes to p7, wraps to p0 and then p1, never stopping on notes.txt or zz.kvl.
    // The two Left presses after it go back through p0 to p7.
    for (const char *next : {"p7.jpg", "p0.jpg", "p1.jpg"}) {
        Key(Qt::Key_Right);
        ASSERT_TRUE(Shows(next));
    }
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    ASSERT_TRUE(Shows("p7.jpg"));
    viewer().close();

    // Three selected: Next walks them only and wraps from the last.
    main().List()->SelectRows({row("p1.jpg"), row("p4.jpg"), row("p6.jpg")});
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p1.jpg"));
    EXPECT_EQ(viewer().totalViewerPictures, 3);
    for (const char *next : {"p4.jpg", "p6.jpg", "p1.jpg"}) {
        // PageDown steps like Right; after p6 it wraps to p1, the first of the selection, so the
        // counter reads 1 / 3.
        Key(Qt::Key_PageDown);
        ASSERT_TRUE(Shows(next));
    }
    EXPECT_EQ(viewer().laNumber->text(), "1 / 3");
}

TEST_F(ViewerTest, AListWithoutPicturesNeverShowsTheViewer)
{
    // Only notes.txt and zz.kvl remain, so no item can be viewed.
    for (int i = 0; i < 8; ++i)
        QFile::remove(folder + QStringLiteral("/p%1.jpg").arg(i));
    Start();
    EXPECT_FALSE(main().acFullscreen->isEnabled());
    // Calls the open method directly and past the disabled action; the 100 ms wait gives a
    // deferred show time to happen.
    viewer().OpenViewer(0, laNone);
    QTest::qWait(100);
    EXPECT_FALSE(viewer().isVisible());
}

TEST_F(ViewerTest, ZoomStopsAtItsLimits)
{
    Start();
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p0.jpg"));
    TPictureView &v = *viewer().ImageEnView1;
    struct Case {
        double from;
        int key;
        double to;
    };
    // The last step may pass the limit; beyond it nothing changes.
    for (const Case &c : {Case{390, Qt::Key_Plus, 429}, Case{429, Qt::Key_Plus, 429}, Case{11, Qt::Key_Minus, 9.9},
                          Case{9.9, Qt::Key_Minus, 9.9}, Case{100, Qt::Key_Minus, 90}}) {
        v.SetZoom(c.from);
        Key(c.key);
        EXPECT_NEAR(v.Zoom(), c.to, 1e-6) << c.from;
        // A manual zoom step turns off both fit modes.
        EXPECT_FALSE(v.ShrinkToFit() || v.StretchToFit());
    }
    Key(Qt::Key_0);
    EXPECT_NEAR(v.Zoom(), v.IdealZoom(), 1e-6);
    Key(Qt::Key_1);
    // Key 1 shows one original pixel per screen pixel; for a picture decoded at half size,
    // Reduction() is 2 and the zoom becomes 200.
    EXPECT_NEAR(v.Zoom(), 100.0 * v.Reduction(), 1e-6);
}

TEST_F(ViewerTest, TheWheelStepsOrZoomsAndCtrlAlwaysZooms)
{
    Start();
    // Set before the viewer opens, so a plain wheel turn steps pictures instead of zooming.
    app.prefs.MouseWheelZoom = false;
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p0.jpg"));
    TPictureView *v = viewer().ImageEnView1;
    auto wheel = [v](int delta, Qt::KeyboardModifiers mods) {
        // The empty pixel delta and the angle delta of (0, delta) make one notch of 120; -120
        // turns towards the user and steps forward.
        QWheelEvent e(QPointF(50, 50), v->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(v, &e);
    };
    wheel(-120, Qt::NoModifier);
    ASSERT_TRUE(Shows("p1.jpg"));
    const double z = v->Zoom();
    wheel(120, Qt::ControlModifier);
    // With Ctrl held the wheel zooms whatever the preference says; one notch up multiplies by 1.1
    // and leaves the picture unchanged.
    EXPECT_NEAR(v->Zoom(), z * 1.1, 1e-6);
    EXPECT_EQ(shown(), folder + "/p1.jpg");
}

TEST_F(ViewerTest, FourLeftTurnsComeBackAndTheNextPictureIsUpright)
{
    Start();
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p0.jpg"));
    const QSizeF upright = viewer().ImageEnView1->TurnedSize();
    // Shift+Tab turns left by 90: p0's 400 x 300 size becomes 300 x 400. Four turns come back to
    // 0, Tab turns to -90, and stepping to p1 starts it upright again.
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(viewer().viewRotation, 90);
    EXPECT_EQ(viewer().ImageEnView1->TurnedSize(), upright.transposed());
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(viewer().viewRotation, 0);
    EXPECT_EQ(viewer().ImageEnView1->Rotation(), 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(viewer().viewRotation, -90);
    Key(Qt::Key_Space);
    ASSERT_TRUE(Shows("p1.jpg"));
    EXPECT_EQ(viewer().viewRotation, 0);
    EXPECT_EQ(viewer().ImageEnView1->Rotation(), 0);
}

TEST_F(ViewerTest, ASwipeStepsOnceHoweverFarItGoes)
{
    Start();
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p0.jpg"));
    TPictureView *v = viewer().ImageEnView1;
    const int y = v->height() / 2;
    // The press starts 200 px right of the centre and is dragged 300 px left in 30 moves of 10 px,
    // all with the left button held.
    const int x0 = v->width() / 2 + 200;
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(x0, y));
    for (int dx = 10; dx <= 300; dx += 10) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x0 - dx, y), v->mapToGlobal(QPointF(x0 - dx, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(v, &move);
    }
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(x0 - 300, y));
    ASSERT_TRUE(Shows("p1.jpg"));
    // The extra wait shows that no later step follows once the swipe has ended.
    QTest::qWait(50);
    EXPECT_EQ(shown(), folder + "/p1.jpg");
}

TEST_F(ViewerTest, NextDuringASlideshowRestartsTheInterval)
{
    Start();
    main().acSlideShow->trigger();
    ASSERT_TRUE(Shows("p0.jpg"));
    ASSERT_TRUE(viewer().Timer1->isActive());
    EXPECT_TRUE(viewer().seDuration->isVisible());
    viewer().seDuration->setValue(10);
    // The duration spin box is in seconds; 10 gives an interval of 10000 ms.
    EXPECT_EQ(viewer().Timer1->interval(), 10000);
    // Without the restart, at most 8.5 s would be left.
    QTest::qWait(1500);
    Key(Qt::Key_Space);
    EXPECT_GT(viewer().Timer1->remainingTime(), 9000);
    // The slideshow's own step.
    viewer().Timer1->setInterval(300);
    ASSERT_TRUE(Shows("p2.jpg"));
    Key(Qt::Key_F8);
    EXPECT_FALSE(viewer().Timer1->isActive());
    EXPECT_TRUE(viewer().sbStart->isVisible());
}

TEST_F(ViewerTest, F12MarksTheItemInTheBrowser)
{
    Start();
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p0.jpg"));
    Key(Qt::Key_F12);
    // F12 marks p0 in the browser's model, and the tick button shows while the picture is marked.
    // On the unmarked p1 the print button is visible.
    EXPECT_TRUE(model().IsMarked(row("p0.jpg")));
    EXPECT_TRUE(viewer().sbTick->isVisible());
    Key(Qt::Key_Space);
    ASSERT_TRUE(Shows("p1.jpg"));
    EXPECT_TRUE(viewer().sbPrint->isVisible());
    // A mark set in the browser shows at once.
    model().setData(model().index(row("p1.jpg"), 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(viewer().sbTick->isVisible());
    Key(Qt::Key_F12);
    EXPECT_FALSE(model().IsMarked(row("p1.jpg")));
}

TEST_F(ViewerTest, DeleteAsksAndMovesThePictureToTheTrash)
{
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
    // With HOME in the temporary folder and XDG_DATA_HOME unset, the trash lives under
    // tmp/.local/share/Trash, where the test can look for it.
    qputenv("HOME", QFile::encodeName(tmp.path()));
    qunsetenv("XDG_DATA_HOME");
    Start();
    main().List()->FocusRow(row("p3.jpg"), true);
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p3.jpg"));
    QStringList asked;
    bool answer = false;
    // Replaces the dialog: each question is recorded, and the answer comes from the local flag.
    viewer().confirmDelete = [&](const QString &name, bool forGood) {
        asked << name + (forGood ? " for good" : "");
        return answer;
    };
    // With the answer false the file stays in place; with true it moves to the trash, the model
    // drops its row and the viewer goes on to p4.
    Key(Qt::Key_Delete);
    EXPECT_EQ(asked, QStringList{"p3.jpg"});
    EXPECT_TRUE(QFileInfo::exists(folder + "/p3.jpg"));
    answer = true;
    Key(Qt::Key_Delete);
    ASSERT_TRUE(Shows("p4.jpg"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/p3.jpg"));
    EXPECT_TRUE(QFileInfo::exists(tmp.filePath(".local/share/Trash/files/p3.jpg")));
    EXPECT_LT(row("p3.jpg"), 0);
    // Shift+Delete asks with forGood set and removes p4 without putting it in the trash.
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_TRUE(Shows("p5.jpg"));
    EXPECT_EQ(asked.last(), "p4.jpg for good");
    EXPECT_FALSE(QFileInfo::exists(folder + "/p4.jpg"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(".local/share/Trash/files/p4.jpg")));
    qputenv("HOME", oldHome);
    if (!oldData.isEmpty())
        qputenv("XDG_DATA_HOME", oldData);
}

TEST(ViewerPanels, TheCounterFitsItsLabel)
{
    struct Case {
        int position, total;
        const char *text;
    };
    // Long counters are shortened step by step: the spaces go first (1234/4000), then only the
    // position is left (12345). A position of 0 shows as a dash.
    for (const Case &c : {Case{5, 120, "5 / 120"}, Case{2, 2, "2 / 2"}, Case{1234, 4000, "1234/4000"},
                          Case{12345, 40000, "12345"}, Case{0, 8, "- / 8"}})
        EXPECT_EQ(CounterText(c.position, c.total), QString::fromLatin1(c.text));
}

TEST_F(ViewerTest, TheCounterCountsPicturesOrTheSelection)
{
    Start();
    // The text file before the pictures does not count.
    EXPECT_EQ(viewer().PictureCounterText(row("p4.jpg"), 8), "5 / 8");
    main().List()->SelectRows({row("p1.jpg"), row("p3.jpg")});
    EXPECT_EQ(viewer().PictureCounterText(row("p3.jpg"), 2), "2 / 2");
}

TEST(ViewerPanels, PositionsSnapToTheGridOfTheDensity)
{
    // Stored at 96 ppi as left 10, top 5; shown at 144 ppi (grid 8).
    EXPECT_EQ(SnapToGridAt(ScalePanelPos(10, 144, 96), 144), 16);
    // Scaled by 144/96, top 5 becomes about 7.5 and snaps to 8. At 96 ppi, 12 snaps down to 10 and
    // 13 up to 15.
    EXPECT_EQ(SnapToGridAt(ScalePanelPos(5, 144, 96), 144), 8);
    EXPECT_EQ(SnapToGridAt(12, 96), 10);
    EXPECT_EQ(SnapToGridAt(13, 96), 15);
}

TEST(ViewerPanels, FileSizesInWholeKilobytes)
{
    // German groups thousands with a dot, so 1048576 bytes are 1024 KB, shown as 1.024 KB, and
    // 1536 bytes round up to 2 KB. The C locale is set back afterwards for the other tests.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FileSizeText(1536), "2 KB");
    EXPECT_EQ(FileSizeText(1048576), "1.024 KB");
    QLocale::setDefault(QLocale::c());
}

TEST_F(ViewerTest, OnASecondScreenBrowserAndViewerFollowEachOther)
{
    Start();
    app.prefs.MultiMonitor = true;
    // Two fake monitors take the place of the real ones; the browser is moved onto the first, so
    // the viewer opens full size on the second and is not modal. The picture preview action and
    // the file name panel are switched off meanwhile.
    viewer().monitors = [] { return QList<QRect>{QRect(0, 0, 800, 600), QRect(800, 0, 1024, 768)}; };
    main().move(10, 10);
    main().List()->FocusRow(row("p1.jpg"), true);
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p1.jpg"));
    EXPECT_TRUE(viewer().SecondScreenMode);
    EXPECT_EQ(viewer().TargetMonitorRect(), QRect(800, 0, 1024, 768));
    EXPECT_EQ(viewer().geometry(), QRect(800, 0, 1024, 768));
    EXPECT_FALSE(viewer().isModal());
    EXPECT_FALSE(main().acPicturePreview->isEnabled());
    EXPECT_FALSE(viewer().paFilename->isVisible());
    // Picking in the browser shows the picture in the viewer...
    main().List()->FocusRow(row("p5.jpg"), true);
    ASSERT_TRUE(Shows("p5.jpg"));
    // ... and stepping in the viewer moves the browser's selection.
    Key(Qt::Key_Space);
    ASSERT_TRUE(Shows("p6.jpg"));
    EXPECT_EQ(main().List()->FocusedRow(), row("p6.jpg"));
    EXPECT_EQ(main().List()->SelectedRows(), QList<int>{row("p6.jpg")});
    viewer().close();
    // Closing the viewer gives the preview action back to the browser.
    ASSERT_TRUE(testutil::waitUntil([&] { return main().acPicturePreview->isEnabled(); }));
}

TEST_F(ViewerTest, ZoomingPastTheReducedPictureSwapsInTheFullResolution)
{
    // Large enough for the screen to be covered at a quarter.
    testutil::writeSolidPicture(folder, "big.jpg", 3600, 2700, QColor(90, 140, 60), "jpg");
    Start();
    main().List()->FocusRow(row("big.jpg"), true);
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("big.jpg"));
    TPictureView &v = *viewer().ImageEnView1;
    // Waits until the first, reduced decode is done, so that Reduction() gives its final value of
    // at least 2.
    ASSERT_TRUE(testutil::waitUntil([&] { return !viewer().Refining(); }));
    const int reduced = v.Reduction();
    ASSERT_GE(reduced, 2);
    // One original pixel per screen pixel: decoded again at full size, the
    // same picture point in the middle of the screen.
    Key(Qt::Key_1);
    const QPointF centre(v.width() / 2.0, v.height() / 2.0);
    // Taken before the full-size decode arrives, in reduced pixels, then scaled: with a reduction
    // of 4, point (450, 337) becomes (1800, 1348). After the reload the same screen centre must
    // fall within one reduction step of it.
    const QPointF before = v.PicturePointAt(centre) * reduced;
    ASSERT_TRUE(testutil::waitUntil([&] { return v.Reduction() == 1 && !viewer().LoadingFullResolution(); }));
    EXPECT_EQ(v.Picture().size(), QSize(3600, 2700));
    EXPECT_NEAR(v.Zoom(), 100, 1e-6);
    const QPointF after = v.PicturePointAt(centre);
    EXPECT_NEAR(after.x(), before.x(), reduced);
    EXPECT_NEAR(after.y(), before.y(), reduced);
}

TEST_F(ViewerTest, IdleHidesTheNavigationButtonsUnlessTheDurationIsBeingEdited)
{
    Start();
    main().acSlideShow->trigger();
    ASSERT_TRUE(Shows("p0.jpg"));
    viewer().EndSlideshow();
    ASSERT_TRUE(viewer().paControl->isVisible());
    // A 20 ms idle interval lets the test see the controls fall asleep quickly. Asleep, the
    // navigation panel is hidden and the cursor is blank, but the print panel stays.
    viewer().Timer2->setInterval(20);
    viewer().WakeControls();
    ASSERT_TRUE(testutil::waitUntil([&] { return viewer().sleepCursor; }));
    EXPECT_FALSE(viewer().paControl->isVisible());
    EXPECT_EQ(viewer().ImageEnView1->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(viewer().paPrint->isVisible());
    // A movement wakes them.
    for (const QPointF at : {QPointF(30, 40), QPointF(60, 80)}) {
        QMouseEvent move(QEvent::MouseMove, at, viewer().ImageEnView1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(viewer().ImageEnView1, &move);
    }
    EXPECT_FALSE(viewer().sleepCursor);
    EXPECT_TRUE(viewer().paControl->isVisible());
    // While the duration field has the focus they stay.
    viewer().StartSlideshow();
    viewer().activateWindow();
    viewer().seDuration->setFocus();
    ASSERT_TRUE(testutil::waitUntil([&] { return viewer().seDuration->hasFocus(); }));
    viewer().WakeControls();
    // Far longer than the 20 ms idle interval, yet the controls stay while the duration field
    // holds the focus.
    QTest::qWait(150);
    EXPECT_FALSE(viewer().sleepCursor);
    EXPECT_TRUE(viewer().paControl->isVisible());
}

TEST_F(ViewerTest, PanelSettingsSurviveARestart)
{
    Start();
    main().acFullscreen->trigger();
    ASSERT_TRUE(Shows("p0.jpg"));
    // Making the file name panel opaque enables its colour item; pickColor replaces the colour
    // dialog with a fixed answer.
    viewer().miFilenameTransparent->trigger();
    EXPECT_FALSE(viewer().paFilename->Transparent());
    EXPECT_TRUE(viewer().miFilenameColor->isEnabled());
    viewer().pickColor = [](const QColor &) { return QColor(10, 20, 30); };
    viewer().miFilenameColor->trigger();
    viewer().seDuration->setValue(7);
    viewer().ShowNavButtons1->trigger();
    EXPECT_FALSE(viewer().paControl->isVisible());
    viewer().close();
    // Destroying the windows ends the first run; the next Start reads the same settings folder.
    // The file data panel was never touched, so it keeps being transparent with its colour item
    // off.
    windows.reset();

    Start();
    EXPECT_EQ(viewer().paFilename->Color(), QColor(10, 20, 30));
    EXPECT_FALSE(viewer().paFilename->Transparent());
    EXPECT_TRUE(viewer().paFiledata->Transparent());
    EXPECT_FALSE(viewer().miFiledataColor->isEnabled());
    EXPECT_EQ(viewer().Timer1->interval(), 7000);
    EXPECT_FALSE(viewer().ShowNavButtons1->isChecked());
}

}  // namespace
