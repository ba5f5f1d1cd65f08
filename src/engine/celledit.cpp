/*
 * Turns cell-menu, drag and zoom-slider actions on the preview into undoable edits of
 * app.pictures, and holds the rules and hit tests those actions consult. Each Edit function checks
 * that the record is still in the list, computes the new values with the rule helpers (SpanAfter,
 * the rotation and zoom mappings), and pushes one command; QUndoStack::push applies it by calling
 * its redo. Field edits snapshot the record as TCellEditFields before and after. Moves, inserts
 * and removals shift records between the list and the command, which owns a record while it is out
 * of the list. The commands that take a record out drop its cell cache entry first, so no entry is
 * left pointing at it.
 */
#include "engine/celledit.h"
#include "engine/geometry.h"
#include <QCoreApplication>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

namespace {

// Every undo text of this file is translated in the context TCellEdit.
QString Tr(const char *text) { return QCoreApplication::translate("TCellEdit", text); }

// ---------------------------------------------------------------------------
// Commands

// Id under which consecutive zoom steps of one picture merge.
constexpr int kZoomCommandId = 1;

// Sets a record's edit fields from one set of values to another.
class TFieldsCommand : public QUndoCommand {
public:
    // alreadyApplied is set when the record already holds `after` (RecordFieldsChange); the redo
    // that QUndoStack::push calls at once then does nothing.
    TFieldsCommand(TAppState &app, PPictureRec rec, const TCellEditFields &before,
                   const TCellEditFields &after, const QString &text, int mergeId,
                   bool alreadyApplied)
        : QUndoCommand(text), m_app(app), m_rec(rec), m_before(before), m_after(after),
          m_mergeId(mergeId), m_skipRedo(alreadyApplied)
    {
    }
    void redo() override
    {
        // Only the redo made by push is skipped; every later redo, after an undo, applies `after`
        // again.
        if (m_skipRedo) {
            m_skipRedo = false;
            return;
        }
        // A record that is no longer in app.pictures is left untouched, in redo and undo alike.
        if (m_app.pictures.IndexOf(m_rec) >= 0)
            m_after.ApplyTo(*m_rec);
    }
    void undo() override
    {
        if (m_app.pictures.IndexOf(m_rec) >= 0)
            m_before.ApplyTo(*m_rec);
    }
    // PushFields passes -1 unless a merge id is given, and QUndoStack never merges commands whose
    // id is -1.
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = dynamic_cast<const TFieldsCommand *>(other);
        // Only a following command of the same kind, record and id merges; the earlier command
        // keeps its `before` and takes the newer `after`.
        if (!o || o->m_rec != m_rec || o->m_mergeId != m_mergeId)
            return false;
        m_after = o->m_after;
        // Zooming back to where it started leaves nothing to undo.
        setObsolete(m_after == m_before);
        return true;
    }

private:
    TAppState &m_app;
    PPictureRec m_rec;
    TCellEditFields m_before, m_after;
    int m_mergeId;
    bool m_skipRedo;
};

// Moves a record from one position of the list to another.
class TMoveCommand : public QUndoCommand {
public:
    TMoveCommand(TAppState &app, int from, int to, const QString &text)
        : QUndoCommand(text), m_app(app), m_from(from), m_to(to)
    {
    }
    void redo() override { MoveIfValid(m_from, m_to); }
    void undo() override { MoveIfValid(m_to, m_from); }

private:
    // Both positions are checked against the current count, so a command whose list has shrunk
    // does nothing instead of moving out of range. Undo passes the positions swapped to move the
    // record back.
    void MoveIfValid(int from, int to)
    {
        const int n = m_app.pictures.Count();
        if (from >= 0 && from < n && to >= 0 && to < n)
            m_app.pictures.Move(from, to);
    }
    TAppState &m_app;
    int m_from, m_to;
};

