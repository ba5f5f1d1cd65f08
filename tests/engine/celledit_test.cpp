// Cell edits on the picture list: what each one does to the list and the page
// assignment, its enabling rules, and that undo and redo restore exactly.
#include "engine/celledit.h"
#include "engine/pageassign.h"
#include <QUndoStack>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Fixture: a list of named records in a grid.

class CellEdit : public ::testing::Test {
protected:
    // The application state handed to every edit call in these tests; its settings, layout state,
    // picture list, check-mark list and cell cache are all read or checked below.
    TAppState app;
    // The undo stack the edits push onto; counting its steps tells a refused edit, which leaves no
    // step, from one that was done, which leaves exactly one.
    QUndoStack stack;

    // Every test starts in the columns-and-rows page mode on a 2x2 grid; parameterised cases and
    // single tests change the grid with Grid before calling Fill.
    void SetUp() override
    {
        app.settings.PageMode = pmColumnsRows;
        Grid(2, 2);
    }
    // Writes the grid size into the layout state that Pages hands to AssignPages; the settings'
    // own column and row counts are left untouched.
    void Grid(int c, int r)
    {
        app.state.GridColumns = c;
        app.state.GridRows = r;
    }
    // "A" is a picture, "_" a blank cell; "C2x1" spans 2 columns, 1 row.
    void Fill(const std::vector<std::string> &names)
    {
        // Each entry becomes a new record appended in order, so list index i is the i-th entry;
        // only a four-character entry sets a span, read as single digits, so a span above 9 cannot
        // be written this way.
        for (const std::string &n : names) {
            auto *rec = new TPictureRec;
            // The first character is the name, so "C2x1" is named "C".
            const std::string name = n.substr(0, 1);
            // A blank entry leaves both paths empty; List and Pages expect such a record to report
            // isBlank and print as "_".
            if (name != "_") {
                // The fixed "/p/" prefix puts the letter at index 3, where Name reads it back.
                rec->filename = rec->sourcefilepath = QString::fromStdString("/p/" + name + ".jpg");
            }
            if (n.size() == 4) {
                // For "A2x1": '2' - '0' gives ncols 2 and '1' - '0' gives nrows 1.
                rec->ncols = n[1] - '0';
                rec->nrows = n[3] - '0';
            }
            app.pictures.Append(rec);
        }
    }
    // Returns the record object itself, not a copy of its data; Snapshot and the pointer
    // comparisons below depend on edits, undo and redo keeping record identity.
    PPictureRec At(int i) { return app.pictures.Items(i); }

    static std::string Name(const TPictureRec *r)
    {
        if (r->isBlank())
            return "_";
        // mid(3, 1) takes the single letter after "/p/", undoing the path Fill builds.
        return r->filename.mid(3, 1).toStdString();
    }
    // The list as names with spans other than 1x1.
    std::string List()
    {
        std::string s;
        for (int i = 0; i < app.pictures.Count(); ++i) {
            const TPictureRec *r = At(i);
            if (!s.empty())
                s += ' ';
            s += Name(r);
            // A 1x1 span is left out, so "A2x1 B" reads as A spanning two columns and one row,
            // followed by a plain B.
            if (r->ncols != 1 || r->nrows != 1)
                s += std::to_string(r->ncols) + "x" + std::to_string(r->nrows);
        }
        return s;
    }
    // Pages row by row: a name where a picture starts, '+' for its span, '.'
    // for a free cell; pages separated by " | ", rows by "/".
    std::string Pages()
    {
        // The assignment is recomputed on each call, so the result reflects the list as it stands
        // after an edit, undo or redo; the call also rewrites app.state, which is why the
        // parameterised test calls Pages once before taking its first snapshot.
        AssignPages(app.state, app.pictures);
        const TLayoutState &st = app.state;
        std::string s;
        // LastPage is an index, so the loop draws LastPage + 1 pages.
        for (int p = 0; p <= st.LastPage; ++p) {
            if (p)
                s += " | ";
            for (int r = 0; r < st.GridRows; ++r) {
                if (r)
                    s += '/';
                for (int c = 0; c < st.GridColumns; ++c) {
                    // A picture is named only in its top-left cell, and the other cells it covers
                    // show as '+'; on a 2x2 grid, "A2x1 B" gives "A+/B.".
                    if (const TPictureRec *rec = st.PageGrid.Get(p, c, r))
                        s += Name(rec);
                    else
                        s += st.CellTaken.Get(p, c, r) ? '+' : '.';
                }
            }
        }
        return s;
    }
    // Every record by identity with all its fields.
    struct Snap {
        // Compared by pointer, so undo must bring back the same record objects, not equal copies.
        PPictureRec rec;
        TCellEditFields fields;
        QString filename;
        // The defaulted equality compares rec, fields and filename member by member.
        bool operator==(const Snap &) const = default;
    };
    // One Snap per list position, so two snapshots are equal only when order, identity, fields and
    // filename all match.
    std::vector<Snap> Snapshot()
    {
        std::vector<Snap> v;
        for (int i = 0; i < app.pictures.Count(); ++i)
            v.push_back({At(i), TCellEditFields::Of(*At(i)), At(i)->filename});
        return v;
    }
};

