#pragma once
// The preview's cache of decoded pictures and cell facts.
#include "engine/picturelist.h"
#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

struct TScreenCellData {
    PPictureRec AssignedPicRec = nullptr;
    QImage Bitmap;
};
using PScreenCellData = TScreenCellData *;

class TScreenCellList {
public:
    // Removes the first entry that belongs to `rec`.
    void DeleteFirstFor(const TPictureRec *rec);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }

private:
    std::vector<std::unique_ptr<TScreenCellData>> m_items;
};