// Puts records into the list at a position. While they are out of the list
// (before the first redo and after an undo) the command owns them.
class TInsertCommand : public QUndoCommand {
public:
    TInsertCommand(TAppState &app, int index, std::vector<std::unique_ptr<TPictureRec>> recs,
                   const QString &text)
        : QUndoCommand(text), m_app(app), m_index(index), m_owned(std::move(recs))
    {
        // Raw pointers are kept for undo, which must find the records after ownership has passed
        // to the list.
        for (const auto &r : m_owned)
            m_recs.push_back(r.get());
    }
    void redo() override
    {
        // An empty m_owned means the records are already in the list; an index past the end leaves
        // them with the command.
        if (m_owned.empty() || m_index < 0 || m_index > m_app.pictures.Count())
            return;
        for (size_t i = 0; i < m_owned.size(); ++i) {
            // Inserting at m_index + i keeps the records in their given order, all in front of the
            // record that stood at m_index.
            m_app.pictures.Insert(m_index + int(i), m_owned[i].get());
            m_owned[i].release();  // the list owns it now
        }
        m_owned.clear();
    }
    void undo() override
    {
        // There is nothing to take back when redo never put the records in.
        if (!m_owned.empty())
            return;
        // The records must still be where redo put them.
        for (size_t i = 0; i < m_recs.size(); ++i)
            if (m_app.pictures.IndexOf(m_recs[i]) != m_index + int(i))
                return;
        // Each Extract at m_index takes the next record, because the later ones slide down one
        // place. The cache entry goes first, so no entry is left pointing at a record outside the
        // list.
        for (size_t i = 0; i < m_recs.size(); ++i) {
            m_app.cellCache.DeleteFirstFor(m_recs[i]);
            m_owned.emplace_back(m_app.pictures.Extract(m_index));
        }
    }

private:
    TAppState &m_app;
    int m_index;
    std::vector<std::unique_ptr<TPictureRec>> m_owned;
    std::vector<PPictureRec> m_recs;
};

// Takes a record out of the list (and, when it was the file's last record,
// the file off the marked pictures). Owns the record while it is out.
class TRemoveCommand : public QUndoCommand {
public:
    TRemoveCommand(TAppState &app, PPictureRec rec, TMarkHook hook, const QString &text)
        : QUndoCommand(text), m_app(app), m_rec(rec), m_hook(std::move(hook))
    {
    }
    void redo() override
    {
        // A non-null m_owned means the record is already out of the list.
        if (m_owned)
            return;
        // The position is kept for undo, which puts the record back at the same place.
        m_index = m_app.pictures.IndexOf(m_rec);
        if (m_index < 0)
            return;
        m_markIndex = -1;
        const QString path = m_rec->sourcefilepath;
        // This is tested while the record is still in the list; SharedWithAnother skips the record
        // itself. So only the last record showing a file takes that file off the marked list.
        if (!path.isEmpty() && !SharedWithAnother(path)) {
            m_markIndex = int(m_app.checkmarkfilelist.indexOf(path));
            if (m_markIndex >= 0)
                m_app.checkmarkfilelist.removeAt(m_markIndex);
            if (m_hook)
                m_hook(path, false);
        }
        m_app.cellCache.DeleteFirstFor(m_rec);
        // The cache entry is dropped before extraction, so the cache holds no entry for a record
        // that the command now owns.
        m_owned.reset(m_app.pictures.Extract(m_index));
    }
    void undo() override
    {
        // Runs only after a redo that took the record out, and only while its old position still
        // exists in the list.
        if (!m_owned || m_index < 0 || m_index > m_app.pictures.Count())
            return;
        m_app.pictures.Insert(m_index, m_owned.get());
        m_owned.release();
        const QString path = m_rec->sourcefilepath;
        if (m_markIndex >= 0)
            m_app.checkmarkfilelist.insert(std::min<qsizetype>(m_markIndex,
                                                               m_app.checkmarkfilelist.size()),
                                           path);
        // After reinsertion the record is in the list again, and SharedWithAnother ignores it, so
        // the hook fires only when no other record shows the file.
        if (!path.isEmpty() && !SharedWithAnother(path) && m_hook)
            m_hook(path, true);
    }

private:
    // A linear scan of app.pictures for another record with the same source path; the QString
    // comparison is exact and case-sensitive.
    bool SharedWithAnother(const QString &path) const
    {
        for (int i = 0; i < m_app.pictures.Count(); ++i) {
            const PPictureRec r = m_app.pictures.Items(i);
            if (r != m_rec && r->sourcefilepath == path)
                return true;
        }
        return false;
    }
    TAppState &m_app;
    PPictureRec m_rec;
    TMarkHook m_hook;
    std::unique_ptr<TPictureRec> m_owned;
    int m_index = -1;
    int m_markIndex = -1;
};

bool InList(const TAppState &app, const TPictureRec *rec)
{
    // A null record counts as not in the list.
    return rec && app.pictures.IndexOf(rec) >= 0;
}

TCellRefresh PushFields(TAppState &app, QUndoStack &stack, PPictureRec rec,
                        const TCellEditFields &after, const QString &text, TCellRefresh refresh,
                        int mergeId = -1)
{
    // The before state is read from the record now, so the command undoes to whatever the record
    // holds at push time.
    const TCellEditFields before = TCellEditFields::Of(*rec);
    // An unchanged set pushes nothing, so no empty undo step appears.
    if (before == after)
        return crNone;
    stack.push(new TFieldsCommand(app, rec, before, after, text, mergeId, false));
    return refresh;
}

}  // namespace

