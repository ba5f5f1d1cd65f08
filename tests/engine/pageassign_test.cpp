/*
 * Tests of the page layout engine. AssignPages places each record of a TPictureRecList on a grid
 * of pages by columns by rows, taking each record's span into account. It leaves the result in
 * TLayoutState: PageGrid holds each record at its top-left cell, CellTaken marks every covered
 * cell, and LastPage is the zero-based index of the last page used. The paper-save tests cover
 * PaperSaveArrangement, which picks how photos of one size fill a page in two blocks,
 * AssignPagesPaperSave, which fills those slots, and PaperSaveCellRect, which gives each slot's
 * rectangle.
 */
#include "engine/pageassign.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Columns and rows one record covers, copied into its ncols and nrows.
struct Span { int ncols, nrows; };

// A list of records named "0", "1", ... with the given spans.
void Fill(TPictureRecList &list, const std::vector<Span> &spans)
{
    for (size_t i = 0; i < spans.size(); ++i) {
        PPictureRec r = list.Add(QString::number(i));
        r->ncols = spans[i].ncols;
        r->nrows = spans[i].nrows;
    }
}

// In the paper-save tests col holds the slot and row holds the block.
struct Pos { int page, col, row; };

// Where each record's top-left cell went.
std::vector<Pos> Positions(const TLayoutState &st, const TPictureRecList &list)
{
    // Starting at -1 makes a record that was never placed fail every comparison, instead of
    // passing as page 0, column 0, row 0.
    std::vector<Pos> out(size_t(list.Count()), Pos{-1, -1, -1});
    // A record found in more than one cell keeps the last one met, so the PageGrid checks below
    // matter for these positions to mean top-left.
    for (int p = 0; p < st.PageGrid.Pages(); ++p)
        for (int c = 0; c < st.PageGrid.Columns(); ++c)
            for (int r = 0; r < st.PageGrid.Rows(); ++r)
                if (PPictureRec rec = st.PageGrid.Get(p, c, r))
                    out[size_t(list.IndexOf(rec))] = Pos{p, c, r};
    return out;
}

}  // namespace

TEST(PageAssign, SpansAndTheFreeCellCursor)
{
    // Trace of the first case: A (2 x 1) fills row 0 of page 0 and B takes column 0 of row 1. C (2
    // x 2) no longer fits and opens page 1. D then goes back to the cell C skipped, page 0, column
    // 1, row 1, so the search for a free cell starts from the first free one, not after the
    // previous record.
    struct Case {
        const char *what;
        int columns, rows;
        std::vector<Span> spans;
        std::vector<Pos> expected;
        int lastPage;
    } cases[] = {
        {"A 2x1, B, C 2x2, D in a 2 x 2 grid: D fills the gap C skipped", 2, 2,
         {{2, 1}, {1, 1}, {2, 2}, {1, 1}},
         {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 1}}, 1},
        {"plain reading order, three pages", 2, 2, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
         {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}}, 1},
        {"a tall picture makes the next one go right of it", 3, 2, {{1, 2}, {1, 1}, {2, 1}},
         {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}}, 0},
        {"one full-page span per page", 2, 2, {{2, 2}, {2, 2}, {2, 2}},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 2},
        {"a span after a gap skips whole pages that cannot hold it", 2, 2,
         {{1, 1}, {2, 2}, {2, 2}, {1, 1}},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, 2},
    };
    // In the 3 x 2 case the tall first record holds column 0 of both rows, so the 2 x 1 third
    // record fits into columns 1 and 2 of row 1. In the last case each 2 x 2 record needs an empty
    // page, while the closing 1 x 1 record returns to page 0, column 1.
    for (const Case &c : cases) {
        TPictureRecList list;
        Fill(list, c.spans);
        TLayoutState st;
        st.GridColumns = c.columns;
        st.GridRows = c.rows;
        AssignPages(st, list);
        const std::vector<Pos> got = Positions(st, list);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].page, c.expected[i].page) << c.what << ", record " << i;
            EXPECT_EQ(got[i].col, c.expected[i].col) << c.what << ", record " << i;
            EXPECT_EQ(got[i].row, c.expected[i].row) << c.what << ", record " << i;
        }
        // LastPage counts from 0, so three pages give 2 and a single page gives 0.
        EXPECT_EQ(st.LastPage, c.lastPage) << c.what;
    }
}

TEST(PageAssign, CellTakenCoversEverySpan)
{
    // This is the list of the first case above: page 0 ends up filled by A, B and D, and page 1 by
    // C alone.
    TPictureRecList list;
    Fill(list, {{2, 1}, {1, 1}, {2, 2}, {1, 1}});
    TLayoutState st;
    st.GridColumns = 2;
    st.GridRows = 2;
    AssignPages(st, list);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) {
            EXPECT_TRUE(st.CellTaken.Get(0, c, r)) << c << "," << r;
            EXPECT_TRUE(st.CellTaken.Get(1, c, r)) << c << "," << r;
        }
    // Only top-left cells hold the record.
    EXPECT_EQ(st.PageGrid.Get(0, 1, 0), nullptr);
    EXPECT_EQ(st.PageGrid.Get(1, 1, 1), nullptr);
}

