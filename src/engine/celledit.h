#pragma once
// Editing single cells of a layout: spans, order, copies, blank cells,
// removal, rotation, zoom and pan of one picture, hit-testing on the preview,
// and the undo history of all of it.
//
// Every change to the picture list goes through a small QUndoCommand pushed
// on a QUndoStack the caller owns; pushing applies it. The commands point at
// records of app.pictures, so whoever replaces the list from outside (filling
// it from the browser, opening a project, clearing it) must clear the stack
// first. After an edit the caller refreshes as the returned TCellRefresh says.
#include "engine/appstate.h"
#include "engine/cellcache.h"
#include "engine/picturelist.h"
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUndoCommand>
#include <functional>
#include <memory>
#include <vector>

class QUndoStack;

// The part of the preview page under a mouse press. poNone also stands for a
// cell and for a press with another than the left button.
enum TPageObject {
    poNone = 0,
    poHeader = 1,
    poFooter = 2,
    poMargin = 3,
    poLogo = 4,
    poBackground = 5
};

// What a caller has to do after a cell edit.
enum TCellRefresh {
    crNone = 0,        // nothing changed
    crRedrawCell = 1,  // redraw the edited cell from the cell cache
    crRebuild = 2      // rebuild the page assignment and repaint the page
};

// Span commands of the cell menu.
enum TSpanOp {
    spExpand = 0,
    spContract = 1,
    spExpandHorizontal = 2,
    spExpandVertical = 3,
    spContractHorizontal = 4,
    spContractVertical = 5
};

// The per-picture fields the cell editor changes; undo restores them as a set.
struct TCellEditFields {
    int nrows = 1, ncols = 1;
    int rotateset = -1;
    int lastRotateSet = 0;
    double zoomfactor = 1.0;
    double panVertical = 0, panHorizontal = 0;
    QString texth1, texth2, texth3;
    QString textf1, textf2, textf3;

    static TCellEditFields Of(const TPictureRec &rec);
    void ApplyTo(TPictureRec &rec) const;
    bool operator==(const TCellEditFields &) const = default;
};

// ---------------------------------------------------------------------------
// Hit-testing on the preview

// The first cache entry (in cache order) whose cell strictly contains `pt`:
// left < x < right and top < y < bottom, right and bottom being exclusive
// edges. A point on a cell's border line hits nothing.
PScreenCellData CellAt(const TScreenCellList &cache, const QPoint &pt);

// Classifies a press of the left button at `pt` on the preview page:
// outside `marginRect` (the area inside the margins on the preview) is the
// margin; otherwise the logo's rows, the header above `m.screenHeaderY`, the
// footer below `m.screenFooterY`, else the background. Only the vertical
// extent of the logo is tested.
TPageObject ClassifyPress(const TPageMetrics &m, const QRect &marginRect, const QPoint &pt,
                          bool leftButton);

// ---------------------------------------------------------------------------
// Rules

// Spans apply in every page mode except Fixed Photo Size with paper save.
bool SpansAllowed(const TLayoutSettings &settings);

// Which items of the cell menu are enabled for `rec` in a grid of
// `columns` x `rows` (the grid in use).
struct TCellMenuRules {
    bool ManualLabeling = false;
    bool Expand = false, Contract = false;
    bool ExpandHorizontal = false, ExpandVertical = false;
    bool ContractHorizontal = false, ContractVertical = false;
    bool Multiply = true, InsertBlank = true, Remove = true;
};
TCellMenuRules CellMenuRules(const TLayoutSettings &settings, int columns, int rows,
                             const TPictureRec &rec);

// The span `rec` would get from `op` in a grid of columns x rows; never past
// the grid, never below 1.
void SpanAfter(TSpanOp op, int columns, int rows, const TPictureRec &rec, int &ncols,
               int &nrows);

// Quarter turns after a turn to the left / right: counted from `rotateset`,
// or from the rotation last drawn while it is automatic.
int RotationAfterLeftTurn(const TPictureRec &rec);
int RotationAfterRightTurn(const TPictureRec &rec);

// The zoom track bar: positions 100..400 stand for zoom 1.0..4.0.
int ZoomPosition(double zoomfactor);
double ZoomFromPosition(int position);

// Pan offsets after dragging the picture of `cell` by (dx, dy) preview
// pixels, measured on its cached bitmap and clamped to the cell's pan limits.
// Returns false (and leaves the offsets alone) when the cell has no bitmap
// to measure with.
bool PanAfterDrag(const TPictureRec &rec, const TScreenCellData &cell, int dx, int dy,
                  double &panHorizontal, double &panVertical);

// ---------------------------------------------------------------------------
// Edits. Each pushes one undoable command on `stack` (which applies it) and
// returns what to refresh; crNone when the edit would change nothing (no
// command is pushed then). `rec` must be a record of app.pictures.

TCellRefresh EditSpan(TAppState &app, QUndoStack &stack, PPictureRec rec, TSpanOp op);
// Moves the picture one place towards the start (-1) or the end (+1).
TCellRefresh EditMove(TAppState &app, QUndoStack &stack, PPictureRec rec, int direction);
// Moves the picture to the place of `target` (dragged onto its cell): the
// records between shift by one towards the place it left, as the one-place
// moves would shift them.
TCellRefresh EditMoveTo(TAppState &app, QUndoStack &stack, PPictureRec rec, PPictureRec target);
TCellRefresh EditRotate(TAppState &app, QUndoStack &stack, PPictureRec rec, bool left);
// Consecutive zoom changes of one picture merge into one undo step.
TCellRefresh EditZoom(TAppState &app, QUndoStack &stack, PPictureRec rec, int position);
// Inserts `copies` full copies of `rec` in front of it (1..100).
TCellRefresh EditMultiply(TAppState &app, QUndoStack &stack, PPictureRec rec, int copies);
// Inserts a blank cell in front of `rec`.
TCellRefresh EditInsertBlank(TAppState &app, QUndoStack &stack, PPictureRec rec);

// Called when a removal takes a file off (marked = false) or an undo puts it
// back on (true) the browser's marked pictures, so the browser can set the
// file's check mark to match.
using TMarkHook = std::function<void(const QString &sourcePath, bool marked)>;

// Removes `rec` from the list and its cell from the cache. When no other
// record shows the same file, the file also leaves app.checkmarkfilelist (and
// `markHook` is told), so the next reconciliation with the browser does not
// bring it back; undo restores both.
TCellRefresh EditRemove(TAppState &app, QUndoStack &stack, PPictureRec rec,
                        TMarkHook markHook = {});

// Records a change already made to `rec`'s edit fields (a pan by dragging,
// manual labels) as one undo step: `before` is what the fields held before.
// Nothing is pushed when they are unchanged.
TCellRefresh RecordFieldsChange(TAppState &app, QUndoStack &stack, PPictureRec rec,
                                const TCellEditFields &before, const QString &text);