// ---------------------------------------------------------------------------

TCellEditFields TCellEditFields::Of(const TPictureRec &rec)
{
    // Copies the thirteen edited fields. lastRotateSet travels with rotateset and the pans, so an
    // undo restores the rotation that TurnPan compares the pan against.
    TCellEditFields f;
    f.nrows = rec.nrows;
    f.ncols = rec.ncols;
    f.rotateset = rec.rotateset;
    f.lastRotateSet = rec.lastRotateSet;
    f.zoomfactor = rec.zoomfactor;
    f.panVertical = rec.panVertical;
    f.panHorizontal = rec.panHorizontal;
    f.texth1 = rec.texth1;
    f.texth2 = rec.texth2;
    f.texth3 = rec.texth3;
    f.textf1 = rec.textf1;
    f.textf2 = rec.textf2;
    f.textf3 = rec.textf3;
    return f;
}

void TCellEditFields::ApplyTo(TPictureRec &rec) const
{
    rec.nrows = nrows;
    rec.ncols = ncols;
    rec.rotateset = rotateset;
    rec.lastRotateSet = lastRotateSet;
    rec.zoomfactor = zoomfactor;
    rec.panVertical = panVertical;
    rec.panHorizontal = panHorizontal;
    rec.texth1 = texth1;
    rec.texth2 = texth2;
    rec.texth3 = texth3;
    rec.textf1 = textf1;
    rec.textf2 = textf2;
    rec.textf3 = textf3;
}

PScreenCellData CellAt(const TScreenCellList &cache, const QPoint &pt)
{
    // The scan starts at index 0, the most recently used entry, so overlapping cells resolve to
    // the newer one. Example: a cell at x 10 with width 20 is hit only for x 11 to 29.
    for (int i = 0; i < cache.Count(); ++i) {
        const PScreenCellData e = cache.Items(i);
        const QRect &r = e->CellRect;
        if (r.x() < pt.x() && pt.x() < RectRight(r) && r.y() < pt.y() && pt.y() < RectBottom(r))
            return e;
    }
    return nullptr;
}

TPageObject ClassifyPress(const TPageMetrics &m, const QRect &marginRect, const QPoint &pt,
                          bool leftButton)
{
    // Any other button classifies as poNone without looking at the position.
    if (!leftButton)
        return poNone;
    const int x = pt.x(), y = pt.y();
    // Points on marginRect's left or top edge, or on its exclusive right or bottom edge, still
    // count as inside.
    if (x < marginRect.x() || x > RectRight(marginRect) || y < marginRect.y() ||
        y > RectBottom(marginRect))
        return poMargin;
    // Without a logo its rectangle is empty and no row belongs to it.
    const QRect &logo = m.screenLogoRect;
    if (logo.height() > 0 && logo.y() <= y && y <= RectBottom(logo))
        return poLogo;
    // The comparisons are strict: a press exactly on screenHeaderY or screenFooterY is background.
    if (y < m.screenHeaderY)
        return poHeader;
    if (y > m.screenFooterY)
        return poFooter;
    return poBackground;
}

bool SpansAllowed(const TLayoutSettings &settings)
{
    return settings.PageMode != pmDimension || settings.DimOrientation != doPaperSave;
}

TCellMenuRules CellMenuRules(const TLayoutSettings &settings, int columns, int rows,
                             const TPictureRec &rec)
{
    TCellMenuRules r;
    const bool spans = SpansAllowed(settings);
    // Every span item is off when spans are not allowed. Otherwise a span can grow while it is
    // short of the grid and shrink while it covers more than one cell.
    r.Expand = spans && (rec.ncols < columns || rec.nrows < rows);
    r.Contract = spans && (rec.ncols > 1 || rec.nrows > 1);
    r.ExpandHorizontal = spans && rec.ncols < columns;
    r.ExpandVertical = spans && rec.nrows < rows;
    r.ContractHorizontal = spans && rec.ncols > 1;
    r.ContractVertical = spans && rec.nrows > 1;
    // Manual labels need a picture (not a blank cell) and the columns-and-rows mode.
    r.ManualLabeling = !rec.isBlank() && settings.PageMode == pmColumnsRows;
    return r;
}