TEST(PageAssign, SpansAreClippedInTheRecordsAndBlanksTakeCells)
{
    TPictureRecList list;
    Fill(list, {{3, 1}, {1, 9}, {0, -2}});
    list.Add(QString());  // a blank cell
    TLayoutState st;
    st.GridColumns = 2;
    st.GridRows = 2;
    // The clipped spans are written back into the records, so a later run on a larger grid starts
    // from 2 and 2, not from 3 and 9.
    AssignPages(st, list);
    EXPECT_EQ(list[0]->ncols, 2);  // for good
    EXPECT_EQ(list[1]->nrows, 2);
    EXPECT_EQ(list[2]->ncols, 1);  // a damaged span counts as one cell
    EXPECT_EQ(list[2]->nrows, 1);
    // 0 takes row 0 of page 0, 1 (two rows high) the left column of page 1;
    // 2 and the blank fill row 1 of page 0.
    const std::vector<Pos> got = Positions(st, list);
    EXPECT_EQ(got[1].page, 1);
    EXPECT_EQ(got[2].page, 0);
    EXPECT_EQ(got[2].row, 1);
    EXPECT_EQ(got[3].page, 0);
    EXPECT_EQ(got[3].col, 1);
    EXPECT_EQ(got[3].row, 1);
    EXPECT_EQ(st.LastPage, 1);
}

TEST(PageAssign, EmptyListAndRebuildFromScratch)
{
    TPictureRecList list;
    TLayoutState st;
    st.GridColumns = 3;
    st.GridRows = 3;
    // An empty list must reset a stale LastPage to 0 rather than keep it.
    st.LastPage = 5;
    AssignPages(st, list);
    EXPECT_EQ(st.LastPage, 0);

    Fill(list, {{1, 1}, {1, 1}});
    AssignPages(st, list);
    // On a 1 x 1 grid the two records land on pages 0 and 1, and nothing from the earlier 3 x 3
    // run may remain in the grids.
    st.GridColumns = 1;
    st.GridRows = 1;
    AssignPages(st, list);
    EXPECT_EQ(st.LastPage, 1);
    EXPECT_FALSE(st.CellTaken.Get(0, 1, 0));  // nothing left of the 3 x 3 grid
    EXPECT_EQ(st.PageGrid.Get(1, 0, 0), list[1]);
}

TEST(PaperSave, Arrangement)
{
    struct Case {
        const char *what;
        int w, h, W, H;
        // Each expected layout starts with the arrangement number, followed by the two blocks' row
        // and column counts; a block that holds nothing has both counts set to 0.
        TPaperSaveLayout expected;
    } cases[] = {
        {"6 x 4 on 800 x 1050: turned pair over one upright", 600, 400, 800, 1050,
         {1, 1, 2, 1, 1}},
        {"6 x 4 on 750 x 1000: tie to 0, empty second block normalised", 600, 400, 750, 1000,
         {0, 2, 1, 0, 0}},
        {"upright photos with a turned column at the right", 150, 100, 1000, 1100,
         {2, 11, 6, 7, 1}},
        {"turned photos with an upright column at the right", 100, 150, 1000, 1100,
         {3, 11, 6, 7, 1}},
        {"a four-way tie goes to 0", 300, 500, 1100, 1000, {0, 2, 3, 0, 0}},
        {"square photos: plain grid", 100, 100, 350, 250, {0, 2, 3, 0, 0}},
        {"photo larger than the page either way", 900, 1200, 800, 1000, {0, 0, 0, 0, 0}},
        {"zero photo", 0, 400, 800, 1000, {0, 0, 0, 0, 0}},
        {"negative page", 600, 400, -5, 1000, {0, 0, 0, 0, 0}},
    };
    // For 600 x 400 on 800 x 1050, two turned photos side by side take 800 x 600 and one upright
    // photo below takes 600 x 400, which is 1000 high in all and holds 3 photos where either plain
    // grid holds 2.
    for (const Case &c : cases)
        EXPECT_EQ(PaperSaveArrangement(c.w, c.h, c.W, c.H), c.expected) << c.what;
}

