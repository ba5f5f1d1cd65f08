// Cell editing on the preview, driven through the editor's slots and
// controls: hover and the command panel, the cell menu, double clicks by page
// object, panning, the keyboard and undo; pages exported after the edits
// show what the edits asked for.
#include "common/testutil.h"
#include "engine/render_fixture.h"
#include "layout/commandpanel.h"
#include "layout/layoutform_cells.h"
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace rendertest;

namespace {

// Primary colours that differ by at least 200 in some channel, so colour checks with a tolerance
// of 40 keep each quadrant and each solid picture apart.
const QColor kRed(255, 0, 0), kGreen(0, 200, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

// A window with a paint box that shows the preview page 1:1 (96 dpi, the
// page is the whole box and its margin rectangle).
class Host : public QWidget, public TCellEditHost {
public:
    // The paint box fills the window and the margin rectangle starts as the whole box; the
    // DoubleClick cases shrink marginRect afterwards so that clicks near the edge land on a
    // margin.
    Host(TAppState &app, int w, int h) : m_app(app)
    {
        resize(w, h);
        box = new QWidget(this);
        box->setGeometry(0, 0, w, h);
        marginRect = QRect(0, 0, w, h);
    }
    TAppState &m_app;
    QWidget *box = nullptr;
    TCellEditor *editor = nullptr;
    QImage page;
    QRect marginRect;
    int pageNo = 0;
    // One counter per host callback, so a test can tell which refresh or dialog an edit asked for
    // without real dialogs; for example, a turn is expected to leave rebuilds at 0.
    int rebuilds = 0, repaints = 0, margins = 0, backgrounds = 0, modified = 0;
    bool background = false;
    // Each CellSetFileMark call is kept in order as path and flag; the remove test expects exactly
    // one entry, with the flag false.
    std::vector<std::pair<QString, bool>> marks;

    // Stands in for a full preview repaint: the layout is rebuilt, the cell cache is emptied down
    // to the preview budget, and the page is drawn into a fresh white bitmap. BeginRepaint and
    // EndRepaint bracket the work only once an editor is attached, which is why Open sets
    // host->editor before the first Paint.
    void Paint()
    {
        if (editor)
            editor->BeginRepaint();
        RebuildLayout(m_app.state, m_app.metrics, m_app.settings, m_app.pictures, pageNo);
        m_app.cellCache.Clear(PreviewCacheBudget);
        page = QImage(width(), height(), QImage::Format_RGB32);
        page.fill(Qt::white);
        // 96 dots per inch divided by 0.0254 metres per inch is about 3779.53 dots per metre,
        // which rounds to 3780, so the bitmap reports 96 dpi and page units match pixels 1:1.
        const int dpm = RoundHalfEven(96 / 0.0254);
        page.setDotsPerMeterX(dpm);
        page.setDotsPerMeterY(dpm);
        QPainter p(&page);
        DrawPage(p, marginRect, pageNo, nullptr, clWhite, okPreview, m_app);
        p.end();
        if (editor)
            editor->EndRepaint();
    }

    TAppState &CellApp() override { return m_app; }
    QWidget *CellWindow() override { return this; }
    QWidget *CellPaintBox() override { return box; }
    QWidget *CellFocusPanel() override { return box; }
    QImage &CellPageBitmap() override { return page; }
    const QImage *CellUnderlay() override { return nullptr; }
    QRect CellMarginRect() override { return marginRect; }
    bool CellPainting() override { return false; }
    // The box shows the page 1:1 from its origin, so box and bitmap coordinates coincide and both
    // conversions return their input unchanged.
    QPoint CellToBitmap(const QPoint &p) override { return p; }
    QRect CellFromBitmap(const QRect &r) override { return r; }
    void CellUpdateBox(const QRect &) override {}
    // Both refresh callbacks repaint synchronously, so the page bitmap is current as soon as an
    // edit returns; only the counters show which kind of refresh the editor requested.
    void CellRebuildAndRepaint() override
    {
        ++rebuilds;
        Paint();
    }
    void CellRepaint() override
    {
        ++repaints;
        Paint();
    }
    void DisplayCellSize() override {}
    void DisplayPictureSize() override {}
    // Tests set this so that a double click on empty page area counts as a click on a background
    // picture.
    bool CellHasBackground() override { return background; }
    void MarkPresetModified() override { ++modified; }
    void OpenMarginsDialog() override { ++margins; }
    void OpenBackgroundDialog() override { ++backgrounds; }
    void CellSetFileMark(const QString &p, bool m) override { marks.emplace_back(p, m); }
    TDirectPictureSource direct;
    // The host hands out the address of its own member, so the picture source lives exactly as
    // long as the host.
    TPictureSource *CellPictureSource() override { return &direct; }
};

class Cells : public RenderTest {
protected:
    std::unique_ptr<Host> host;
    TCellEditor *ed = nullptr;
    // The multiply stub's answer; 0 acts as a cancelled dialog, and the MultiplyCancelled case
    // then expects an unchanged list.
    int copiesAnswer = 0;
    // Every dialog callback is replaced by a stub that appends its own name here, so tests can
    // check which dialogs opened and in what order.
    std::vector<std::string> dialogs;

    // A grid of columns x rows cells of 100 x 100 pixels.
    void Open(int columns, int rows)
    {
        // Each cell is 100 pixels, so the device and window sizes follow from the grid: Open(3, 2)
        // gives a 300 x 200 box at 96 dpi.
        app.settings.Columns = columns;
        app.settings.Rows = rows;
        SetDevice(100 * columns, 100 * rows, 96);
        host = std::make_unique<Host>(app, 100 * columns, 100 * rows);
        ed = new TCellEditor(*host, host.get());
        host->editor = ed;
        // The copies stub records the picture name and returns copiesAnswer. The manual label stub
        // types "typed" into texth2 and accepts. The auto label stub records its tab index and
        // accepts.
        ed->askCopies = [this](const QString &name) {
            dialogs.push_back("multiply " + name.toStdString());
            return copiesAnswer;
        };
        ed->editManualLabels = [this](PPictureRec rec) {
            dialogs.push_back("manual");
            rec->texth2 = QStringLiteral("typed");
            return true;
        };
        ed->editAutoLabels = [this](int tab) {
            dialogs.push_back("auto " + std::to_string(tab));
            return true;
        };
        ed->showInformation = [this](const QString &) { dialogs.push_back("info"); };
        host->show();
        host->activateWindow();
        // Synthetic events are only sent once the window is active, and the first Paint fills the
        // bitmap and cell cache in which hovering is expected to find cells.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        host->Paint();
    }

    // Four quadrants: red top left, green top right, blue bottom left,
    // yellow bottom right.
    QString Quadrants(const QString &name, int size)
    {
        QImage img(size, size, QImage::Format_RGB32);
        QPainter p(&img);
        // For an even size each quadrant is exactly h square; for an odd size the right and bottom
        // quadrants take the extra pixel, so 201 gives 100 and 101.
        const int h = size / 2;
        p.fillRect(0, 0, h, h, kRed);
        p.fillRect(h, 0, size - h, h, kGreen);
        p.fillRect(0, h, h, size - h, kBlue);
        p.fillRect(h, h, size - h, size - h, kYellow);
        p.end();
        return Save(img, name);
    }

    void Mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::NoButton,
               Qt::MouseButtons buttons = Qt::NoButton)
    {
        // sendEvent delivers the event synchronously to the paint box, so the editor has handled
        // it before the next test line runs.
        QMouseEvent e(type, pos, host->box->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(host->box, &e);
    }
    void Move(QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        Mouse(QEvent::MouseMove, pos, Qt::NoButton, buttons);
    }
    void Press(QPoint pos, Qt::MouseButton b = Qt::LeftButton)
    {
        // A press reports its button both as the cause and as held; Release reports the left
        // button as the cause and none held.
        Mouse(QEvent::MouseButtonPress, pos, b, b);
    }
    void Release(QPoint pos) { Mouse(QEvent::MouseButtonRelease, pos, Qt::LeftButton); }
    void Key(int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(host->box, &e);
    }

    // Each picture appears as its base name, or "_" for a blank cell, plus "CxR" only when it
    // spans more than one cell, then a space; "A B2x2 C " therefore means B covers two by two.
    std::string Names()
    {
        std::string s;
        for (int i = 0; i < app.pictures.Count(); ++i) {
            const PPictureRec r = app.pictures[i];
            s += r->isBlank() ? "_" : QFileInfo(r->filename).baseName().toStdString();
            if (r->ncols != 1 || r->nrows != 1)
                s += std::to_string(r->ncols) + "x" + std::to_string(r->nrows);
            s += ' ';
        }
        return s;
    }

    // The current page as the image output draws it.
    QImage Export()
    {
        // Rebuild runs first so that edits made since the last preview paint reach the layout;
        // page 0 is then drawn at the window size in image-output mode rather than preview mode.
        Rebuild();
        QImage img = BlankPage(host->width(), host->height(), 96);
        QPainter p(&img);
        DrawPage(p, img.rect(), 0, nullptr, clWhite, okImage, app);
        return img;
    }
};

TEST_F(Cells, CommandPanelAppearsAfterThePauseAndGoesWithTheCell)
{
    Add(Picture("A.png", 100, 100, kRed));
    Add(Picture("B.png", 100, 100, kGreen));
    Open(2, 1);
    PPictureRec a = app.pictures[0];
    a->zoomfactor = 1.5;

    Move({50, 50});
    // Hovering is expected to set the hovered cell and show the outline at once, but only to start
    // the command timer; the panel follows after the pause, polled for up to 2 seconds.
    ASSERT_NE(app.cellCache.HoveredCell, nullptr);
    EXPECT_EQ(app.cellCache.HoveredCell->AssignedPicRec, a);
    EXPECT_TRUE(host->findChild<TCellOutline *>("hoverOutline")->isVisible());
    EXPECT_FALSE(ed->paCommand->isVisible());
    EXPECT_TRUE(ed->tmCommand->isActive());

    ASSERT_TRUE(testutil::waitUntil([&] { return ed->paCommand->isVisible(); }, 2000));
    // Centred under the cell would start at x -48: it is kept inside the box.
    EXPECT_EQ(ed->paCommand->geometry(), QRect(0, 100 - 24 - 3, 197, 24));
    EXPECT_FALSE(ed->paCommand->sbMoveBack->isEnabled());  // the first picture
    EXPECT_TRUE(ed->paCommand->sbMoveForth->isEnabled());
    // The slider shows the zoom factor as a percentage, so 1.5 reads as 150.
    EXPECT_EQ(ed->paCommand->tbZoomfactor->value(), 150);
    EXPECT_EQ(ed->UndoStack.count(), 0);  // showing the zoom is no edit

    // Onto the border line between the two cells: no cell, all feedback goes.
    Move({100, 50});
    EXPECT_EQ(app.cellCache.HoveredCell, nullptr);
    EXPECT_FALSE(ed->paCommand->isVisible());
    EXPECT_FALSE(host->findChild<TCellOutline *>("hoverOutline")->isVisible());

    // A repaint takes the panel away as well.
    Move({150, 50});
    ASSERT_TRUE(testutil::waitUntil([&] { return ed->paCommand->isVisible(); }, 2000));
    EXPECT_FALSE(ed->paCommand->sbMoveForth->isEnabled());  // the last picture
    // Paint empties the cell cache; the panel and the hovered cell are expected to go with it.
    host->Paint();
    EXPECT_FALSE(ed->paCommand->isVisible());
    EXPECT_EQ(app.cellCache.HoveredCell, nullptr);
}

TEST_F(Cells, BlankCellGetsNoCommandPanel)
{
    Add(Picture("A.png", 100, 100, kRed));
    // A default TPictureRec is a blank cell, inserted first so that (50, 50) falls on the blank
    // cell while A moves to the second cell.
    app.pictures.Insert(0, new TPictureRec);
    Open(2, 1);
    Move({50, 50});
    EXPECT_NE(app.cellCache.HoveredCell, nullptr);
    EXPECT_FALSE(ed->tmCommand->isActive());
}

// ---------------------------------------------------------------------------
// The cell menu: enabling, action, undo.

struct MenuCase {
    const char *name;
    const char *item;
    // With an answer of 2, two extra copies appear beside B, giving "A B B B C ".
    int copies;
    // Enabled: labeling, expand, contract, expand h, expand v, contract h,
    // contract v, multiply, insert blank, remove.
    std::string enabled;
    // Names() expected after the item runs; when it equals the list from before, the test expects
    // undo to stay disabled.
    std::string listAfter;
};

class CellMenuItems : public Cells, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(CellMenuItems, ActOnTheHoveredPictureAndUndo)
{
    const MenuCase &c = GetParam();
    Add(Picture("A.png", 100, 100, kRed));
    Add(Picture("B.png", 100, 100, kGreen));
    Add(Picture("C.png", 100, 100, kBlue));
    copiesAnswer = c.copies;
    Open(3, 2);
    const std::string before = Names();

    // In a 3 x 2 grid of 100-pixel cells, (150, 50) is the second cell of the top row, which holds
    // B.
    Press({150, 50}, Qt::RightButton);  // B
    EXPECT_TRUE(ed->PopupMenu1->isVisible());
    ed->PopupMenu1->hide();
    std::string enabled;
    for (QAction *a : {ed->PictureLabeling1, ed->Enlarge1, ed->Reduce1, ed->Enlargehorizontal1,
                       ed->Enlargevertical1, ed->Reducehorizontal1, ed->Reducevertical1,
                       ed->Multiply1, ed->Insertblankcell1, ed->Remove1})
        enabled += a->isEnabled() ? '1' : '0';
    EXPECT_EQ(enabled, c.enabled);

    // Items are looked up by object name, so each case must give the editor's object name for its
    // action.
    QAction *item = ed->PopupMenu1->findChild<QAction *>(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(Names(), c.listAfter);
    if (c.listAfter == before) {
        EXPECT_FALSE(ed->acUndo->isEnabled());
        return;
    }
    // Every item that changes the list is expected to cause exactly one full rebuild and to be
    // undone and redone as a single step.
    EXPECT_EQ(host->rebuilds, 1);
    ASSERT_TRUE(ed->acUndo->isEnabled());
    ed->acUndo->trigger();
    EXPECT_EQ(Names(), before);
    ed->acRedo->trigger();
    EXPECT_EQ(Names(), c.listAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Items, CellMenuItems,
    ::testing::Values(
        MenuCase{"Expand", "Enlarge1", 0, "1101100111", "A B2x2 C "},
        MenuCase{"ExpandHorizontally", "Enlargehorizontal1", 0, "1101100111", "A B2x1 C "},
        MenuCase{"ExpandVertically", "Enlargevertical1", 0, "1101100111", "A B1x2 C "},
        MenuCase{"Multiply", "Multiply1", 2, "1101100111", "A B B B C "},
        MenuCase{"MultiplyCancelled", "Multiply1", 0, "1101100111", "A B C "},
        MenuCase{"InsertBlank", "Insertblankcell1", 0, "1101100111", "A _ B C "},
        MenuCase{"Remove", "Remove1", 0, "1101100111", "A C "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Cells, ContractItemsFollowTheSpanAndRemoveUnmarksTheFile)
{
    // A already spans all three columns, so it cannot grow wider but can still grow as a whole and
    // shrink; being one row high, it cannot shrink vertically.
    Add(Picture("A.png", 100, 100, kRed))->ncols = 3;
    Open(3, 2);
    // The source path is marked in the checked-file list first, so that removing the picture can
    // be seen to unmark it through the host.
    app.checkmarkfilelist = {app.pictures[0]->sourcefilepath};
    Press({150, 50}, Qt::RightButton);
    ed->PopupMenu1->hide();
    EXPECT_FALSE(ed->Enlargehorizontal1->isEnabled());
    EXPECT_TRUE(ed->Enlarge1->isEnabled());
    EXPECT_TRUE(ed->Reduce1->isEnabled());
    EXPECT_TRUE(ed->Reducehorizontal1->isEnabled());
    EXPECT_FALSE(ed->Reducevertical1->isEnabled());
    ed->Reduce1->trigger();
    // Contracting takes away one column; the row count is already 1, so 3x1 becomes 2x1.
    EXPECT_EQ(Names(), "A2x1 ");

    // After contracting, A still covers (50, 50), so the right press there selects it again.
    Press({50, 50}, Qt::RightButton);
    ed->PopupMenu1->hide();
    ed->Remove1->trigger();
    EXPECT_EQ(Names(), "");
    EXPECT_TRUE(app.checkmarkfilelist.isEmpty());
    ASSERT_EQ(host->marks.size(), 1u);
    EXPECT_FALSE(host->marks[0].second);
}

// ---------------------------------------------------------------------------
// Double click by page object.

struct DoubleCase {
    const char *name;
    TPageMode mode;
    QPoint at;
    bool onCell;       // the cell cache keeps its cells
    bool background;   // a background picture is drawn
    std::string want;  // dialog or host counter expected
};

class DoubleClick : public Cells, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleClick, OpensTheDialogOfThePageObject)
{
    const DoubleCase &c = GetParam();
    Add(Picture("A.png", 100, 100, kRed));
    app.settings.PageMode = c.mode;
    Open(2, 2);
    host->background = c.background;
    // Margins 20 pixels wide, a header band above y 40 and a footer band
    // below y 160, a logo in rows 60..80.
    host->marginRect = QRect(20, 20, 160, 160);
    app.metrics.screenHeaderY = 40;
    app.metrics.screenFooterY = 160;
    app.metrics.screenLogoRect = QRect(150, 60, 20, 20);
    // With the cell cache emptied, no cell is found under the click, so points inside the page
    // fall through to the margins, bands, logo or background.
    if (!c.onCell)
        app.cellCache.Clear(0);
    Mouse(QEvent::MouseButtonDblClick, c.at, Qt::LeftButton, Qt::LeftButton);

    // Dialog names and host counters are joined into one string, so "" means nothing opened and
    // two openings would show up concatenated.
    std::string got;
    for (const std::string &d : dialogs)
        got += d;
    if (host->margins)
        got += "margins";
    if (host->backgrounds)
        got += "background";
    EXPECT_EQ(got, c.want);
    // The stub typed "typed"; undo bringing back the empty label shows that the dialog's edit went
    // onto the undo stack.
    if (c.want == "manual") {
        EXPECT_EQ(app.pictures[0]->texth2, "typed");
        ed->acUndo->trigger();
        EXPECT_EQ(app.pictures[0]->texth2, "");
    }
    // Header and footer open the automatic label dialog on tab 0 or 1, and accepting it is
    // expected to mark the preset as modified exactly once.
    if (c.want.rfind("auto", 0) == 0) {
        EXPECT_EQ(host->modified, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Objects, DoubleClick,
    ::testing::Values(
        DoubleCase{"CellLabels", pmColumnsRows, {50, 50}, true, false, "manual"},
        DoubleCase{"CellInSimplePage", pmFullsize, {50, 50}, true, false, ""},
        DoubleCase{"Margin", pmColumnsRows, {10, 100}, false, false, "margins"},
        DoubleCase{"MarginInFixedSize", pmDimension, {100, 190}, false, false, "margins"},
        DoubleCase{"Header", pmColumnsRows, {100, 30}, false, false, "auto 0"},
        DoubleCase{"HeaderInSimplePage", pmFullsize, {100, 30}, false, false, ""},
        DoubleCase{"Footer", pmColumnsRows, {100, 170}, false, false, "auto 1"},
        DoubleCase{"Logo", pmColumnsRows, {30, 70}, false, false, "background"},
        DoubleCase{"BackgroundPicture", pmColumnsRows, {100, 100}, false, true, "background"},
        DoubleCase{"PlainBackground", pmColumnsRows, {100, 100}, false, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Zoom and pan, and what the exported page shows afterwards.

TEST_F(Cells, ZoomAndPanShowTheExpectedQuarterOnTheExportedPage)
{
    Add(Quadrants("Q.png", 200));
    Add(Picture("B.png", 100, 100, kGreen));
    Open(2, 1);
    PPictureRec q = app.pictures[0];

    Move({50, 50});
    ASSERT_TRUE(testutil::waitUntil([&] { return ed->paCommand->isVisible(); }, 2000));
    // The slider writes the zoom straight into the picture record as a factor: 200 becomes 2.0.
    ed->paCommand->tbZoomfactor->setValue(200);
    EXPECT_DOUBLE_EQ(q->zoomfactor, 2.0);
    PScreenCellData cell = app.cellCache.HoveredCell;
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->BitmapMaxHPan, 25.0);
    EXPECT_DOUBLE_EQ(cell->BitmapMaxVPan, 25.0);
    // The key is compared after the drag to check that panning reused the cell's existing bitmap.
    const qint64 bitmapKey = cell->BitmapCache.cacheKey();

    // Drag far down and right: the window moves to the top-left quarter and
    // stops at the pan limits.
    Press({50, 50});
    // Six steps of 40 pixels move 240 pixels diagonally, far past the limit, so both pans clamp at
    // -25. A drag right and down moves the window towards the top-left, which is why the pans are
    // negative.
    for (int step = 1; step <= 6; ++step)
        Move({50 + 40 * step, 50 + 40 * step}, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(q->panHorizontal, -25.0);
    EXPECT_DOUBLE_EQ(q->panVertical, -25.0);
    EXPECT_EQ(cell->BitmapCache.cacheKey(), bitmapKey);  // drawn from the cache
    Move({10, 10}, Qt::LeftButton);                       // back a little
    EXPECT_GT(q->panHorizontal, -25.0);
    Move({300, 300}, Qt::LeftButton);
    Release({300, 300});
    EXPECT_DOUBLE_EQ(q->panHorizontal, -25.0);
    EXPECT_EQ(ed->UndoStack.count(), 2);  // the zoom and the whole drag

    // The preview cell and the exported cell show the red quarter only.
    for (const QImage &img : {host->page, Export()}) {
        EXPECT_EQ(BoundsOf(img, kRed, 40, QRect(0, 0, 100, 100)), QRect(0, 0, 100, 100));
        EXPECT_EQ(CountOf(img, kGreen, QRect(0, 0, 100, 100), 40), 0);
        EXPECT_EQ(CountOf(img, kBlue, QRect(0, 0, 100, 100), 40), 0);
        EXPECT_EQ(CountOf(img, kYellow, QRect(0, 0, 100, 100), 40), 0);
    }

    ed->acUndo->trigger();  // the drag
    // Compared exactly, because undo is expected to restore the stored value of 0.
    EXPECT_EQ(q->panHorizontal, 0.0);
    EXPECT_DOUBLE_EQ(q->zoomfactor, 2.0);
    const QImage centred = Export();  // the middle of the picture: all four colours
    // At zoom 2 with no pan, the cell shows the middle half of the picture, so each colour fills a
    // 50 x 50 quarter of the cell: 2500 pixels.
    for (const QColor &col : {kRed, kGreen, kBlue, kYellow})
        EXPECT_EQ(CountOf(centred, col, QRect(0, 0, 100, 100), 40), 2500);
}

// A picture that cannot be panned is dragged instead: dropped on its own
// cell nothing happens; dropped beside every cell the user learns what
// works; either way the order stays.
TEST_F(Cells, DragOfAPictureThatCannotPanMovesOrExplains)
{
    Add(Picture("A.png", 100, 100, kRed));
    Open(1, 1);
    Move({50, 50});
    Press({50, 50});
    // A 20-pixel move with the button held is expected to start a drag, because this picture has
    // nothing to pan.
    Move({70, 70}, Qt::LeftButton);
    EXPECT_TRUE(ed->Dragging());
    Move({95, 95}, Qt::LeftButton);
    Release({95, 95});
    EXPECT_FALSE(ed->Dragging());
    EXPECT_TRUE(dialogs.empty());

    Press({50, 50});
    Move({70, 70}, Qt::LeftButton);
    // (-30, -30) lies outside the box, where there is no cell, so the drop calls the information
    // stub instead of moving anything.
    Move({-30, -30}, Qt::LeftButton);
    Release({-30, -30});
    EXPECT_EQ(dialogs, std::vector<std::string>{"info"});
    // Neither drop is expected to add an undo entry.
    EXPECT_EQ(ed->UndoStack.count(), 0);
}

TEST_F(Cells, ExpandedCellCoversTwoByTwoOnTheExportedPage)
{
    Add(Picture("A.png", 100, 100, kRed));
    Add(Picture("B.png", 100, 100, kGreen));
    // In a 3 x 3 grid, A grows to 2 x 2 and B moves on to the third column of the top row, x
    // 200..300.
    Open(3, 3);
    Press({50, 50}, Qt::RightButton);
    ed->PopupMenu1->hide();
    ed->Enlarge1->trigger();
    const QImage img = Export();
    EXPECT_EQ(BoundsOf(img, kRed), QRect(0, 0, 200, 200));
    EXPECT_EQ(BoundsOf(img, kGreen), QRect(200, 0, 100, 100));
}

TEST_F(Cells, TurnButtonsRedrawOnlyTheCell)
{
    // A 100 x 50 picture fitted into a 100-pixel cell; after one quarter turn it is 50 wide and
    // 100 high, centred at x 25..75.
    Add(Picture("A.png", 100, 50, kRed));
    Open(1, 1);
    Move({50, 50});
    ASSERT_TRUE(testutil::waitUntil([&] { return ed->paCommand->isVisible(); }, 2000));
    ed->paCommand->sbRotateRight->click();
    EXPECT_EQ(app.pictures[0]->rotateset, 1);
    EXPECT_EQ(host->rebuilds, 0);
    EXPECT_EQ(BoundsOf(host->page, kRed), QRect(25, 0, 50, 100));  // turned upright
    ed->paCommand->sbRotateLeft->click();
    ed->paCommand->sbRotateLeft->click();
    // Left turns count down and wrap around: 1 to 0, then 0 to 3.
    EXPECT_EQ(app.pictures[0]->rotateset, 3);
    ed->acUndo->trigger();
    ed->acUndo->trigger();
    ed->acUndo->trigger();
    // Three undos go back past the first turn to the value before any turn, -1, not 0.
    EXPECT_EQ(app.pictures[0]->rotateset, -1);
}

// ---------------------------------------------------------------------------
// Keyboard

TEST_F(Cells, ArrowsMoveTheFocusAndTheMenuKeyOpensTheCellMenu)
{
    Add(Picture("A.png", 100, 100, kRed));
    Add(Picture("B.png", 100, 100, kGreen));
    Add(Picture("C.png", 100, 100, kBlue));
    Open(3, 1);
    auto *focus = host->findChild<TCellOutline *>("focusOutline");
    // No cell has focus until the first arrow key is pressed; Right then focuses index 0.
    EXPECT_EQ(ed->FocusIndex(), -1);
    Key(Qt::Key_Right);
    EXPECT_EQ(ed->FocusIndex(), 0);
    EXPECT_TRUE(focus->isVisible());
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);  // stays on the last cell
    EXPECT_EQ(ed->FocusIndex(), 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(ed->FocusIndex(), 1);
    // The outline sits one pixel inside the second cell's 100 x 100 rectangle, so it starts at
    // (101, 1) and is 98 wide.
    EXPECT_EQ(focus->geometry(), QRect(101, 1, 98, 98));

    // The menu key opens the cell menu for the focused cell and is expected to make it the hovered
    // cell, so the menu items act on B.
    Key(Qt::Key_Menu);
    EXPECT_TRUE(ed->PopupMenu1->isVisible());
    ed->PopupMenu1->hide();
    ASSERT_NE(app.cellCache.HoveredCell, nullptr);
    EXPECT_EQ(app.cellCache.HoveredCell->AssignedPicRec, app.pictures[1]);
    ed->Insertblankcell1->trigger();
    EXPECT_EQ(Names(), "A _ B C ");
    // After the repaint the focus rectangle is still drawn.
    EXPECT_TRUE(focus->isVisible());
}

}  // namespace
