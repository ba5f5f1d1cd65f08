// The file list's behaviour apart from the window: browse history, grouping
// with its captions, the status text, what keys and double clicks do by item
// kind, and the column-settings dialog.
#include "browser/columnsettings.h"
#include "browser/fileactions.h"
#include "browser/grouping.h"
#include "browser/history.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

// Three visits leave the position on the last entry, so Back walks toward the first one. At the
// first entry it returns an empty string, which callers can tell apart from a real path. Visiting
// from the middle drops every entry after the current one. Visiting the current folder again adds
// nothing. GoTo with an index past the end returns an empty string.
TEST(BrowseHistory, BackNextUpAndTheLimit)
{
    TBrowseHistory h;
    for (const char *f : {"/p", "/p/2020", "/p/2020/june"})
        h.Visit(QString::fromLatin1(f));
    // The position starts on "/p/2020/june", so two steps back give "/p/2020" and then "/p".
    EXPECT_EQ(h.Back(), QStringLiteral("/p/2020"));
    EXPECT_EQ(h.Back(), QStringLiteral("/p"));
    EXPECT_FALSE(h.CanBack());
    // CanBack is already false here, and Back still answers with an empty QString rather than
    // repeating "/p".
    EXPECT_EQ(h.Back(), QString());
    // Next moves forward one entry, leaving the position in the middle of the three entries.
    EXPECT_EQ(h.Next(), QStringLiteral("/p/2020"));
    // A new folder from the middle drops what came after.
    h.Visit(QStringLiteral("/q"));
    // "/p/2020/june" came after the current entry, so it is gone, and "/q" follows "/p/2020".
    EXPECT_EQ(h.Entries(), QStringList({"/p", "/p/2020", "/q"}));
    EXPECT_FALSE(h.CanNext());
    // "/q" is already the current entry, so no duplicate is appended and the count stays at 3.
    h.Visit(QStringLiteral("/q"));  // the same folder again
    EXPECT_EQ(h.Entries().size(), 3);
    EXPECT_EQ(h.GoTo(0), QStringLiteral("/p"));
    // There are only three entries, so index 7 yields an empty string and not a path.
    EXPECT_EQ(h.GoTo(7), QString());

    // Twenty visits, "/f0" to "/f19", overrun the kLevels limit.
    TBrowseHistory many;
    for (int i = 0; i < 20; ++i)
        many.Visit(QStringLiteral("/f%1").arg(i));
    EXPECT_EQ(many.Entries().size(), TBrowseHistory::kLevels);
    // The oldest visits drop off the front, here "/f0" to "/f4".
    EXPECT_EQ(many.Entries().first(), QStringLiteral("/f5"));
    many.Clear();
    // Clear keeps only the current folder, which is the last one visited.
    EXPECT_EQ(many.Entries(), QStringList({"/f19"}));

    // A trailing slash is ignored ("/a/b/" gives "/a"), the parent of "/home/" is the root, and
    // the root itself has no parent, which gives an empty string.
    struct Case {
        const char *folder, *parent;
    } ups[] = {{"/home/a/Photos/2020", "/home/a/Photos"}, {"/home/", "/"}, {"/", ""}, {"/a/b/", "/a"}};
    for (const Case &c : ups)
        EXPECT_EQ(ParentFolder(QString::fromLatin1(c.folder)), QString::fromLatin1(c.parent)) << c.folder;
}

// A nonzero byte count adds the size in megabytes of 1048576 bytes, with one decimal at most and
// two trailing spaces. A zero byte count adds no size part and no trailing spaces. Zero files read
// "No files", and one file is singular.
TEST(FileListStatus, CountsAndMegabytes)
{
    // A fixed English locale makes the grouping comma and the decimal point predictable.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        int files;
        qint64 bytes;
        const char *text;
    } cases[] = {
        {1, 500 * 1024, "1 file (0.5 MB)  "},
        {3, 0, "3 files"},
        {0, 0, "No files"},
        {2, 2 * 1048576, "2 files (2 MB)  "},
        {4000, qint64(1234567) * 1048576 + 1048576 / 4, "4000 files (1,234,567.3 MB)  "},
    };
    // 500 KiB is 0.488 MB and shows as "0.5". 2 MiB shows as "2", with no decimal. 1234567 MiB
    // plus a quarter MiB is 1234567.25, which the expected text shows as "1,234,567.3".
    for (const Case &c : cases)
        EXPECT_EQ(FileCountStatus(c.files, c.bytes, english), QString::fromLatin1(c.text));
    // In German the same one and a half megabytes read "1,5": the locale chooses the decimal
    // separator.
    EXPECT_EQ(FileCountStatus(1, 1536 * 1024, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("1 file (1,5 MB)  "));
}

