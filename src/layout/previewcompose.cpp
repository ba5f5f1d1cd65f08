/*
 * Composes a preview page from a snapshot of the application state, for drawing away from the user
 * interface thread. MakePreviewPass copies settings, picture records and the cell cache into the
 * pass's own TAppState, pointing the page grid and cache at the copies. ComposePreviewPass draws
 * an underlay and the page bitmap from that snapshot through TSnapshotSource, which answers only
 * from data the pass carries and records every other request as a miss. PassMatches tells whether
 * the live picture list still holds the same records in the same order, the condition
 * InstallPreviewPass relies on when it copies the pass's cell cache and computed geometry back
 * onto the real records.
 */
#include "layout/previewcompose.h"
#include "engine/geometry.h"
#include <QPainter>
#include <QPen>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

// Thrown out of the renderer when the pass is no longer wanted.
struct TPassGivenUp : std::exception {
};

// The worker's picture source: pictures come only from the cache copy; the
// logo from what the decoder held; anything else is a miss, answered later
// by the window's decoder.
class TSnapshotSource : public TPictureSource {
public:
    TSnapshotSource(TPreviewPass &pass, const std::function<bool()> &stale)
        : m_pass(pass), m_stale(stale)
    {
    }

    // Maps the copied record to its real one, so keys equal those the window's decoder keeps; a
    // record with no real counterpart gets an empty picture without counting as a miss.
    TDecodedPicture Get(const TCellRequest &req) override
    {
        // Checked on each picture request, so a pass no longer wanted stops at its next cell by
        // unwinding through DrawPage.
        if (m_stale && m_stale())
            throw TPassGivenUp();
        TCellRequest real = req;
        if (req.rec) {
            const auto i = m_realOf.find(req.rec);
            real.rec = i == m_realOf.end() ? nullptr : *i;
            if (!real.rec)
                return {};
        }
        const TPreviewDecodeKey key{real.rec, real.path, real.widthHint, real.heightHint,
                                    real.paperColor};
        if (!real.rec) {
            const auto it = m_pass.logos.constFind(key);
            if (it != m_pass.logos.constEnd())
                return *it;
        }
        // A known failure is answered empty without a miss, so the cell is not shown as waiting.
        if (m_pass.failed.contains(key))
            return {};
        m_missed = true;
        // The miss keeps the real record, for the window's decoder to queue.
        m_pass.misses.push_back(real);
        return {};
    }

    bool TakeMiss() { return std::exchange(m_missed, false); }

    // Must run before Get; pairs copy i with realRecords[i], which holds because MakePreviewPass
    // appends copies in the list's order.
    void Prepare()
    {
        for (size_t i = 0; i < m_pass.realRecords.size(); ++i)
            m_realOf.insert(m_pass.app->pictures.Items(int(i)), m_pass.realRecords[i]);
    }

private:
    TPreviewPass &m_pass;
    std::function<bool()> m_stale;
    QHash<const TPictureRec *, PPictureRec> m_realOf;
    bool m_missed = false;
};

// Every non-null entry is replaced by its mapped pointer; one not in the map becomes null.
template <typename T>
void RemapGrid(TGrid3<T> &grid, const QHash<const TPictureRec *, PPictureRec> &map)
{
    for (int p = 0; p < grid.Pages(); ++p)
        for (int c = 0; c < grid.Columns(); ++c)
            for (int r = 0; r < grid.Rows(); ++r)
                if (T rec = grid.Get(p, c, r))
                    grid.Set(p, c, r, map.value(rec, nullptr));
}

}  // namespace