TEST(PaperSave, AssignmentFillsBlocksThenPages)
{
    struct Case {
        const char *what;
        TPaperSaveLayout layout;
        int pictures;
        std::vector<Pos> expected;  // page, slot, block
        int gridColumns, lastPage;
    } cases[] = {
        {"2 + 1 per page", {1, 1, 2, 1, 1}, 4,
         {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, 2, 1},
        {"first block empty", {0, 0, 0, 1, 3}, 4,
         {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 0, 1}}, 3, 1},
        {"second block empty", {0, 1, 1, 0, 0}, 2, {{0, 0, 0}, {1, 0, 0}}, 1, 1},
        {"no pictures", {0, 2, 2, 1, 1}, 0, {}, 4, 0},
    };
    for (const Case &c : cases) {
        TPictureRecList list;
        for (int i = 0; i < c.pictures; ++i)
            list.Add(QString::number(i));
        TLayoutState st;
        st.PaperSave = c.layout;
        AssignPagesPaperSave(st, list);
        // GridRows is 2 in every case, one row per block, and GridColumns is the larger slot count
        // of the two blocks: 2 over 1 in the first case, and 4 over 1 in the last.
        EXPECT_EQ(st.GridRows, 2) << c.what;
        EXPECT_EQ(st.GridColumns, c.gridColumns) << c.what;
        EXPECT_EQ(st.LastPage, c.lastPage) << c.what;
        const std::vector<Pos> got = Positions(st, list);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].page, c.expected[i].page) << c.what << ", picture " << i;
            EXPECT_EQ(got[i].col, c.expected[i].col) << c.what << ", picture " << i;
            EXPECT_EQ(got[i].row, c.expected[i].row) << c.what << ", picture " << i;
        }
    }
}

TEST(PaperSave, SlotRectangles)
{
    // 6 x 4 on 800 x 1050 (arrangement 1): gy = round(50 / 3) = 17.
    const TPaperSaveLayout ps = PaperSaveArrangement(600, 400, 800, 1050);
    const QRect T(50, 60, 800, 1050);
    // Slot 0 lies at 60 + 17 = 77 with no side margin, because two 400-wide turned photos fill the
    // 800 width exactly.
    EXPECT_EQ(PaperSaveCellRect(T, 600, 400, 0, 0, ps), QRect(50, 77, 400, 600));
    EXPECT_EQ(PaperSaveCellRect(T, 600, 400, 1, 0, ps), QRect(450, 77, 400, 600));
    // The upright photo is centred across, at 50 + (800 - 600) / 2 = 150, and sits one gap below
    // the first block, at 77 + 600 + 17 = 694.
    EXPECT_EQ(PaperSaveCellRect(T, 600, 400, 0, 1, ps), QRect(150, 694, 600, 400));
    // Slots that do not exist.
    EXPECT_TRUE(PaperSaveCellRect(T, 600, 400, 2, 0, ps).isEmpty());
    EXPECT_TRUE(PaperSaveCellRect(T, 600, 400, -1, 1, ps).isEmpty());
    EXPECT_TRUE(PaperSaveCellRect(T, 600, 400, 0, 2, ps).isEmpty());
    // With an empty second block, even slot 0 of block 1 gives an empty rectangle.
    EXPECT_TRUE(PaperSaveCellRect(T, 600, 400, 0, 1, TPaperSaveLayout{0, 2, 1, 0, 0}).isEmpty());
}

// Whatever arrangement wins, every slot lies on the page, has the photo's
// size (upright or turned) and overlaps no other slot.
TEST(PaperSave, SlotsStayOnThePageAndApart)
{
    struct Case { int w, h, W, H; } cases[] = {
        {600, 400, 800, 1050}, {600, 400, 750, 1000}, {300, 500, 1100, 1000},
        {500, 300, 1000, 1100}, {2400, 3600, 4900, 6400}, {3600, 2400, 4900, 6400},
        {1500, 1000, 4900, 6400}, {1000, 700, 3300, 2500}, {7, 5, 31, 29},
        {150, 100, 1000, 1100}, {100, 150, 1000, 1100}, {100, 150, 1100, 1000},
    };
    for (const Case &c : cases) {
        const TPaperSaveLayout ps = PaperSaveArrangement(c.w, c.h, c.W, c.H);
        const QRect T(0, 0, c.W, c.H);
        std::vector<QRect> rects;
        for (int block = 0; block < 2; ++block) {
            const int n = block == 0 ? ps.Rows1 * ps.Cols1 : ps.Rows2 * ps.Cols2;
            for (int s = 0; s < n; ++s) {
                const QRect r = PaperSaveCellRect(T, c.w, c.h, s, block, ps);
                const QSize sz = r.size();
                EXPECT_TRUE(sz == QSize(c.w, c.h) || sz == QSize(c.h, c.w));
                EXPECT_TRUE(T.contains(r)) << c.w << "x" << c.h << " on " << c.W << "x" << c.H
                                           << " arrangement " << ps.Arrangement << " block "
                                           << block << " slot " << s;
                for (const QRect &o : rects)
                    EXPECT_FALSE(o.intersects(r)) << c.w << "x" << c.h << " on " << c.W << "x"
                                                  << c.H << " block " << block << " slot " << s;
                rects.push_back(r);
            }
        }
        // Every case fits at least one photo, so a layout with no slots cannot pass the checks
        // above.
        EXPECT_GT(rects.size(), 0u);
    }
}
