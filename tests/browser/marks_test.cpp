// From marks to the picture list: which records stay, which come, and the
// order the current folder's pictures take.
#include "browser/filelistmodel.h"
#include "browser/marks.h"
#include "engine/appstate.h"
#include "engine/extensions.h"
#include <gtest/gtest.h>

namespace {

// Builds folder entries from bare names, counting a name without a dot as a folder, so "sub"
// becomes a directory and "layout.kvl" a file. The list is sorted with TFolderScanner::SortEntries
// before it is returned, so callers may pass names in any order.
QList<TFolderEntry> Entries(const QStringList &names)
{
    QList<TFolderEntry> out;
    for (const QString &n : names) {
        TFolderEntry e;
        e.name = n;
        e.isDir = !n.contains(QLatin1Char('.'));
        out.append(e);
    }
    TFolderScanner::SortEntries(out);
    return out;
}

// Flattens the picture list into its filenames in list order, so a blank cell shows up as "" and
// the cases can compare whole lists.
QStringList Filenames(const TPictureRecList &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out.append(list[i]->filename);
    return out;
}

// Folder B with four pictures, a project file and a subfolder, shown in name
// order.
class FillPicListTest : public ::testing::Test {
protected:
    // Sets a filter with supportedOnly off, so the project file and the subfolder are listed
    // beside the pictures. The entries are given as b3, b1, b4, b2 and Entries sorts them, so the
    // model's rows run b1..b4 in name order.
    void SetUp() override
    {
        TFileFilter everything;
        everything.supportedOnly = false;
        model.SetFilter(everything);
        model.SetFolder(QStringLiteral("/pics/B"),
                        Entries({"b3.jpg", "b1.jpg", "b4.jpg", "b2.jpg", "layout.kvl", "sub"}));
    }
    // Marks rows in the model by name, looking each name up with IndexOfName.
    void Mark(const QStringList &names)
    {
        for (const QString &n : names)
            model.SetMarked(model.IndexOfName(n), true);
    }
    TAppState app;
    TFileListModel model;
};

// One scenario: initial, marked and expected hold full paths, while markedHere holds bare names of
// rows in folder B.
struct FillCase {
    const char *what;
    QStringList initial;  // picture list before ("" is a blank cell)
    QStringList marked;   // the list of marked files before
    QStringList markedHere;  // names marked in folder B
    QStringList expected;
};

// Each case rebuilds the picture list, the checkmark list and the model's marks from scratch
// before calling FillPicList, so no case depends on the one before it.
TEST_F(FillPicListTest, RecordsAndOrder)
{
    const QString A = QStringLiteral("/pics/A/"), B = QStringLiteral("/pics/B/");
    // In the first case, A's pictures keep the order the checkmark list gives them (a2 before a1).
    // B's pictures follow in the model's row order, so b3, b1 becomes b1, b3.
    const std::vector<FillCase> cases = {
        {"another folder's pictures keep their places, this folder's follow in list order",
         {}, {A + "a2.jpg", A + "a1.jpg", B + "b3.jpg", B + "b1.jpg"}, {"b3.jpg", "b1.jpg"},
         {A + "a2.jpg", A + "a1.jpg", B + "b1.jpg", B + "b3.jpg"}},
        {"this folder's records are put back into list order around others",
         {B + "b3.jpg", A + "a1.jpg", B + "b1.jpg"}, {B + "b3.jpg", A + "a1.jpg", B + "b1.jpg"},
         {"b1.jpg", "b3.jpg"}, {B + "b1.jpg", A + "a1.jpg", B + "b3.jpg"}},
        {"blank cells keep their positions",
         {"", B + "b2.jpg", "", B + "b1.jpg"}, {B + "b1.jpg", B + "b2.jpg"}, {"b1.jpg", "b2.jpg"},
         {"", B + "b1.jpg", "", B + "b2.jpg"}},
        {"copies of one picture stand together",
         {B + "b1.jpg", B + "b2.jpg", B + "b1.jpg"}, {B + "b1.jpg", B + "b2.jpg"}, {"b1.jpg", "b2.jpg"},
         {B + "b1.jpg", B + "b1.jpg", B + "b2.jpg"}},
        {"a record no longer marked is dropped",
         {B + "b1.jpg", B + "b2.jpg"}, {B + "b2.jpg"}, {"b2.jpg"}, {B + "b2.jpg"}},
        {"project files and folders never reach the layout",
         {}, {B + "layout.kvl", B + "b4.jpg"}, {"layout.kvl", "b4.jpg", "sub"}, {B + "b4.jpg"}},
    };
    for (const FillCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's records so only c.initial is present before the fill.
        app.pictures.Clear();
        for (const QString &f : c.initial)
            app.pictures.Add(f);
        app.checkmarkfilelist = c.marked;
        // Drops the previous case's marks before this case's names are marked.
        model.SetAllMarked(false);
        Mark(c.markedHere);
        FillPicList(app, model, B, true);
        EXPECT_EQ(Filenames(app.pictures), c.expected);
        // Every row still marked after the fill must be a picture file, so in the last case
        // neither layout.kvl nor sub remains marked.
        for (int r = 0; r < model.Count(); ++r) {
            if (model.IsMarked(r)) {
                EXPECT_TRUE(IsPictureFile(model.Item(r).name)) << qPrintable(model.Item(r).name);
            }
        }
    }
}

// Refilling after a new sort order reverses the records. The settings put on b1's record move with
// it to index 2, so existing records are reordered rather than rebuilt.
TEST_F(FillPicListTest, NewSortOrderReordersAndSettingsStayWithTheirPictures)
{
    const QString B = QStringLiteral("/pics/B/");
    Mark({"b1.jpg", "b2.jpg", "b3.jpg"});
    // Copies the model's marks into the checkmark list, which FillPicList reads next.
    SyncCheckmarkList(app.checkmarkfilelist, model);
    FillPicList(app, model, B, true);
    ASSERT_EQ(Filenames(app.pictures), (QStringList{B + "b1.jpg", B + "b2.jpg", B + "b3.jpg"}));
    app.pictures[0]->rotateset = 1;
    app.pictures[0]->texth1 = QStringLiteral("first");

    // Sorting by name descending turns the row order into b3, b2, b1.
    model.SetSortOrder(TFileListModel::colName, TFileListModel::sdDescending);
    FillPicList(app, model, B, true);
    EXPECT_EQ(Filenames(app.pictures), (QStringList{B + "b3.jpg", B + "b2.jpg", B + "b1.jpg"}));
    EXPECT_EQ(app.pictures[2]->rotateset, 1);
    EXPECT_EQ(app.pictures[2]->texth1, QStringLiteral("first"));
}

// With three marked files the callback's max is 2 and the last position is 2, so positions count
// from 0 to the file count minus one and never go backwards.
TEST_F(FillPicListTest, ProgressCoversEveryMarkedFile)
{
    const QString B = QStringLiteral("/pics/B/");
    Mark({"b1.jpg", "b2.jpg", "b3.jpg"});
    SyncCheckmarkList(app.checkmarkfilelist, model);
    int last = -1, maximum = -1;
    FillPicList(app, model, B, true, [&](int pos, int max) {
        EXPECT_GE(pos, last);
        last = pos;
        maximum = max;
    });
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(last, 2);
}

// Sync keeps entries from other folders (/q/x.jpg) and removes entries of this folder that are
// unmarked (/p/c.jpg). It adds marked rows, and a.jpg and A.jpg stay two separate files.
TEST(CheckmarkList, SyncKeepsOtherFoldersAndCaseCounts)
{
    TFileListModel model;
    model.SetFolder(QStringLiteral("/p"), Entries({"a.jpg", "A.jpg", "c.jpg"}));
    QStringList list{QStringLiteral("/q/x.jpg"), QStringLiteral("/p/c.jpg")};
    model.SetMarked(model.IndexOfName(QStringLiteral("A.jpg")), true);
    SyncCheckmarkList(list, model);
    // c.jpg is unmarked here and leaves; a.jpg and A.jpg are two files.
    EXPECT_EQ(list, (QStringList{QStringLiteral("/q/x.jpg"), QStringLiteral("/p/A.jpg")}));
    // A second sync with the same marks leaves the list at two entries, without duplicating A.jpg.
    SyncCheckmarkList(list, model);
    EXPECT_EQ(list.size(), 2) << "a marked file is listed once";

    // The call returns true only when the list changes: adding a.jpg appends it, adding it again
    // returns false, and removing x.jpg returns true.
    EXPECT_TRUE(SingleFileToFromCheckmarkList(list, QStringLiteral("/p/a.jpg"), true));
    EXPECT_FALSE(SingleFileToFromCheckmarkList(list, QStringLiteral("/p/a.jpg"), true));
    EXPECT_TRUE(SingleFileToFromCheckmarkList(list, QStringLiteral("/q/x.jpg"), false));
    EXPECT_EQ(list, (QStringList{QStringLiteral("/p/A.jpg"), QStringLiteral("/p/a.jpg")}));
}

}  // namespace