std::unique_ptr<TPreviewPass> MakePreviewPass(const TAppState &app)
{
    auto pass = std::make_unique<TPreviewPass>();
    pass->app = std::make_unique<TAppState>();
    TAppState &to = *pass->app;
    to.settings = app.settings;
    to.output = app.output;
    to.currentdir = app.currentdir;
    to.browserFolder = app.browserFolder;
    to.metrics = app.metrics;
    to.state = app.state;
    pass->realRecords.reserve(size_t(app.pictures.Count()));
    for (int i = 0; i < app.pictures.Count(); ++i) {
        PPictureRec real = app.pictures.Items(i);
        // Each copy pairs with its real record both by index (realRecords) and by lookup (copyOf).
        auto *copy = new TPictureRec(*real);
        to.pictures.Append(copy);
        pass->realRecords.push_back(real);
        pass->copyOf.insert(real, copy);
    }
    // The page assignment points at the copies (a stale pointer the
    // assignment may hold points nowhere).
    RemapGrid(to.state.PageGrid, pass->copyOf);
    // The cache in the same order; its bitmaps are shared, not copied.
    for (int i = app.cellCache.Count() - 1; i >= 0; --i) {
        const PScreenCellData e = app.cellCache.Items(i);
        const PPictureRec copy = pass->copyOf.value(e->AssignedPicRec, nullptr);
        if (!copy)
            continue;
        // The whole entry is copied over the new one, then its record pointer, copied as the real
        // one, is set back to the copy.
        PScreenCellData c = to.cellCache.Add(copy, e->CellRect, QImage(), 0);
        *c = *e;
        c->AssignedPicRec = copy;
    }
    return pass;
}

void ComposePreviewPass(TPreviewPass &pass, const std::function<bool()> &stale)
{
    TAppState &app = *pass.app;
    const QSize size = pass.size.isEmpty() ? QSize(1, 1) : pass.size;
    // Screen DPI to dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780; a DPI below 1 counts as
    // 1.
    const int dpm = std::max(1, int(std::lround(std::max(1, pass.scrDpi) / 0.0254)));
    const QColor paper = ColorFromTColor(pass.paper);

    // The page is drawn over an underlay of paper, background and margin
    // guides, kept to erase single cells later.
    QImage under(size, QImage::Format_RGB32);
    under.setDotsPerMeterX(dpm);
    under.setDotsPerMeterY(dpm);
    under.fill(paper);
    {
        QPainter p(&under);
        if (pass.hatchBorder) {
            // Hatches the whole page, then repaints the printable area one pixel inside its edge
            // with paper, so hatching stays only outside.
            p.fillRect(under.rect(), QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::FDiagPattern));
            p.fillRect(pass.printable.adjusted(1, 1, -1, -1), paper);
        }
        // A background is used only when exactly page-sized, and only its printable part is drawn.
        if (!pass.background.isNull() && pass.background.size() == pass.size)
            p.drawImage(pass.printable.topLeft(), pass.background, pass.printable);
        if (pass.marginGuides) {
            const QRect &r = pass.target;
            const QRect &pr = pass.printable;
            p.setPen(QPen(QColor(0x87, 0xCE, 0xEB), 0));
            const int h = under.height(), w = under.width();
            // A guide is drawn only on a side where the target is inset from the printable area;
            // left and top guides lie one pixel outside the target.
            if (r.x() > pr.x())
                p.drawLine(r.x() - 1, 1, r.x() - 1, h - 1);
            if (RectRight(r) < RectRight(pr))
                p.drawLine(RectRight(r), 1, RectRight(r), h - 1);
            if (r.y() > pr.y())
                p.drawLine(1, r.y() - 1, w - 1, r.y() - 1);
            if (RectBottom(r) < RectBottom(pr))
                p.drawLine(1, RectBottom(r), w - 1, RectBottom(r));
        }
    }
    QImage bmp(size, QImage::Format_RGB32);
    bmp.setDotsPerMeterX(dpm);
    bmp.setDotsPerMeterY(dpm);
    // Both images have the same size and format, so the byte counts agree; `under` stays intact
    // for erasing cells later.
    std::memcpy(bmp.bits(), under.constBits(), size_t(under.sizeInBytes()));

    // Cells drawn without their picture last time are asked for again.
    TScreenCellList &cache = app.cellCache;
    cache.HoveredCell = nullptr;
    // An entry without a bitmap whose real record is still a placeholder is deleted, so DrawPage
    // asks for its picture again; index k of the copies is index k of realRecords.
    for (int i = cache.Count() - 1; i >= 0; --i) {
        const PScreenCellData e = cache.Items(i);
        if (!e->BitmapCache.isNull())
            continue;
        const int k = app.pictures.IndexOf(e->AssignedPicRec);
        if (k >= 0 && pass.placeholders.contains(pass.realRecords[size_t(k)]))
            cache.Delete(i);
    }
    cache.Clear(PreviewCacheBudget);

    if (pass.drawCells) {
        TSnapshotSource source(pass, stale);
        source.Prepare();
        QPainter p(&bmp);
        TPageHooks hooks;
        // Only a cell whose own picture is on its way is shown as waiting
        // (a miss of the logo is none of it).
        hooks.frameDrawn = [&] { source.TakeMiss(); };
        hooks.cellDrawn = [&](const QRect &c) {
            // A cell whose own picture missed is filled light grey as waiting.
            if (source.TakeMiss())
                p.fillRect(c, QColor(0xE8, 0xE8, 0xE8));
        };
        try {
            DrawPage(p, pass.target, pass.page, nullptr, pass.paper, okPreview, app, &source,
                     hooks);
        } catch (const TPassGivenUp &) {
            // Returns before pageBitmap and underlay are set, so a given-up pass carries no page;
            // other errors are recorded and the page is still finished.
            pass.givenUp = true;
            return;
        } catch (const std::exception &e) {
            pass.error = QString::fromUtf8(e.what());
        }
    }
    {
        QPainter p(&bmp);
        p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
        // A one-pixel grey frame drawn after the cells, so no cell covers it.
        p.drawRect(bmp.rect().adjusted(0, 0, -1, -1));
    }
    pass.pageBitmap = std::move(bmp);
    pass.underlay = std::move(under);
}

