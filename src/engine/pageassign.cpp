/*
 * Places picture records on pages. AssignPages walks the list once, putting each record's span at
 * the first free grid position found from a free-cell cursor and marking its cells in CellTaken.
 * For fixed-size photos, PaperSaveArrangement picks one of four upright/turned block layouts,
 * AssignPagesPaperSave fills its slots in list order, and PaperSaveCellRect maps a slot back to a
 * page rectangle.
 */
#include "engine/pageassign.h"
#include <algorithm>

namespace {

// The callers keep the span inside the grid, so every cell tested exists.
bool RectTaken(const TGrid3<bool> &taken, int page, int col, int row, int ncols, int nrows)
{
    for (int c = col; c < col + ncols; ++c)
        for (int r = row; r < row + nrows; ++r)
            if (taken.Get(page, c, r))
                return true;
    return false;
}

}  // namespace

void AssignPages(TLayoutState &state, TPictureRecList &pictures)
{
    const int C = std::max(1, state.GridColumns);
    const int R = std::max(1, state.GridRows);
    const int N = pictures.Count();

    // Pages are added as pictures reach them; a layout never needs more pages
    // than it has records, but reserving all of them up front would cost
    // N x C x R positions for nothing.
    state.PageGrid.Reset(0, C, R, nullptr);
    state.CellTaken.Reset(0, C, R, false);
    state.LastPage = 0;

    // The cursor marks the first cell not yet taken; each search starts there, since no earlier
    // cell is free.
    int k = 0, e = 0, j = 0;  // free-cell cursor: page, column, row
    for (int idx = 0; idx < N; ++idx) {
        PPictureRec rec = pictures[idx];
        // Spans are kept within the grid for good; a damaged span below one
        // cell counts as one cell.
        rec->ncols = std::clamp(rec->ncols, 1, C);
        rec->nrows = std::clamp(rec->nrows, 1, R);
        const int nc = rec->ncols, nr = rec->nrows;

        // The search runs in reading order: a span too wide for the rest of the row wraps to the
        // next row, and one too tall for the page goes to the next page's first cell. For example,
        // with C = 3 and R = 2, a 2 x 1 record lands at (0, 0), a second 2 x 1 wraps to (0, 1),
        // and a following 1 x 1 fills the gap at (2, 0).
        int l = k, t = e, m = j;
        for (;;) {
            if (t + nc > C) {
                t = 0;
                ++m;
            }
            if (m + nr > R) {
                ++l;
                m = 0;
                t = 0;
            }
            state.PageGrid.EnsurePage(l);
            state.CellTaken.EnsurePage(l);
            if (!RectTaken(state.CellTaken, l, t, m, nc, nr))
                break;
            ++t;
        }

        state.PageGrid.Set(l, t, m, rec);
        for (int c = t; c < t + nc; ++c)
            for (int r = m; r < m + nr; ++r)
                state.CellTaken.Set(l, c, r, true);
        state.LastPage = std::max(state.LastPage, l);

        // The cursor moves only while another record follows, stepping over taken cells in reading
        // order and onto the next page.
        if (idx + 1 < N) {
            while (state.CellTaken.Get(k, e, j)) {
                if (++e >= C) {
                    e = 0;
                    if (++j >= R) {
                        j = 0;
                        ++k;
                    }
                }
            }
        }
    }
}

TPaperSaveLayout PaperSaveArrangement(int w, int h, int W, int H)
{
    TPaperSaveLayout best;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return best;

    const int a = W / w, b = H / h;        // upright columns and rows
    const int c = W / h, d = H / w;        // turned columns and rows
    const int e = (H % h) / w;             // turned rows below an upright block
    const int f = (H % w) / h;             // upright rows below a turned block
    const int g = (W % w) / h;             // turned columns right of an upright block
    const int i = (W % h) / w;             // upright columns right of a turned block

    // The four candidates are: upright block with turned rows below, turned block with upright
    // rows below, upright block with turned columns to the right, and turned block with upright
    // columns to the right. For w = 4, h = 6, W = 20, H = 28 they hold 23, 21, 20 and 21 photos,
    // so candidate 0 wins with 4 upright rows of 5 and 1 turned row of 3.
    const TPaperSaveLayout candidates[4] = {
        {0, b, a, e, c},
        {1, d, c, f, a},
        {2, b, a, d, g},
        {3, d, c, b, i},
    };
    qint64 bestCount = -1;
    for (const TPaperSaveLayout &cand : candidates) {
        const qint64 n = qint64(cand.Rows1) * cand.Cols1 + qint64(cand.Rows2) * cand.Cols2;
        if (n > bestCount) {  // a tie keeps the lower arrangement
            bestCount = n;
            best = cand;
        }
    }
    // A block without rows has no columns and the other way round.
    if (best.Rows1 == 0)
        best.Cols1 = 0;
    else if (best.Cols1 == 0)
        best.Rows1 = 0;
    if (best.Rows2 == 0)
        best.Cols2 = 0;
    else if (best.Cols2 == 0)
        best.Rows2 = 0;
    return best;
}

