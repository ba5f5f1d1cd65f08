/*
 * Keeps a most-recently-used list of preview cell entries, each tied to one picture record and
 * owned through unique_ptr. Add and Find both put their entry at the front. Clear walks from the
 * front summing CachedBitmapBytes, keeps the recent entries and erases the rest. Kept entries lose
 * their rectangles but keep their size in Width and Height, which Find uses to scale BitmapStretch
 * when the cell comes back. Every removal goes through EraseAt, which clears HoveredCell when it
 * points at the erased entry.
 */
#include "engine/cellcache.h"
#include <algorithm>
#include <stdexcept>

qint64 CachedBitmapBytes(const TScreenCellData &e)
{
    if (e.BitmapCache.isNull())
        return 0;
    // Counts three bytes per pixel, so a 200x100 bitmap costs 60000.
    return qint64(e.BitmapCache.width()) * qint64(e.BitmapCache.height()) * 3;
}

PScreenCellData TScreenCellList::Add(PPictureRec picrec, const QRect &cellR, const QImage &bitmap,
                                     int scale)
{
    // One entry per record: the older one (an outgrown bitmap) goes now
    // rather than lingering until the budget drops it.
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->AssignedPicRec == picrec) {
            EraseAt(i);
            break;
        }
    }
    auto e = std::make_unique<TScreenCellData>();
    e->AssignedPicRec = picrec;
    e->CellRect = cellR;
    if (!bitmap.isNull()) {
        // copy() gives the cache its own pixels, independent of the caller's image.
        e->BitmapCache = bitmap.copy();
        e->BitmapJpgScale = scale;
    }
    PScreenCellData p = e.get();
    m_items.insert(m_items.begin(), std::move(e));
    return p;
}

PScreenCellData TScreenCellList::Find(PPictureRec picrec, const QRect &cellR)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        TScreenCellData &e = *m_items[i];
        if (e.AssignedPicRec != picrec)
            continue;
        // The cell's previous size on the preview: its rectangle while the
        // entry still holds one, else the size Clear kept for it.
        int oldW = e.CellRect.width(), oldH = e.CellRect.height();
        if (oldW <= 0 || oldH <= 0) {
            oldW = e.Width;
            oldH = e.Height;
        }
        if (oldW > 0 && oldH > 0 && cellR.width() > 0 && cellR.height() > 0) {
            // A cell grown from 100x80 to 150x100 multiplies the stretch by max(1.5, 1.25) = 1.5.
            const double grow = std::max(double(cellR.width()) / oldW,
                                         double(cellR.height()) / oldH);
            e.BitmapStretch *= grow;
        }
        e.CellRect = cellR;
        if (i > 0) {
            auto item = std::move(m_items[i]);
            m_items.erase(m_items.begin() + std::ptrdiff_t(i));
            m_items.insert(m_items.begin(), std::move(item));
        }
        return m_items.front().get();
    }
    return nullptr;
}

// Searches from the front, so where cells overlap the most recently used one wins. Entries
// collapsed by Clear have empty rectangles and never match.
PScreenCellData TScreenCellList::FindAt(const QPoint &pt) const
{
    for (const auto &e : m_items)
        if (e->CellRect.width() > 0 && e->CellRect.height() > 0 && e->CellRect.contains(pt))
            return e.get();
    return nullptr;
}

void TScreenCellList::ReParseNeeded()
{
    for (auto &e : m_items)
        e->cellparsed = false;
}

void TScreenCellList::EraseAt(size_t i)
{
    if (m_items[i].get() == HoveredCell)
        HoveredCell = nullptr;
    m_items.erase(m_items.begin() + std::ptrdiff_t(i));
}

void TScreenCellList::Delete(int Index)
{
    // Out-of-range indexes throw std::out_of_range rather than being ignored.
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("cell cache index out of range");
    EraseAt(size_t(Index));
}

void TScreenCellList::DeleteFirstFor(const TPictureRec *rec)
{
    // Add keeps a single entry per record; removing every match still makes
    // sure nothing is left pointing at the record once it is freed.
    for (size_t i = m_items.size(); i-- > 0;)
        if (m_items[i]->AssignedPicRec == rec)
            EraseAt(i);
}

void TScreenCellList::Clear(qint64 maxcachesize)
{
    qint64 total = 0;
    size_t kept = 0;  // entries [0, kept) are within the budget
    for (; kept < m_items.size(); ++kept) {
        TScreenCellData &e = *m_items[kept];
        total += CachedBitmapBytes(e);
        // The entry that crosses the budget is erased too. With a 100000 budget and two 60000
        // entries, the first is kept and the second ends the loop at kept = 1. A budget of 0
        // erases everything.
        if (total >= maxcachesize)
            break;
        if (e.CellRect.width() > 0 && e.CellRect.height() > 0) {
            e.Width = e.CellRect.width();
            e.Height = e.CellRect.height();
            e.CellRect = QRect();
            e.ImageRect = QRect();
        }
    }
    for (size_t i = m_items.size(); i-- > 0;) {
        const TScreenCellData &e = *m_items[i];
        // Walking backwards keeps the indexes still to visit valid while erasing. Entries with no
        // record or an empty filename go even when they are within the budget.
        if (i >= kept || !e.AssignedPicRec || e.AssignedPicRec->filename.isEmpty())
            EraseAt(i);
    }
}

PScreenCellData TScreenCellList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("cell cache index out of range");
    return m_items[size_t(Index)].get();
}

int TScreenCellList::IndexOf(const TScreenCellData *e) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == e)
            return int(i);
    return -1;
}
