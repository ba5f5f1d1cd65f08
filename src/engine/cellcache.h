#pragma once
// The preview's cache of decoded pictures and of what the cell renderer
// learned about each cell: where it and its picture lie on the preview page,
// the caption texts drawn, and the picture's printed size and resolution.
#include "engine/picturelist.h"
#include <QImage>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

struct TScreenCellData {
    PPictureRec AssignedPicRec = nullptr;  // the key; never owned
    QRect CellRect;   // cell on the preview page; empty after Clear kept the entry
    QRect ImageRect;  // picture within the cell at the last drawing
    // After a drawing: printed size in device pixels. After Clear kept the
    // entry: the cell's previous size on the preview.
    int Width = 0;
    int Height = 0;
    int Dpi = 0;           // source pixels per inch on paper
    QImage BitmapCache;    // decoded picture before rotation and crop; null for a blank cell
    double BitmapMaxVPan = 0;  // percent of the picture's height pan can move
    double BitmapMaxHPan = 0;  // percent of the picture's width
    double BitmapStretch = 0;  // preview pixels per bitmap pixel after cropping
    int BitmapJpgScale = 0;    // JPEG reduction of BitmapCache (1, 2, 4, 8; 0 without bitmap)
    bool cellparsed = false;   // the caption texts below are current
    QString ctextch1, ctextch2, ctextch3;
    QString ctextcf1, ctextcf2, ctextcf3;
    int cDdch = 0;  // header band height at device resolution
    int cDdcf = 0;  // footer band height at device resolution
};
using PScreenCellData = TScreenCellData *;

// Estimated memory of an entry's bitmap for the cache budget (3 bytes a pixel).
qint64 CachedBitmapBytes(const TScreenCellData &e);

// Budget the preview keeps before every painting: 150 MiB of bitmaps.
constexpr qint64 PreviewCacheBudget = 157286400;

// Entries in most-recently-used order (index 0 is the newest). The list owns
// its entries and their bitmaps, never the picture records. There is at most
// one entry per record: adding a record again replaces its older entry, so no
// stale duplicate can outlive the record it points at.
class TScreenCellList {
public:
    TScreenCellList() = default;
    TScreenCellList(const TScreenCellList &) = delete;
    TScreenCellList &operator=(const TScreenCellList &) = delete;
    ~TScreenCellList() { Clear(0); }

    // New entry in front for `picrec` drawn in `cellR`, holding a copy of
    // `bitmap` (none for a null image) decoded with JPEG reduction `scale`.
    PScreenCellData Add(PPictureRec picrec, const QRect &cellR, const QImage &bitmap, int scale);

    // The entry of `picrec`, moved to the front and given the new cell
    // rectangle; its BitmapStretch grows with the cell. Null when absent.
    PScreenCellData Find(PPictureRec picrec, const QRect &cellR);

    // The entry whose cell contains `pt` on the preview, or null.
    PScreenCellData FindAt(const QPoint &pt) const;

    // Marks every entry's caption texts as outdated.
    void ReParseNeeded();

    void Delete(int Index);
    // Removes the entries of a record that is about to be freed.
    void DeleteFirstFor(const TPictureRec *rec);

    // Keeps the newest entries whose bitmaps fit in `maxcachesize` bytes and
    // forgets their positions; drops the rest and every blank-cell entry.
    void Clear(qint64 maxcachesize);

    int Count() const { return int(m_items.size()); }
    // Throws std::out_of_range outside the list.
    PScreenCellData Items(int Index) const;
    PScreenCellData operator[](int Index) const { return Items(Index); }
    int IndexOf(const TScreenCellData *e) const;

    // The entry under the mouse on the preview; reset when that entry goes.
    PScreenCellData HoveredCell = nullptr;

private:
    void EraseAt(size_t i);
    std::vector<std::unique_ptr<TScreenCellData>> m_items;
};