// ---------------------------------------------------------------------------
// The cell menu and command panel edits, over the list and the pages.

enum TOp { opSpan, opMultiply, opBlank, opRemove, opBack, opForth };

// One row of the edit table: grid size, the starting list, which record to edit and how, and the
// expected return value, list and pages.
struct EditCase {
    const char *name;
    // Grid size, set before the list is filled.
    int columns, rows;
    std::vector<std::string> list;
    // List index of the edited record, read before the edit runs.
    int target;
    TOp op;
    // Only opSpan reads span and only opMultiply reads copies; the other cases pass spExpand and
    // 0.
    TSpanOp span;  // for opSpan
    int copies;    // for opMultiply
    // The expected return value; crNone also means the stack must stay empty.
    TCellRefresh refresh;
    // Expected results in the formats List and Pages produce.
    std::string listAfter, pagesAfter;
};

class CellEditOps : public CellEdit, public ::testing::WithParamInterface<EditCase> {};

TEST_P(CellEditOps, ChangesListAndPagesAndUndoesExactly)
{
    const EditCase &c = GetParam();
    Grid(c.columns, c.rows);
    Fill(c.list);
    Pages();  // assigning may clip spans; that is the starting point
    const auto before = Snapshot();
    const std::string pagesBefore = Pages();

    // The record is fetched by index before the edit, because edits such as remove, insert and
    // move shift the indexes.
    PPictureRec rec = At(c.target);
    TCellRefresh got = crNone;
    switch (c.op) {
    case opSpan: got = EditSpan(app, stack, rec, c.span); break;
    case opMultiply: got = EditMultiply(app, stack, rec, c.copies); break;
    case opBlank: got = EditInsertBlank(app, stack, rec); break;
    case opRemove: got = EditRemove(app, stack, rec); break;
    case opBack: got = EditMove(app, stack, rec, -1); break;
    case opForth: got = EditMove(app, stack, rec, +1); break;
    }
    EXPECT_EQ(got, c.refresh);
    EXPECT_EQ(List(), c.listAfter);
    EXPECT_EQ(Pages(), c.pagesAfter);
    // A refused edit leaves the stack empty, and a done edit of any op pushes exactly one step.
    EXPECT_EQ(stack.count(), got == crNone ? 0 : 1);
    const auto after = Snapshot();

    // Cases returning crNone pushed nothing, so the undo and redo round trip is skipped for them.
    if (stack.canUndo()) {
        stack.undo();
        // Undo must restore the same records with the same fields and the same page layout, not
        // just the same names.
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Pages(), pagesBefore);
        stack.redo();
        // Redo returns to the state just after the edit, including by identity any copies made by
        // multiply.
        EXPECT_EQ(Snapshot(), after);
        EXPECT_EQ(Pages(), c.pagesAfter);
    }
}