void SpanAfter(TSpanOp op, int columns, int rows, const TPictureRec &rec, int &ncols, int &nrows)
{
    // A grid size below 1 counts as 1. The current span is clamped into the grid before the step,
    // so a span larger than a shrunken grid comes back inside even when the step itself changes
    // nothing. Example: ncols 5 in a 3-column grid with spContractHorizontal gives 3, then 2.
    const int C = std::max(1, columns), R = std::max(1, rows);
    ncols = std::clamp(rec.ncols, 1, C);
    nrows = std::clamp(rec.nrows, 1, R);
    const bool growH = op == spExpand || op == spExpandHorizontal;
    const bool growV = op == spExpand || op == spExpandVertical;
    const bool shrinkH = op == spContract || op == spContractHorizontal;
    const bool shrinkV = op == spContract || op == spContractVertical;
    // spExpand and spContract step both directions at once; each direction stops at its own bound.
    if (growH && ncols < C)
        ++ncols;
    if (growV && nrows < R)
        ++nrows;
    if (shrinkH && ncols > 1)
        --ncols;
    if (shrinkV && nrows > 1)
        --nrows;
}

int RotationAfterLeftTurn(const TPictureRec &rec)
{
    // Automatic rotation (-1) counts from the rotation last drawn. Examples: 2 gives 1, 0 wraps to
    // 3, and any value outside 0..3 also gives 3.
    const int r = rec.rotateset == -1 ? rec.lastRotateSet : rec.rotateset;
    return r <= 0 || r > 3 ? 3 : r - 1;
}

int RotationAfterRightTurn(const TPictureRec &rec)
{
    // Examples: 1 gives 2, 3 wraps to 0, and any value outside 0..3 gives 0.
    const int r = rec.rotateset == -1 ? rec.lastRotateSet : rec.rotateset;
    return r >= 3 || r < 0 ? 0 : r + 1;
}

int ZoomPosition(double zoomfactor)
{
    // A non-finite zoom maps to the start of the bar.
    if (!std::isfinite(zoomfactor))
        return 100;
    // Example: zoom 2.5 gives position 250; zoom 4.5 gives 450, which is clamped to 400.
    return std::clamp(RoundHalfEven(zoomfactor * 100.0), 100, 400);
}

// Out-of-range positions are clamped first: 50 gives 1.0, 250 gives 2.5.
double ZoomFromPosition(int position) { return std::clamp(position, 100, 400) / 100.0; }

bool PanAfterDrag(const TPictureRec &rec, const TScreenCellData &cell, int dx, int dy,
                  double &panHorizontal, double &panVertical)
{
    const QImage &b = cell.BitmapCache;
    const double S = cell.BitmapStretch;
    // S must be a finite, positive stretch, because it divides below.
    if (b.isNull() || !(S > 0) || !std::isfinite(S))
        return false;
    // BitmapCache is stored before rotation, so after a quarter turn its height runs along the
    // preview's horizontal.
    const bool upright = rec.lastRotateSet == 0 || rec.lastRotateSet == 2;
    const double extH = upright ? b.width() : b.height();
    const double extV = upright ? b.height() : b.width();
    const double maxH = std::max(0.0, cell.BitmapMaxHPan);
    const double maxV = std::max(0.0, cell.BitmapMaxVPan);
    double h = std::isfinite(rec.panHorizontal) ? rec.panHorizontal : 0.0;
    double v = std::isfinite(rec.panVertical) ? rec.panVertical : 0.0;
    // Pan is a percent of the picture's extent, and extent times stretch is that extent in preview
    // pixels. Example: width 1000, stretch 0.5 and dx 50 lower the horizontal pan by 10. Dragging
    // right lowers the pan, which moves the crop window left, so the picture follows the mouse.
    h -= dx * 100.0 / (extH * S);
    v -= dy * 100.0 / (extV * S);
    // The result is clamped to the limits DrawCell stored at the cell's last drawing.
    panHorizontal = std::clamp(h, -maxH, maxH);
    panVertical = std::clamp(v, -maxV, maxV);
    return true;
}

// ---------------------------------------------------------------------------
// Edits

TCellRefresh EditSpan(TAppState &app, QUndoStack &stack, PPictureRec rec, TSpanOp op)
{
    // Disallowed spans are rejected here as well, not only by the disabled menu item.
    if (!InList(app, rec) || !SpansAllowed(app.settings))
        return crNone;
    TCellEditFields after = TCellEditFields::Of(*rec);
    // Only ncols and nrows change. When SpanAfter leaves them as they were, for example when
    // expanding a span that already fills the grid, PushFields pushes nothing.
    SpanAfter(op, app.state.GridColumns, app.state.GridRows, *rec, after.ncols, after.nrows);
    const bool grow = op == spExpand || op == spExpandHorizontal || op == spExpandVertical;
    return PushFields(app, stack, rec, after, grow ? Tr("Expand cell") : Tr("Contract cell"),
                      crRebuild);
}

