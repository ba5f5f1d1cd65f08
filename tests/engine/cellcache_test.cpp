// Screen cell cache: the list operations, and the reuse rules of the preview
// page renderer and of the single-cell redraw, counted in decodes.
#include "platform/picturedecode.h"
#include "render_fixture.h"
#include <stdexcept>

using namespace rendertest;

namespace {

QImage Bitmap(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::gray);
    return img;
}

class CellCacheList : public ::testing::Test {
protected:
    TPictureRec a, b, c;
    TScreenCellList list;
};

TEST_F(CellCacheList, AddFindAndOrder)
{
    list.Add(&a, QRect(0, 0, 10, 10), Bitmap(4, 4), 2);
    list.Add(&b, QRect(10, 0, 10, 10), QImage(), 4);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->AssignedPicRec, &b);  // newest first
    EXPECT_EQ(list[0]->BitmapJpgScale, 0);   // no bitmap, no scale
    EXPECT_EQ(list[1]->BitmapJpgScale, 2);
    EXPECT_FALSE(list[1]->cellparsed);

    // Find moves the entry to the front and takes the new rectangle; the
    // rectangle plays no part in the match.
    PScreenCellData e = list.Find(&a, QRect(50, 50, 10, 10));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(list.IndexOf(e), 0);
    EXPECT_EQ(e->CellRect, QRect(50, 50, 10, 10));
    EXPECT_EQ(list.Find(&c, QRect()), nullptr);
    EXPECT_EQ(list.FindAt(QPoint(55, 55)), e);
    EXPECT_EQ(list.FindAt(QPoint(200, 200)), nullptr);

    // Adding a record again replaces its older entry.
    list.Add(&a, QRect(0, 0, 20, 20), Bitmap(8, 8), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->BitmapCache.width(), 8);
    EXPECT_THROW(list.Items(2), std::out_of_range);
    EXPECT_THROW(list.Delete(-1), std::out_of_range);
}

struct StretchCase {
    const char *name;
    QRect before, after;
    bool clearedBetween;
    double factor;
};

class CellCacheStretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(CellCacheStretch, GrowsWithTheCell)
{
    const StretchCase &c = GetParam();
    TPictureRec rec;
    rec.filename = QStringLiteral("x.jpg");
    TScreenCellList list;
    PScreenCellData e = list.Add(&rec, c.before, Bitmap(10, 10), 2);
    e->BitmapStretch = 1.0;
    if (c.clearedBetween) {
        list.Clear(PreviewCacheBudget);
        ASSERT_EQ(e->CellRect, QRect());
        ASSERT_EQ(e->Width, c.before.width());
    }
    e = list.Find(&rec, c.after);
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->BitmapStretch, c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Resizes, CellCacheStretch,
    ::testing::Values(
        StretchCase{"ThirtyPercentLarger", QRect(0, 0, 100, 200), QRect(0, 0, 130, 260), true, 1.3},
        StretchCase{"LargerOfTheTwoRatios", QRect(0, 0, 100, 100), QRect(0, 0, 150, 120), true, 1.5},
        StretchCase{"Smaller", QRect(0, 0, 100, 100), QRect(0, 0, 50, 50), true, 0.5},
        StretchCase{"WithoutClearUsesLastRectangle", QRect(0, 0, 100, 100),
                    QRect(0, 0, 130, 130), false, 1.3},
        StretchCase{"SameSize", QRect(0, 0, 100, 100), QRect(5, 5, 100, 100), true, 1.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellCacheList, ClearKeepsNewestWithinBudget)
{
    a.filename = b.filename = c.filename = QStringLiteral("f.jpg");
    TPictureRec blank;
    list.Add(&a, QRect(0, 0, 10, 10), Bitmap(100, 100), 1);  // 30000 bytes
    list.Add(&b, QRect(0, 0, 10, 10), Bitmap(100, 100), 1);
    list.Add(&blank, QRect(0, 0, 10, 10), QImage(), 0);
    list.Add(&c, QRect(0, 0, 30, 20), Bitmap(100, 100), 1);
    list.HoveredCell = list[3];  // a, the oldest

    // c and b fit in 70000 bytes (60000), a would reach 90000; the blank
    // cell is dropped whatever the budget.
    list.Clear(70000);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->AssignedPicRec, &c);
    EXPECT_EQ(list[1]->AssignedPicRec, &b);
    EXPECT_EQ(list.HoveredCell, nullptr);
    // Kept entries forget their positions but remember the cell size.
    EXPECT_EQ(list[0]->CellRect, QRect());
    EXPECT_EQ(list[0]->ImageRect, QRect());
    EXPECT_EQ(list[0]->Width, 30);
    EXPECT_EQ(list[0]->Height, 20);

    // A budget reached exactly is not "below" it.
    list.Clear(30000);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CellCacheList, ClearZeroAndDeleteEmpty)
{
    a.filename = b.filename = QStringLiteral("f.jpg");
    list.Add(&a, QRect(0, 0, 10, 10), Bitmap(1, 1), 1);
    list.Add(&b, QRect(0, 0, 10, 10), QImage(), 0);
    list.Clear(0);
    EXPECT_EQ(list.Count(), 0);

    list.Add(&a, QRect(0, 0, 10, 10), Bitmap(1, 1), 1);
    list.Add(&b, QRect(0, 0, 10, 10), Bitmap(1, 1), 1);
    list.HoveredCell = list[0];
    list.DeleteFirstFor(&b);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.HoveredCell, nullptr);
    list.ReParseNeeded();
    list[0]->cellparsed = true;
    list.ReParseNeeded();
    EXPECT_FALSE(list[0]->cellparsed);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CellCacheList, DeletingPictureFromListDropsItsEntry)
{
    TPictureRecList pictures;
    PPictureRec rec = pictures.Add(QString());
    rec->filename = QStringLiteral("gone.jpg");
    list.Add(rec, QRect(0, 0, 10, 10), Bitmap(2, 2), 1);
    pictures.Delete(0, &list);
    EXPECT_EQ(list.Count(), 0);
}