// ItemKindOf looks at the directory flag before the extension, so "d.zip" marked as a directory is
// a Folder. It matches extensions in any case (".Kvl", ".JPG"). A directory that is also a link is
// a Link. Only a Picture changes its double-click action with the second argument: Viewer when
// true, DefaultProgram when false. Enter sends every non-folder kind to the Viewer.
TEST(FileListKeys, ActionsByItemKind)
{
    struct Case {
        const char *path;
        bool isDir, isLink;
        TItemKind kind;
        TItemAction dblViewerOn, dblViewerOff, enter;
    } cases[] = {
        {"/p/2020", true, false, TItemKind::Folder, TItemAction::OpenFolder, TItemAction::OpenFolder,
         TItemAction::OpenFolder},
        {"/p/link", true, true, TItemKind::Link, TItemAction::OpenFolder, TItemAction::OpenFolder,
         TItemAction::OpenFolder},
        {"/p/b.Kvl", false, false, TItemKind::Project, TItemAction::OpenProject, TItemAction::OpenProject,
         TItemAction::Viewer},
        {"/p/a.JPG", false, false, TItemKind::Picture, TItemAction::Viewer, TItemAction::DefaultProgram,
         TItemAction::Viewer},
        {"/p/c.txt", false, false, TItemKind::Other, TItemAction::DefaultProgram, TItemAction::DefaultProgram,
         TItemAction::Viewer},
        {"/p/d.zip", true, false, TItemKind::Folder, TItemAction::OpenFolder, TItemAction::OpenFolder,
         TItemAction::OpenFolder},
    };
    for (const Case &c : cases) {
        const TItemKind kind = ItemKindOf(QString::fromLatin1(c.path), c.isDir, c.isLink);
        EXPECT_EQ(kind, c.kind) << c.path;
        EXPECT_EQ(DoubleClickAction(kind, true), c.dblViewerOn) << c.path;
        EXPECT_EQ(DoubleClickAction(kind, false), c.dblViewerOff) << c.path;
        EXPECT_EQ(EnterAction(kind), c.enter) << c.path;
    }
    // A picture the default program fails to open falls back to the viewer, while any other file
    // gets no action.
    EXPECT_EQ(OpenFailedAction(TItemKind::Picture), TItemAction::Viewer);
    EXPECT_EQ(OpenFailedAction(TItemKind::Other), TItemAction::None);
}

namespace {

// A small list as the file list's model gives it: name, size, type, date.
struct TGroupFixture {
    // One row per added item, with four text columns: name, size, type and modified time.
    QStandardItemModel model;
    // Kept parallel to the model's rows. The proxy reads an item's group data from here by source
    // row, so any reorder or removal of model rows must be mirrored here first.
    QList<TGroupItem> items;
    // A fixed reference time, so the date groups do not depend on the clock.
    QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(12, 0));

    // Appends to both lists, so that model row i always matches items[i].
    void add(const QString &name, bool isDir, qint64 size, const QString &type, const QDateTime &modified)
    {
        items.append({name, type, isDir, size, modified});
        model.appendRow({new QStandardItem(name), new QStandardItem(QString::number(size)), new QStandardItem(type),
                         new QStandardItem(modified.toString())});
    }
    // The item function captures the fixture by pointer. In each test the fixture is declared
    // before the proxy, so it outlives the proxy.
    void attach(TGroupProxyModel &proxy)
    {
        proxy.setSourceModel(&model);
        proxy.setNow(now);
        // Maps a source row to its TGroupItem. An out-of-range row would fail in QList::at.
        proxy.setItemFunction([this](int row) { return items.at(row); });
    }
};

}  // namespace