TCellRefresh EditMove(TAppState &app, QUndoStack &stack, PPictureRec rec, int direction)
{
    // A null or unlisted record gives from -1 and is rejected.
    const int from = rec ? app.pictures.IndexOf(rec) : -1;
    if (from < 0 || direction == 0)
        return crNone;
    // Only the sign of direction counts: -3 moves one place back, the same as -1.
    const int to = from + (direction < 0 ? -1 : 1);
    // A move past either end pushes nothing.
    if (to < 0 || to >= app.pictures.Count())
        return crNone;
    stack.push(new TMoveCommand(app, from, to,
                                direction < 0 ? Tr("Move back") : Tr("Move forth")));
    return crRebuild;
}

TCellRefresh EditMoveTo(TAppState &app, QUndoStack &stack, PPictureRec rec, PPictureRec target)
{
    const int from = rec ? app.pictures.IndexOf(rec) : -1;
    const int to = target ? app.pictures.IndexOf(target) : -1;
    // Dropping a record onto its own cell pushes nothing.
    if (from < 0 || to < 0 || from == to)
        return crNone;
    stack.push(new TMoveCommand(app, from, to, Tr("Move")));
    return crRebuild;
}

TCellRefresh EditRotate(TAppState &app, QUndoStack &stack, PPictureRec rec, bool left)
{
    if (!InList(app, rec))
        return crNone;
    TCellEditFields after = TCellEditFields::Of(*rec);
    after.rotateset = left ? RotationAfterLeftTurn(*rec) : RotationAfterRightTurn(*rec);
    return PushFields(app, stack, rec, after, left ? Tr("Turn left") : Tr("Turn right"),
                      crRedrawCell);
}

TCellRefresh EditZoom(TAppState &app, QUndoStack &stack, PPictureRec rec, int position)
{
    if (!InList(app, rec))
        return crNone;
    TCellEditFields after = TCellEditFields::Of(*rec);
    // ZoomFromPosition clamps the position, so a value outside 100..400 still gives a valid zoom.
    after.zoomfactor = ZoomFromPosition(position);
    // kZoomCommandId lets consecutive zoom pushes for the same record merge into one undo step.
    return PushFields(app, stack, rec, after, Tr("Zoom"), crRedrawCell, kZoomCommandId);
}

TCellRefresh EditMultiply(TAppState &app, QUndoStack &stack, PPictureRec rec, int copies)
{
    const int index = rec ? app.pictures.IndexOf(rec) : -1;
    if (index < 0 || copies < 1)
        return crNone;
    // Requests for more than 100 copies are capped at 100; fewer than 1 were rejected above.
    copies = std::min(copies, 100);
    std::vector<std::unique_ptr<TPictureRec>> recs;
    recs.reserve(size_t(copies));
    for (int i = 0; i < copies; ++i)
        recs.push_back(std::make_unique<TPictureRec>(*rec));
    // The copies are inserted at the record's own index, so they come in front of it and the
    // record moves back by `copies` places.
    stack.push(new TInsertCommand(app, index, std::move(recs), Tr("Multiply")));
    return crRebuild;
}

TCellRefresh EditInsertBlank(TAppState &app, QUndoStack &stack, PPictureRec rec)
{
    const int index = rec ? app.pictures.IndexOf(rec) : -1;
    if (index < 0)
        return crNone;
    std::vector<std::unique_ptr<TPictureRec>> recs;
    recs.push_back(std::make_unique<TPictureRec>());  // a new record is a blank cell
    stack.push(new TInsertCommand(app, index, std::move(recs), Tr("Insert blank cell")));
    return crRebuild;
}

TCellRefresh EditRemove(TAppState &app, QUndoStack &stack, PPictureRec rec, TMarkHook markHook)
{
    if (!InList(app, rec))
        return crNone;
    // The command finds the record's position and the file's mark itself, when push calls its
    // redo.
    stack.push(new TRemoveCommand(app, rec, std::move(markHook), Tr("Remove")));
    return crRebuild;
}

TCellRefresh RecordFieldsChange(TAppState &app, QUndoStack &stack, PPictureRec rec,
                                const TCellEditFields &before, const QString &text)
{
    if (!InList(app, rec))
        return crNone;
    // `after` is read from the record, which the caller has already changed.
    const TCellEditFields after = TCellEditFields::Of(*rec);
    if (after == before)
        return crNone;
    // alreadyApplied is true, so the redo that push makes leaves the record as it is.
    stack.push(new TFieldsCommand(app, rec, before, after, text, -1, true));
    return crRedrawCell;
}
