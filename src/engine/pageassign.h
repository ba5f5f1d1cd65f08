#pragma once
// Placing the pictures of the list on pages: grid positions with cell spans,
// and the paper-save arrangement of fixed-size photos.
#include "engine/geometry.h"
#include "engine/picturelist.h"
#include <QRect>

// Puts every record, with its span, on the first free grid position in reading
// order (GridColumns x GridRows of `state`). Spans larger than the grid are
// clipped in the records themselves. Fills PageGrid, CellTaken and LastPage.
void AssignPages(TLayoutState &state, TPictureRecList &pictures);

// Chooses how upright and turned photos of cellWidth x cellHeight share a page
// of pageWidth x pageHeight (all device pixels). Any size <= 0 gives an empty
// arrangement.
TPaperSaveLayout PaperSaveArrangement(int cellWidth, int cellHeight, int pageWidth,
                                      int pageHeight);

// Fills the slots of state.PaperSave in list order: PageGrid[page][slot][block].
// Sets GridColumns (slots of the larger block), GridRows (2) and LastPage.
void AssignPagesPaperSave(TLayoutState &state, const TPictureRecList &pictures);

// Rectangle of slot `slot` of block `block` (0 or 1) for a photo w x h (upright)
// on a target page `target`. An empty rectangle for a slot that does not exist.
QRect PaperSaveCellRect(const QRect &target, int w, int h, int slot, int block,
                        const TPaperSaveLayout &layout);