// One folder and five files are grouped by each column. A folder always lands in "Folders", never
// in a date or size group. Names group by their first letter or first three letters in upper case,
// so IMG_001 and img_002 merge. The five files of 0, 2000, 50 KiB, 3 MiB and 40 MiB bytes each get
// a size group of their own. Types group under their type name.
TEST(FileListGrouping, GroupsAndCaptionsByColumn)
{
    TGroupFixture f;
    const QDateTime now = f.now;
    f.add(QStringLiteral("Holidays"), true, 0, QStringLiteral("Folder"), now.addDays(-400));
    f.add(QStringLiteral("IMG_001.jpg"), false, 3 * 1048576, QStringLiteral("JPEG picture"), now.addSecs(-600));
    f.add(QStringLiteral("img_002.jpg"), false, 50 * 1024, QStringLiteral("JPEG picture"), now.addSecs(-7200));
    f.add(QStringLiteral("DSC0001.jpg"), false, 0, QStringLiteral("JPEG picture"), now.addDays(-10));
    f.add(QStringLiteral("scan.tif"), false, 40 * 1048576, QStringLiteral("TIFF picture"), now.addDays(-70));
    f.add(QStringLiteral("notes.kvl"), false, 2000, QStringLiteral("Project"), now.addYears(-3));

    TGroupProxyModel proxy;
    f.attach(proxy);
    struct Case {
        int column;
        QStringList captions;
    } cases[] = {
        {gcNone, {}},
        {gcName, {"Folders", "D", "I", "N", "S"}},
        {gcName3, {"Folders", "DSC", "IMG", "NOT", "SCA"}},
        {gcSize, {"Folders", "Zero", "Tiny", "Small", "Large", "Gigantic"}},
        {gcType, {"Folders", "JPEG picture", "Project", "TIFF picture"}},
        {gcModified, {"Folders", "Last hour", "Last twenty-four hours", "Two weeks ago", "Two months ago",
                      "A long time ago"}},
    };
    for (const Case &c : cases) {
        proxy.setGroupColumn(c.column);
        EXPECT_EQ(proxy.captions(), c.captions) << c.column;
        // Each grouping adds one header row per caption. gcNone has no captions, so only the six
        // items remain.
        EXPECT_EQ(proxy.rowCount(), 6 + c.captions.size()) << c.column;
        // Every item once, headers neither selectable nor mapped.
        QSet<int> seen;
        for (int r = 0; r < proxy.rowCount(); ++r) {
            const QModelIndex i = proxy.index(r, 0);
            // A header row is neither selectable nor mapped to a source index, and it answers true
            // for GroupHeaderRole.
            if (proxy.isGroupHeader(r)) {
                EXPECT_FALSE(proxy.flags(i) & Qt::ItemIsSelectable);
                EXPECT_FALSE(proxy.mapToSource(i).isValid());
                EXPECT_TRUE(proxy.data(i, TGroupProxyModel::GroupHeaderRole).toBool());
            } else {
                // An item row maps to its source row and back to the same proxy index, and shows
                // the source text.
                const QModelIndex s = proxy.mapToSource(i);
                seen.insert(s.row());
                EXPECT_EQ(proxy.mapFromSource(s), i);
                EXPECT_EQ(proxy.data(i).toString(), f.model.item(s.row())->text());
            }
        }
        // Six distinct source rows were seen, so no item is lost or shown twice.
        EXPECT_EQ(seen.size(), 6);
    }
    // IMG_001 and img_002 share a group, in the list's order.
    proxy.setGroupColumn(gcName3);
    const int img = int(proxy.captions().indexOf(QStringLiteral("IMG")));
    ASSERT_GE(img, 0);
    // proxyRow(1) is where IMG_001.jpg (source row 1) sits. The row below it maps to source row 2,
    // img_002.jpg, so both sit together in source order under "IMG".
    EXPECT_EQ(proxy.sourceRow(proxy.proxyRow(1) + 1), 2);

    // The date groups, one by one.
    struct DateCase {
        QDateTime modified;
        const char *caption;
    } dates[] = {
        {now.addSecs(-59 * 60), "Last hour"},
        {now.addSecs(-23 * 3600), "Last twenty-four hours"},
        {now.addDays(-6), "This week"},
        {now.addDays(-20), "Three weeks ago"},
        {now.addDays(-25), "A month ago"},
        {now.addMonths(-3), "Three months ago"},
        {now.addMonths(-6), "Six months ago"},
        {QDateTime(QDate(2026, 1, 2), QTime(9, 0)), "Five months ago"},
        {QDateTime(QDate(2025, 12, 2), QTime(9, 0)), "Six months ago"},
        {QDateTime(QDate(2024, 1, 2), QTime(9, 0)), "A long time ago"},
    };
    // The reference time is 2026-06-15 12:00. 59 minutes back is "Last hour", 6 days back is "This
    // week", and 25 days back is "A month ago". 2026-01-02 is "Five months ago", and 2025-12-02,
    // in the year before, is still "Six months ago". 2024 falls into "A long time ago".
    for (const DateCase &d : dates) {
        TGroupItem item{QStringLiteral("x.jpg"), QString(), false, 1, d.modified};
        EXPECT_EQ(GroupOf(gcModified, item, now).caption, QString::fromLatin1(d.caption)) << d.caption;
    }
    // Against a reference time of 2026-11-20, a date from February of the same year gets "Earlier
    // this year" rather than a count of months.
    const TGroupItem february{QStringLiteral("x.jpg"), QString(), false, 1, QDateTime(QDate(2026, 2, 1), QTime(9, 0))};
    EXPECT_EQ(GroupOf(gcModified, february, QDateTime(QDate(2026, 11, 20), QTime(9, 0))).caption,
              QStringLiteral("Earlier this year"));
}