// ---------------------------------------------------------------------------
// Reuse rules, counted in decodes

class CellCacheReuse : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        app.settings.Columns = 2;
        // Pictures exactly the size of their cells: shown at stretch 1.
        full = Picture("full.png", 200, 200, Qt::red);
        reduced = Picture("reduced.png", 200, 200, Qt::blue);
        Add(full);
        Add(reduced);
        src.reductionFor[reduced] = 2;  // as if from a half-size JPEG decode
    }
    QString full, reduced;
    CountingSource src;

    void PaintAt(int w, int h)
    {
        app.metrics = TPageMetrics();
        SetDevice(w * 4, h * 4, 4 * 96);
        app.metrics.scrDpi = 96;
        Preview(w, h, 96, &src);
    }
};

TEST_F(CellCacheReuse, SamePageTwiceDecodesEachPictureOnce)
{
    PaintAt(400, 200);
    PaintAt(400, 200);
    EXPECT_EQ(src.count[full], 1);
    EXPECT_EQ(src.count[reduced], 1);
    EXPECT_EQ(app.cellCache.Count(), 2);
}

TEST_F(CellCacheReuse, LargerCellRedecodesOnlyReducedPictures)
{
    PaintAt(400, 200);
    PaintAt(520, 260);  // 30 % larger: the stretch reaches 1.3
    EXPECT_EQ(src.count[full], 1);
    EXPECT_EQ(src.count[reduced], 2);
    EXPECT_EQ(app.cellCache.Count(), 2);  // the outgrown entry was replaced
    // Back at the first size the fresh decode is shown unmagnified again.
    PaintAt(400, 200);
    EXPECT_EQ(src.count[full], 1);
    EXPECT_EQ(src.count[reduced], 2);
}

TEST_F(CellCacheReuse, ReparseMeasuresCaptionsAgain)
{
    app.settings.TextCF2 = QStringLiteral("first");
    PaintAt(400, 200);
    app.settings.TextCF2 = QStringLiteral("second");
    app.cellCache.ReParseNeeded();
    PaintAt(400, 200);
    for (int i = 0; i < app.cellCache.Count(); ++i) {
        EXPECT_EQ(app.cellCache[i]->ctextcf2, QStringLiteral("second"));
        EXPECT_GT(app.cellCache[i]->cDdcf, 0);
        EXPECT_TRUE(app.cellCache[i]->cellparsed);
    }
    EXPECT_EQ(src.total(), 2);
}

TEST_F(CellCacheReuse, RedrawCellReusesOrRedecodes)
{
    PaintAt(400, 200);
    QImage page = BlankPage(400, 200, 96);
    {
        QPainter p(&page);
        DrawPage(p, page.rect(), 0, nullptr, clWhite, okPreview, app, &src);
    }
    PScreenCellData e = app.cellCache.Find(app.pictures[0], QRect(0, 0, 200, 200));
    ASSERT_NE(e, nullptr);

    // Turning a full-size picture uses the cached bitmap.
    const quint64 before = PictureDecodeCount();
    app.pictures[0]->rotateset = 1;
    EXPECT_EQ(RedrawCell(app, e, false, page, nullptr), QRect(0, 0, 200, 200));
    EXPECT_EQ(PictureDecodeCount(), before);
    EXPECT_TRUE(Near(page.pixel(100, 100), Qt::red, 10));

    // A reduced picture shown magnified beyond 1.25 wants a sharper decode:
    // without a source the cached bitmap is drawn all the same...
    PScreenCellData r = app.cellCache.Find(app.pictures[1], QRect(200, 0, 200, 200));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->BitmapJpgScale, 2);
    r->BitmapStretch = 1.5;
    QImage bg = BlankPage(400, 200, 96, Qt::green);
    RedrawCell(app, r, false, page, &bg);
    EXPECT_EQ(PictureDecodeCount(), before);
    EXPECT_EQ(r->BitmapJpgScale, 2);

    // ...a source that answers later is asked with the zoomed cell's size
    // while the stretched bitmap stays on the page...
    struct Later : TPictureSource {
        std::vector<TCellRequest> asked;
        TDecodedPicture Get(const TCellRequest &req) override
        {
            asked.push_back(req);
            return {};
        }
    } later;
    app.pictures[1]->zoomfactor = 2.0;
    page.fill(Qt::white);
    RedrawCell(app, r, false, page, &bg, &later);
    ASSERT_FALSE(later.asked.empty());
    EXPECT_EQ(later.asked.back().rec, app.pictures[1]);
    EXPECT_EQ(later.asked.back().widthHint, 400);
    EXPECT_EQ(r->BitmapJpgScale, 2);
    EXPECT_TRUE(Near(page.pixel(300, 100), Qt::blue, 10));

    // ...and one that answers at once replaces the bitmap before drawing.
    TDirectPictureSource direct;
    r->BitmapStretch = 1.5;
    RedrawCell(app, r, false, page, &bg, &direct);
    EXPECT_EQ(PictureDecodeCount(), before + 1);
    EXPECT_EQ(r->BitmapJpgScale, 1);  // a PNG decodes at full size
    EXPECT_TRUE(Near(page.pixel(300, 100), Qt::blue, 10));

    // An entry without a rectangle (kept by Clear) draws nothing.
    app.cellCache.Clear(PreviewCacheBudget);
    EXPECT_EQ(RedrawCell(app, app.cellCache[0], false, page, nullptr), QRect());
}

}  // namespace