void AssignPagesPaperSave(TLayoutState &state, const TPictureRecList &pictures)
{
    const TPaperSaveLayout &ps = state.PaperSave;
    const int S1 = ps.Rows1 * ps.Cols1, S2 = ps.Rows2 * ps.Cols2;
    const int N = pictures.Count();
    state.GridRows = 2;
    state.GridColumns = std::max(S1, S2);
    state.LastPage = 0;
    // With no slots, the grid is reset with no pages and at least one column, and nothing is
    // placed.
    if (S1 + S2 <= 0) {
        state.PageGrid.Reset(0, std::max(1, state.GridColumns), 2, nullptr);
        return;
    }
    // N / (S1 + S2) + 1 pages cover every picture: 25 pictures with S1 = 20 and S2 = 3 reserve 2
    // pages.
    state.PageGrid.Reset(N / (S1 + S2) + 1, state.GridColumns, 2, nullptr);

    // Block 0 fills before block 1 on each page; with S1 = 0, every page starts at block 1. In the
    // example above, page 0 takes 23 pictures, page 1 takes the last 2, and LastPage ends at 1.
    const int firstBlock = S1 > 0 ? 0 : 1;
    int page = 0, block = firstBlock, slot = 0;
    for (int idx = 0; idx < N; ++idx) {
        state.PageGrid.Set(page, slot, block, pictures[idx]);
        state.LastPage = page;
        if (++slot >= (block == 0 ? S1 : S2)) {
            slot = 0;
            if (block == 0 && S2 > 0) {
                block = 1;
            } else {
                block = firstBlock;
                ++page;
            }
        }
    }
}

QRect PaperSaveCellRect(const QRect &T, int w, int h, int slot, int block,
                        const TPaperSaveLayout &ps)
{
    const int cols = block == 0 ? ps.Cols1 : ps.Cols2;
    const int rows = block == 0 ? ps.Rows1 : ps.Rows2;
    if (cols <= 0 || slot < 0 || slot >= cols * rows || (block != 0 && block != 1))
        return QRect();
    const int W = T.width(), H = T.height();
    // Slots run row by row: q is the row and p the column inside the block.
    const int q = slot / cols, p = slot % cols;
    // Leftover room is split into count + 1 equal gaps, before, between and after: W = 26, w = 4,
    // Cols1 = 5 gives a gap of 6 / 6 = 1, so column 2 starts at 1 + 2 x 5 = 11.
    auto gap = [](qint64 room, int count) { return RoundHalfEven(double(room) / (count + 1)); };

    int left = 0, top = 0, width = w, height = h;  // upright unless turned below
    switch (ps.Arrangement) {
    // In arrangements 0 and 1, the vertical gap is shared by the two stacked blocks and the
    // horizontal gap is per block; case 2 and the default case swap these roles. Turned photos
    // swap width and height.
    case 0: {
        const int gy = gap(qint64(H) - qint64(h) * ps.Rows1 - qint64(w) * ps.Rows2,
                           ps.Rows1 + ps.Rows2);
        if (block == 0) {
            const int gx = gap(qint64(W) - qint64(w) * ps.Cols1, ps.Cols1);
            top = gy + q * (h + gy);
            left = gx + p * (w + gx);
        } else {
            const int gx = gap(qint64(W) - qint64(h) * ps.Cols2, ps.Cols2);
            top = gy + (h + gy) * ps.Rows1 + q * (w + gy);
            left = gx + p * (h + gx);
            width = h;
            height = w;
        }
        break;
    }
    case 1: {
        const int gy = gap(qint64(H) - qint64(w) * ps.Rows1 - qint64(h) * ps.Rows2,
                           ps.Rows1 + ps.Rows2);
        if (block == 0) {
            const int gx = gap(qint64(W) - qint64(h) * ps.Cols1, ps.Cols1);
            top = gy + q * (w + gy);
            left = gx + p * (h + gx);
            width = h;
            height = w;
        } else {
            const int gx = gap(qint64(W) - qint64(w) * ps.Cols2, ps.Cols2);
            top = gy + (w + gy) * ps.Rows1 + q * (h + gy);
            left = gx + p * (w + gx);
        }
        break;
    }
    case 2: {
        const int gx = gap(qint64(W) - qint64(w) * ps.Cols1 - qint64(h) * ps.Cols2,
                           ps.Cols1 + ps.Cols2);
        if (block == 0) {
            const int gy = gap(qint64(H) - qint64(h) * ps.Rows1, ps.Rows1);
            top = gy + q * (h + gy);
            left = gx + p * (w + gx);
        } else {
            const int gy = gap(qint64(H) - qint64(w) * ps.Rows2, ps.Rows2);
            top = gy + q * (w + gy);
            left = gx + (w + gx) * ps.Cols1 + p * (h + gx);
            width = h;
            height = w;
        }
        break;
    }
    default: {
        const int gx = gap(qint64(W) - qint64(h) * ps.Cols1 - qint64(w) * ps.Cols2,
                           ps.Cols1 + ps.Cols2);
        if (block == 0) {
            const int gy = gap(qint64(H) - qint64(w) * ps.Rows1, ps.Rows1);
            top = gy + q * (w + gy);
            left = gx + p * (h + gx);
            width = h;
            height = w;
        } else {
            const int gy = gap(qint64(H) - qint64(h) * ps.Rows2, ps.Rows2);
            top = gy + q * (h + gy);
            left = gx + (h + gx) * ps.Cols1 + p * (w + gx);
        }
        break;
    }
    }
    return QRect(T.x() + left, T.y() + top, width, height);
}