// A persistent proxy index must follow its item through a source sort. Check marks set through the
// proxy must reach the source row, and a header must refuse them.
TEST(FileListGrouping, SelectionSurvivesASortAndMarksPassThrough)
{
    TGroupFixture f;
    for (const char *n : {"b.jpg", "a.jpg", "c.png"})
        f.add(QString::fromLatin1(n), false, 10, QStringLiteral("picture"), f.now);
    for (int r = 0; r < 3; ++r)
        f.model.item(r)->setCheckable(true);
    TGroupProxyModel proxy;
    f.attach(proxy);
    proxy.setGroupColumn(gcName);
    QPersistentModelIndex selected = proxy.mapFromSource(f.model.index(0, 0));  // b.jpg
    ASSERT_TRUE(selected.isValid());

    // The item list is reordered to the sorted order before the sort. That way the item function
    // already answers for the new rows when the proxy rebuilds on the layout change.
    f.items = {f.items[1], f.items[0], f.items[2]};
    f.model.sort(0);  // a, b, c: a layout change
    ASSERT_TRUE(selected.isValid());
    EXPECT_EQ(proxy.data(selected).toString(), QStringLiteral("b.jpg"));
    // After the sort the groups come out as "A", "B" and "C", following the source's new order.
    EXPECT_EQ(proxy.captions(), QStringList({"A", "B", "C"}));

    QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
    // b.jpg is now source row 1, so the check lands on item(1), and the proxy reports dataChanged.
    EXPECT_TRUE(proxy.setData(selected, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(f.model.item(1)->checkState(), Qt::Checked);
    EXPECT_GE(changed.count(), 1);
    // Proxy row 0 is the "A" header, so setData refuses it.
    EXPECT_FALSE(proxy.setData(proxy.index(0, 0), Qt::Checked, Qt::CheckStateRole));  // a header
}

namespace {

// Set only while the model checker runs; when it is null, the handler ignores every message.
QStringList *g_modelFaults = nullptr;
// Collects messages that contain "FAIL!" into the list and drops all other messages while it is
// installed.
void CollectModelFaults(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_modelFaults && message.contains(QLatin1String("FAIL!")))
        g_modelFaults->append(message);
}

}  // namespace

// The checker is created before attach, so the proxy's signals during setSourceModel are checked
// too.
TEST(FileListGrouping, TheProxyStaysAConsistentModelThroughChanges)
{
    // Qt's model checker watches every signal of the proxy while the source
    // is sorted, loses and gains rows, is reset and regrouped.
    TGroupFixture f;
    for (const char *n : {"b.jpg", "a.jpg", "c.png", "ab.jpg"})
        f.add(QString::fromLatin1(n), false, 10, QStringLiteral("picture"), f.now);
    TGroupProxyModel proxy;
    QStringList faults;
    g_modelFaults = &faults;
    // The previous handler is put back only after the block below ends, so the checker's last
    // messages are still collected.
    const QtMessageHandler previous = qInstallMessageHandler(CollectModelFaults);
    {
        // In Warning mode a fault becomes a logged message instead of an abort, and the handler
        // above gathers it.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
        f.attach(proxy);
        // Each regroup is followed by a source sort, and the size grouping sorts in descending
        // order.
        for (int column : {gcName, gcNone, gcName3, gcSize}) {
            proxy.setGroupColumn(column);
            f.model.sort(0, column == gcSize ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
        proxy.setGroupColumn(gcName);
        // A persistent index the proxy must keep updated through the removal, the insertion and
        // the clear below.
        QPersistentModelIndex kept = proxy.mapFromSource(f.model.index(3, 0));
        f.items.removeAt(1);
        f.model.removeRow(1);
        // Three items remain, plus one header per caption.
        EXPECT_EQ(proxy.rowCount(), 3 + int(proxy.captions().size()));
        f.add(QStringLiteral("d.jpg"), false, 10, QStringLiteral("picture"), f.now);
        // d.jpg adds a fourth letter group, and it comes last.
        EXPECT_EQ(proxy.captions().last(), QStringLiteral("D"));
        // The proxy is flat: a header row has no children.
        EXPECT_FALSE(proxy.hasChildren(proxy.index(0, 0))) << "a header row has no children";
        // Column headings are passed through from the source.
        EXPECT_EQ(proxy.headerData(0, Qt::Horizontal).toString(), f.model.headerData(0, Qt::Horizontal).toString());
        f.items.clear();
        f.model.clear();
        // After the source is cleared, no header row remains without items.
        EXPECT_EQ(proxy.rowCount(), 0);
        Q_UNUSED(kept);
    }
    qInstallMessageHandler(previous);
    g_modelFaults = nullptr;
    // Any collected checker fault fails the test, and the faults are listed in the failure
    // message.
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

// MoveOnto puts a row dropped on a later row after that row, and a row dropped on an earlier row
// before it. Name onto Type gives Size, Type, Name, Modify Date. Modify Date onto Size (row 0)
// then gives Modify Date, Size, Type, Name.
TEST(ColumnSettings, DialogReordersAndHidesColumns)
{
    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({"Name", "Size", "Type", "Modify Date"});
    QTreeView view;
    view.setModel(&model);
    QHeaderView *header = view.header();

    TFormColumnSettings dlg;
    dlg.SetColumns(ColumnsOfHeader(header));
    // Dropped onto a lower name: after it; onto a higher one: before it.
    dlg.lbColumns->MoveOnto(0, 2);  // Name onto Type
    dlg.lbColumns->MoveOnto(3, 0);  // Modify Date onto Size
    QList<TColumnSetting> cols = dlg.Columns();
    QStringList names;
    for (const auto &c : cols)
        names << c.name;
    EXPECT_EQ(names, QStringList({"Modify Date", "Size", "Type", "Name"}));
    // Row 1 now holds Size, so unchecking it hides the size column.
    dlg.lbColumns->item(1)->setCheckState(Qt::Unchecked);  // Size
    ApplyColumnsToHeader(header, dlg.Columns());
    // Visual position 0 shows logical column 3 (Modify Date), and position 3 shows column 0
    // (Name).
    EXPECT_EQ(header->logicalIndex(0), 3);
    EXPECT_EQ(header->logicalIndex(3), 0);
    EXPECT_TRUE(header->isSectionHidden(1));
    EXPECT_FALSE(header->isSectionHidden(0));

    // Enter accepts, Escape cancels.
    for (const auto &[key, result] : {std::pair{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Escape, QDialog::Rejected}}) {
        TFormColumnSettings d;
        d.SetColumns(cols);
        // The zero timer fires once exec's event loop runs. The init-capture copies the structured
        // binding, which a lambda could not name directly before C++20.
        QTimer::singleShot(0, &d, [&d, key = key] { QTest::keyClick(&d, key); });
        EXPECT_EQ(d.exec(), result);
    }
}