// Compares record pointers only: the same count and the same record at each index; changes inside
// a record are not seen.
bool PassMatches(const TPreviewPass &pass, const TAppState &app)
{
    if (size_t(app.pictures.Count()) != pass.realRecords.size())
        return false;
    for (size_t i = 0; i < pass.realRecords.size(); ++i)
        if (app.pictures.Items(int(i)) != pass.realRecords[i])
            return false;
    return true;
}

void InstallPreviewPass(TPreviewPass &pass, TAppState &app)
{
    const TAppState &from = *pass.app;
    QHash<const TPictureRec *, PPictureRec> realOf;
    for (size_t i = 0; i < pass.realRecords.size(); ++i)
        realOf.insert(from.pictures.Items(int(i)), pass.realRecords[i]);
    // The live cache is emptied and its hovered cell dropped before entries are copied back onto
    // the real records.
    app.cellCache.Clear(0);
    app.cellCache.HoveredCell = nullptr;
    for (int i = from.cellCache.Count() - 1; i >= 0; --i) {
        const PScreenCellData e = from.cellCache.Items(i);
        const PPictureRec real = realOf.value(e->AssignedPicRec, nullptr);
        if (!real)
            continue;
        PScreenCellData c = app.cellCache.Add(real, e->CellRect, QImage(), 0);
        *c = *e;
        c->AssignedPicRec = real;
    }
    // What the renderer worked out for this pass.
    const TLayoutState &fs = from.state;
    TLayoutState &st = app.state;
    // Only these renderer-computed fields are taken from the pass; the rest of the live layout
    // state stays as it is.
    st.DevCellWidth = fs.DevCellWidth;
    st.DevCellHeight = fs.DevCellHeight;
    st.DevGapX = fs.DevGapX;
    st.DevGapY = fs.DevGapY;
    st.DevShadowMargin = fs.DevShadowMargin;
    st.PaperColor = fs.PaperColor;
    st.BorderInset = fs.BorderInset;
    st.ShadowMargin = fs.ShadowMargin;
    st.SpacingExceeded = fs.SpacingExceeded;
    const TPageMetrics &fm = from.metrics;
    TPageMetrics &m = app.metrics;
    m.devCellWidth = fm.devCellWidth;
    m.devCellHeight = fm.devCellHeight;
    m.screenHeaderY = fm.screenHeaderY;
    m.screenFooterY = fm.screenFooterY;
    m.screenLogoRect = fm.screenLogoRect;
}