// In SpanTooBigForTheNextPageGap, C grows to 2x2 on a 2x2 grid; page 0 already holds A2x1 and B,
// so C starts page 1 and the later D fills the free cell on page 0: "A+/BD | C+/++". In
// MultiplyPutsCopiesInFront, three copies of F go in front of it, so ten pictures fill the nine
// cells of page 0 and push G alone onto page 1.
INSTANTIATE_TEST_SUITE_P(
    Menu, CellEditOps,
    ::testing::Values(
        EditCase{"ExpandGrowsBoth", 3, 3, {"A", "B"}, 0, opSpan, spExpand, 0, crRebuild,
                 "A2x2 B", "A+B/++./..."},
        EditCase{"ExpandAtFullWidthGrowsOnlyRows", 2, 3, {"A2x1", "B"}, 0, opSpan, spExpand, 0,
                 crRebuild, "A2x2 B", "A+/++/B."},
        EditCase{"ExpandAtFullGridDoesNothing", 2, 2, {"A2x2"}, 0, opSpan, spExpand, 0, crNone,
                 "A2x2", "A+/++"},
        EditCase{"ExpandHorizontallyNeverLeavesGrid", 2, 2, {"A2x1"}, 0, opSpan,
                 spExpandHorizontal, 0, crNone, "A2x1", "A+/.."},
        EditCase{"ExpandVertically", 2, 2, {"A", "B", "C"}, 1, opSpan, spExpandVertical, 0,
                 crRebuild, "A B1x2 C", "AB/C+"},
        EditCase{"ContractShrinksBoth", 3, 3, {"A3x2", "B"}, 0, opSpan, spContract, 0, crRebuild,
                 "A2x1 B", "A+B/.../..."},
        EditCase{"ContractStopsAtOne", 2, 2, {"A", "B"}, 0, opSpan, spContract, 0, crNone, "A B",
                 "AB/.."},
        EditCase{"ContractHorizontally", 2, 2, {"A2x2", "B"}, 0, opSpan, spContractHorizontal, 0,
                 crRebuild, "A1x2 B", "AB/+."},
        EditCase{"ContractVertically", 2, 2, {"A2x2", "B"}, 0, opSpan, spContractVertical, 0,
                 crRebuild, "A2x1 B", "A+/B."},
        EditCase{"SpanTooBigForTheNextPageGap", 2, 2, {"A2x1", "B", "C", "D"}, 2, opSpan,
                 spExpand, 0, crRebuild, "A2x1 B C2x2 D", "A+/BD | C+/++"},
        EditCase{"MultiplyPutsCopiesInFront", 3, 3, {"A", "B", "C", "D", "E", "F", "G"}, 5,
                 opMultiply, spExpand, 3, crRebuild, "A B C D E F F F F G",
                 "ABC/DEF/FFF | G../.../..."},
        EditCase{"InsertBlankRenumbersPages", 2, 1, {"A", "B", "C"}, 1, opBlank, spExpand, 0,
                 crRebuild, "A _ B C", "A_ | BC"},
        EditCase{"RemovePullsLaterPicturesForward", 2, 1, {"A", "B", "C"}, 0, opRemove, spExpand,
                 0, crRebuild, "B C", "BC"},
        EditCase{"RemoveBlankCell", 2, 1, {"A", "_", "B"}, 1, opRemove, spExpand, 0, crRebuild,
                 "A B", "AB"},
        EditCase{"MoveBack", 3, 1, {"A", "B", "C"}, 2, opBack, spExpand, 0, crRebuild, "A C B",
                 "ACB"},
        EditCase{"MoveBackFirstDoesNothing", 3, 1, {"A", "B", "C"}, 0, opBack, spExpand, 0, crNone,
                 "A B C", "ABC"},
        EditCase{"MoveForth", 3, 1, {"A", "B", "C"}, 0, opForth, spExpand, 0, crRebuild, "B A C",
                 "BAC"},
        EditCase{"MoveForthLastDoesNothing", 3, 1, {"A", "B", "C"}, 2, opForth, spExpand, 0,
                 crNone, "A B C", "ABC"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellEdit, MultiplyCopiesEveryFieldAndLeavesTheOriginalBehind)
{
    Fill({"A", "B"});
    PPictureRec b = At(1);
    // Fields are set away from their defaults so that a copy that dropped any of them would
    // compare unequal.
    b->rotateset = 2;
    b->zoomfactor = 2.5;
    b->panHorizontal = -7;
    b->texth2 = QStringLiteral("Grandma");
    b->ncols = 2;
    EXPECT_EQ(EditMultiply(app, stack, b, 2), crRebuild);
    ASSERT_EQ(app.pictures.Count(), 4);
    EXPECT_EQ(At(3), b);  // the copied record itself is behind its copies
    for (int i : {1, 2}) {
        EXPECT_NE(At(i), b);
        // Each copy is a new record whose edit fields and file name equal the original's.
        EXPECT_EQ(TCellEditFields::Of(*At(i)), TCellEditFields::Of(*b));
        EXPECT_EQ(At(i)->filename, b->filename);
    }
    // A request for zero copies is refused and pushes no step.
    EXPECT_EQ(EditMultiply(app, stack, b, 0), crNone);
    EXPECT_EQ(EditMultiply(app, stack, b, 500), crRebuild);
    // 500 copies are asked for on a list of 4, and the list ends at 104 records.
    EXPECT_EQ(app.pictures.Count(), 104);  // at most 100 copies at once
}

TEST_F(CellEdit, UndoAndRedoWalkASequenceOfEdits)
{
    Grid(3, 2);
    Fill({"A", "B", "C"});
    // states[i] is the snapshot after step i, and states[0] the starting list.
    std::vector<std::vector<Snap>> states{Snapshot()};
    EditSpan(app, stack, At(0), spExpand);
    states.push_back(Snapshot());
    // After the expand the list is A2x2 B C, so At(2) is C; the blank goes in front of it, giving
    // A B _ C.
    EditInsertBlank(app, stack, At(2));
    states.push_back(Snapshot());
    EditRotate(app, stack, At(3), true);
    states.push_back(Snapshot());
    // At(3) is C, rotated in the step before; At(1) is B, so the list becomes A _ C.
    EditRemove(app, stack, At(1));
    states.push_back(Snapshot());
    EditMultiply(app, stack, At(0), 2);
    states.push_back(Snapshot());
    // Multiply left A A A _ C; moving the first A forward swaps two records with the same name, a
    // change only the pointer comparison in Snapshot can see.
    EditMove(app, stack, At(0), +1);
    states.push_back(Snapshot());
    ASSERT_EQ(stack.count(), 6);

    // Each undo must land exactly on the snapshot taken before that step.
    for (int i = 6; i > 0; --i) {
        stack.undo();
        EXPECT_EQ(Snapshot(), states[size_t(i - 1)]) << "after undoing step " << i;
    }
    for (int i = 1; i <= 6; ++i) {
        stack.redo();
        EXPECT_EQ(Snapshot(), states[size_t(i)]) << "after redoing step " << i;
    }
    // A new edit after some undos drops the undone ones and frees their records.
    stack.undo();
    stack.undo();
    EditInsertBlank(app, stack, At(0));
    // Two undos leave four applied steps; the new insert is the fifth and drops the two undone
    // ones, so nothing is left to redo.
    EXPECT_EQ(stack.count(), 5);
    EXPECT_FALSE(stack.canRedo());
}

// ---------------------------------------------------------------------------
// Enabling rules of the cell menu

struct RuleCase {
    const char *name;
    TPageMode mode;
    // Copied into DimOrientation; the cases that pass doPortrait or doPaperSave use pmDimension.
    int orientation;
    int columns, rows;
    // One entry in Fill's format; it becomes the only record and the one the rules are asked
    // about.
    std::string cell;
    // Expand, Contract, ExpandH, ExpandV, ContractH, ContractV, ManualLabeling
    std::string enabled;
};

class CellMenu : public CellEdit, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(CellMenu, EnablesItemsByGridAndSpan)
{
    const RuleCase &c = GetParam();
    app.settings.PageMode = c.mode;
    app.settings.DimOrientation = c.orientation;
    Fill({c.cell});
    // The grid size is passed as arguments here; app.state is not set by this test.
    const TCellMenuRules r = CellMenuRules(app.settings, c.columns, c.rows, *At(0));
    std::string got;
    // The order matches the enabled string, one '1' or '0' per item.
    for (bool b : {r.Expand, r.Contract, r.ExpandHorizontal, r.ExpandVertical,
                   r.ContractHorizontal, r.ContractVertical, r.ManualLabeling})
        got += b ? '1' : '0';
    EXPECT_EQ(got, c.enabled);
    // Multiply, insert blank and remove are expected to be on in every case, even in modes where
    // spans are off.
    EXPECT_TRUE(r.Multiply && r.InsertBlank && r.Remove);
}

// In FullWidthNotFullHeight, A3x1 fills the width of a 3x2 grid: expand, contract, vertical
// expand, horizontal contract and labeling are on, while horizontal expand (no more columns) and
// vertical contract (already one row) are off, giving "1101101". A blank cell differs from a
// picture only in losing manual labeling.
INSTANTIATE_TEST_SUITE_P(
    Rules, CellMenu,
    ::testing::Values(
        RuleCase{"OneCellInGrid", pmColumnsRows, 0, 3, 2, "A", "1011001"},
        RuleCase{"FullWidthNotFullHeight", pmColumnsRows, 0, 3, 2, "A3x1", "1101101"},
        RuleCase{"WholeGrid", pmColumnsRows, 0, 3, 2, "A3x2", "0100111"},
        RuleCase{"TallCell", pmColumnsRows, 0, 3, 2, "A1x2", "1110011"},
        RuleCase{"BlankCellHasNoLabels", pmColumnsRows, 0, 3, 2, "_", "1011000"},
        RuleCase{"SimplePageHasNoSpans", pmFullsize, 0, 1, 1, "A", "0000000"},
        RuleCase{"FixedSizeUpright", pmDimension, doPortrait, 2, 3, "A", "1011000"},
        RuleCase{"PaperSaveHasNoSpans", pmDimension, doPaperSave, 3, 2, "A2x1", "0000000"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellEdit, SpanEditsAreRefusedInPaperSave)
{
    app.settings.PageMode = pmDimension;
    app.settings.DimOrientation = doPaperSave;
    Grid(3, 2);
    Fill({"A"});
    // The edit is refused in paper-save mode even though a 1x1 cell on a 3x2 grid could grow.
    EXPECT_EQ(EditSpan(app, stack, At(0), spExpand), crNone);
    EXPECT_EQ(List(), "A");
}

// ---------------------------------------------------------------------------
// Rotation, zoom and pan

struct TurnCase {
    // Stored rotation, shown rotation, and the expected results of a left and a right turn.
    int rotateset, lastRotateSet, left, right;
};

class CellTurn : public CellEdit, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CellTurn, CountsFromTheShownRotationWhenAutomatic)
{
    const TurnCase &c = GetParam();
    Fill({"A"});
    At(0)->rotateset = c.rotateset;
    At(0)->lastRotateSet = c.lastRotateSet;
    EXPECT_EQ(RotationAfterLeftTurn(*At(0)), c.left);
    EXPECT_EQ(RotationAfterRightTurn(*At(0)), c.right);
    // Passing true turns left, so the stored value becomes the expected left result.
    EXPECT_EQ(EditRotate(app, stack, At(0), true), crRedrawCell);
    EXPECT_EQ(At(0)->rotateset, c.left);
    stack.undo();
    // Undo restores the stored value, -1 included, not the rotation that was shown.
    EXPECT_EQ(At(0)->rotateset, c.rotateset);
}

// Values wrap within 0..3, so a left turn from 0 gives 3 and a right turn from 3 gives 0; when
// rotateset is -1 the turn starts from lastRotateSet, and in {1, 3, 0, 2} a set rotation ignores
// lastRotateSet.
INSTANTIATE_TEST_SUITE_P(Turns, CellTurn,
                         ::testing::Values(TurnCase{0, 0, 3, 1}, TurnCase{3, 0, 2, 0},
                                           TurnCase{1, 3, 0, 2}, TurnCase{-1, 0, 3, 1},
                                           TurnCase{-1, 1, 0, 2}, TurnCase{-1, 3, 2, 0}));

TEST_F(CellEdit, ZoomTrackBarPositionsAndOneUndoStepPerPicture)
{
    const std::pair<double, int> positions[] = {{1.0, 100}, {4.0, 400}, {1.23, 123},
                                                {2.345, 234}, {0.5, 100}, {9.0, 400}};
    // Positions are zoom x 100, held between 100 and 400, so 0.5 maps to 100 and 9.0 to 400.
    for (auto [zoom, pos] : positions)
        EXPECT_EQ(ZoomPosition(zoom), pos) << zoom;
    EXPECT_DOUBLE_EQ(ZoomFromPosition(101), 1.01);
    // The reverse mapping is held to the same range, so 50 gives 1.0 and 1000 gives 4.0.
    EXPECT_DOUBLE_EQ(ZoomFromPosition(50), 1.0);
    EXPECT_DOUBLE_EQ(ZoomFromPosition(1000), 4.0);

    Fill({"A", "B"});
    // Three zooms of one picture, each returning a redraw.
    for (int p : {120, 150, 200})
        EXPECT_EQ(EditZoom(app, stack, At(0), p), crRedrawCell);
    // Zooming to the value it already has is refused.
    EXPECT_EQ(EditZoom(app, stack, At(0), 200), crNone);
    EditZoom(app, stack, At(1), 300);
    EXPECT_EQ(stack.count(), 2);  // one step per picture
    stack.undo();
    EXPECT_DOUBLE_EQ(At(1)->zoomfactor, 1.0);
    // Undoing B's step leaves A at 2.0, the last of its three zooms, because they were folded into
    // one step.
    EXPECT_DOUBLE_EQ(At(0)->zoomfactor, 2.0);
    stack.undo();
    EXPECT_DOUBLE_EQ(At(0)->zoomfactor, 1.0);
    // Zooming back to the start leaves no step behind.
    const int steps = stack.index();  // the undone steps are dropped by the next edit
    // The step for 180 is replaced when the zoom returns to 1.0, so the count matches the one
    // taken before these two edits.
    EditZoom(app, stack, At(0), 180);
    EditZoom(app, stack, At(0), 100);
    EXPECT_EQ(stack.count(), steps);
    EXPECT_DOUBLE_EQ(At(0)->zoomfactor, 1.0);
}

struct PanCase {
    const char *name;
    // Shown rotation; in the cases, 1 swaps which bitmap extent each drag direction is measured
    // against.
    int lastRotate;
    // Drag distance in preview pixels.
    int dx, dy;
    double startH, startV;
    // Expected pan after the drag, in percent of the bitmap.
    double expectH, expectV;
};

class CellPan : public CellEdit, public ::testing::WithParamInterface<PanCase> {};

TEST_P(CellPan, FollowsTheDragWithinItsLimits)
{
    const PanCase &c = GetParam();
    Fill({"A"});
    PPictureRec rec = At(0);
    rec->lastRotateSet = c.lastRotate;
    rec->panHorizontal = c.startH;
    rec->panVertical = c.startV;
    TScreenCellData cell;
    // Stretch 2.0 turns 4 preview pixels into 2 bitmap pixels, and the maximum pans are 25
    // horizontally and 10 vertically.
    cell.BitmapCache = QImage(200, 100, QImage::Format_RGB32);  // 200 wide, 100 high
    cell.BitmapStretch = 2.0;
    cell.BitmapMaxHPan = 25;
    cell.BitmapMaxVPan = 10;
    double h = 0, v = 0;
    // A true result means h and v were filled in.
    ASSERT_TRUE(PanAfterDrag(*rec, cell, c.dx, c.dy, h, v));
    EXPECT_NEAR(h, c.expectH, 1e-9);
    EXPECT_NEAR(v, c.expectV, 1e-9);
}

// DownMovesWindowUp drags 2 pixels, 1 bitmap pixel of the 100-pixel height, which is -1 %.
// TurnedPictureSwapsExtents measures dx against the height and dy against the width, so both come
// to -1. Results are clamped to plus or minus the maximum pans, which also pulls in a start of 90,
// -90.
INSTANTIATE_TEST_SUITE_P(
    Drags, CellPan,
    ::testing::Values(
        // 4 preview pixels are 1 % of a 200-pixel bitmap drawn twice as large.
        PanCase{"RightMovesWindowLeft", 0, 4, 0, 0, 0, -1, 0},
        PanCase{"DownMovesWindowUp", 0, 0, 2, 0, 0, 0, -1},
        PanCase{"TurnedPictureSwapsExtents", 1, 2, 4, 0, 0, -1, -1},
        PanCase{"StopsAtTheLimit", 0, -400, 400, 0, 0, 25, -10},
        PanCase{"FurtherAtTheLimitChangesNothing", 0, -40, 0, 25, 0, 25, 0},
        PanCase{"OutOfRangeStartIsPulledIn", 2, 0, 0, 90, -90, 25, -10}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellEdit, PanNeedsACachedBitmapAndIsOneUndoStep)
{
    Fill({"A"});
    TScreenCellData cell;
    double h = 5, v = 5;
    // With no cached bitmap the drag is refused.
    EXPECT_FALSE(PanAfterDrag(*At(0), cell, 10, 10, h, v));
    cell.BitmapCache = QImage(10, 10, QImage::Format_RGB32);
    EXPECT_FALSE(PanAfterDrag(*At(0), cell, 10, 10, h, v));  // no stretch measured yet
    // A refused drag leaves the outputs as they were.
    EXPECT_EQ(h, 5);

    const TCellEditFields before = TCellEditFields::Of(*At(0));
    // Fields equal to the snapshot record nothing.
    EXPECT_EQ(RecordFieldsChange(app, stack, At(0), before, "Pan"), crNone);
    At(0)->panHorizontal = 12;
    At(0)->panVertical = -3;
    // The fields were changed directly after the snapshot; the call records that change as one
    // step and returns a redraw.
    EXPECT_EQ(RecordFieldsChange(app, stack, At(0), before, "Pan"), crRedrawCell);
    EXPECT_EQ(At(0)->panHorizontal, 12);  // recorded, not applied again
    stack.undo();
    // Undo puts back the snapshot values.
    EXPECT_EQ(TCellEditFields::Of(*At(0)), before);
    stack.redo();
    EXPECT_EQ(At(0)->panVertical, -3);
}

// ---------------------------------------------------------------------------
// Removal, the marked pictures and the cell cache

TEST_F(CellEdit, RemoveUnmarksAFileOnlyWithItsLastRecord)
{
    // Two records share B's file, so B's check mark must survive the first removal.
    Fill({"A", "B", "B"});
    app.checkmarkfilelist = {"/p/A.jpg", "/p/B.jpg"};
    std::vector<std::pair<QString, bool>> hooks;
    // Collects each check-mark change the edit reports, as (path, marked).
    auto hook = [&](const QString &p, bool marked) { hooks.emplace_back(p, marked); };

    EditRemove(app, stack, At(1), hook);  // another B remains
    EXPECT_EQ(app.checkmarkfilelist, QStringList({"/p/A.jpg", "/p/B.jpg"}));
    EXPECT_TRUE(hooks.empty());
    EditRemove(app, stack, At(1), hook);  // the last B
    EXPECT_EQ(app.checkmarkfilelist, QStringList({"/p/A.jpg"}));
    ASSERT_EQ(hooks.size(), 1u);
    // The removal of the last B reports the file as unmarked.
    EXPECT_EQ(hooks[0], std::make_pair(QStringLiteral("/p/B.jpg"), false));

    // Undoing that removal marks the file again and reports it with true.
    stack.undo();
    EXPECT_EQ(app.checkmarkfilelist, QStringList({"/p/A.jpg", "/p/B.jpg"}));
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_EQ(hooks[1], std::make_pair(QStringLiteral("/p/B.jpg"), true));
    EXPECT_EQ(List(), "A B");
    stack.undo();
    EXPECT_EQ(List(), "A B B");
    // Undoing the first removal changes no marks and calls no hook, because a B was still in the
    // list.
    EXPECT_EQ(hooks.size(), 2u);
}

TEST_F(CellEdit, RemovedAndUndoneInsertsLeaveNoCacheEntry)
{
    Fill({"A", "B"});
    // A cache entry for B that is also the hovered cell.
    PScreenCellData e = app.cellCache.Add(At(1), QRect(0, 0, 10, 10), QImage(), 1);
    app.cellCache.HoveredCell = e;
    // Removing B drops its cache entry and clears the hover pointer.
    EditRemove(app, stack, At(1));
    EXPECT_EQ(app.cellCache.Count(), 0);
    EXPECT_EQ(app.cellCache.HoveredCell, nullptr);

    EditInsertBlank(app, stack, At(0));
    // The blank went in front of A, so At(0) is the new blank and the entry belongs to it.
    app.cellCache.Add(At(0), QRect(0, 0, 10, 10), QImage(), 1);
    // Undoing the insert takes out the blank together with its cache entry.
    stack.undo();
    EXPECT_EQ(app.cellCache.Count(), 0);
    EXPECT_EQ(List(), "A");
}

TEST_F(CellEdit, EditsOfARecordOutsideTheListDoNothing)
{
    Fill({"A"});
    // A record on the stack that was never added to the list.
    TPictureRec stranger;
    EXPECT_EQ(EditSpan(app, stack, &stranger, spExpand), crNone);
    EXPECT_EQ(EditRemove(app, stack, &stranger), crNone);
    EXPECT_EQ(EditMultiply(app, stack, &stranger, 2), crNone);
    // A null record is refused in the same way.
    EXPECT_EQ(EditMove(app, stack, nullptr, 1), crNone);
    EXPECT_EQ(stack.count(), 0);
}

// ---------------------------------------------------------------------------
// Hit-testing

TEST(CellHit, StrictContainmentInCacheOrder)
{
    TPictureRec a, b;
    TScreenCellList cache;
    // ea is added after eb yet wins where they overlap, so the order CellAt searches puts ea
    // first.
    PScreenCellData eb = cache.Add(&b, QRect(5, 5, 10, 10), QImage(), 1);
    PScreenCellData ea = cache.Add(&a, QRect(0, 0, 10, 10), QImage(), 1);  // in front
    // For the rect at (0, 0) of size 10, x or y equal to 0 counts as outside, 9 as inside and 10
    // as outside; eb at (5, 5) holds (12, 12) but not x = 15.
    const std::pair<QPoint, PScreenCellData> cases[] = {
        {{0, 0}, nullptr},   // corner
        {{0, 4}, nullptr},   // left border line
        {{4, 0}, nullptr},   // top border line
        {{1, 1}, ea},
        {{9, 9}, ea},        // the last pixel row and column are inside
        {{10, 3}, nullptr},  // the exclusive right edge
        {{7, 7}, ea},        // both contain it: the first in cache order wins
        {{12, 12}, eb},
        {{15, 12}, nullptr},
        {{-3, -3}, nullptr},
    };
    for (const auto &[pt, want] : cases)
        EXPECT_EQ(CellAt(cache, pt), want) << pt.x() << "," << pt.y();
}

struct PressCase {
    const char *name;
    QPoint pt;
    bool left;
    bool logo;
    // The expected classification of the press.
    TPageObject want;
};

class PagePress : public ::testing::TestWithParam<PressCase> {};

TEST_P(PagePress, ClassifiesThePageObject)
{
    const PressCase &c = GetParam();
    TPageMetrics m;
    m.screenHeaderY = 30;  // header band above, footer band below 170
    m.screenFooterY = 170;
    if (c.logo)
        m.screenLogoRect = QRect(150, 40, 30, 20);  // rows 40..60
    const QRect margins(20, 20, 160, 160);          // right and bottom edges 180
    EXPECT_EQ(ClassifyPress(m, margins, c.pt, c.left), c.want);
}

// A right-button press gives poNone wherever it falls. The margins run from 20 to 180: x 19 and y
// 181 are margin, while x 180 is still background. The header lies above y 30 and the footer below
// 170. The logo is matched by its rows 40 to 60 alone, so x 30 is inside it and y 61 is not.
// Without a logo, y 20 is header.
INSTANTIATE_TEST_SUITE_P(
    Presses, PagePress,
    ::testing::Values(PressCase{"RightButton", {5, 5}, false, false, poNone},
                      PressCase{"LeftOfMargins", {19, 100}, true, false, poMargin},
                      PressCase{"BelowMargins", {100, 181}, true, false, poMargin},
                      PressCase{"OnRightEdge", {180, 100}, true, false, poBackground},
                      PressCase{"Header", {100, 25}, true, false, poHeader},
                      PressCase{"Footer", {100, 175}, true, false, poFooter},
                      PressCase{"Background", {100, 100}, true, false, poBackground},
                      PressCase{"LogoRowsAnyColumn", {30, 50}, true, true, poLogo},
                      PressCase{"LogoBottomRow", {30, 60}, true, true, poLogo},
                      PressCase{"BelowLogo", {30, 61}, true, true, poBackground},
                      PressCase{"NoLogoAtTop", {100, 20}, true, false, poHeader}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
