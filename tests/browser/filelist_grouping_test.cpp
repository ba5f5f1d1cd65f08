// The file list grouped in the main window: the Group by menu and its
// captions, header rows across every view, marks, selection, keys and clicks
// through the group headers, the details columns kept across view styles and
// folders, and the column header's menu with the column-settings dialog.
#include "browser/columnsettings.h"
#include "browser/filelistactions.h"
#include "browser/filelistmodel.h"
#include "browser/grouping.h"
#include "browser/mainform.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Builds a "Photos" folder with a subfolder "sub", four 40 by 30 solid pictures, an empty jpg and
// a 200 KiB project. It moves two modification dates back and keeps settings in the temporary
// folder. Then it shows the main form browsed to "Photos".
class FileListGroupingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.path() + QStringLiteral("/Photos");
        QDir().mkpath(folder + QStringLiteral("/sub"));
        for (const char *n : {"IMG_001.jpg", "img_002.jpg", "DSC0001.jpg"})
            testutil::writeSolidPicture(folder, QString::fromLatin1(n), 40, 30, Qt::red, "jpg");
        testutil::writeSolidPicture(folder, QStringLiteral("scan.png"), 40, 30, Qt::blue, "png");
        // A zero-byte file falls in the "Zero" size group.
        writeFile(QStringLiteral("empty.jpg"), 0);
        // 200 KiB places the project in the "Medium" size group, above the small pictures in
        // "Tiny".
        writeFile(QStringLiteral("album.kvl"), 200 * 1024);
        const QDateTime now = QDateTime::currentDateTime();
        // DSC0001 goes three months back and scan.png three years back. The other files stay in
        // "Last hour".
        setModified(QStringLiteral("DSC0001.jpg"), now.addMonths(-3));
        setModified(QStringLiteral("scan.png"), now.addYears(-3));
        QDir().mkpath(tmp.path() + QStringLiteral("/settings"));
        // The settings live in the temporary folder, so the group column saved there is what a
        // second form reads.
        app.settingsPaths = TSettingsPaths::InFolder(tmp.path() + QStringLiteral("/settings"));

        form = std::make_unique<TMainForm>(app);
        // These hooks replace opening a project or the viewer. The project path is recorded so
        // that double clicks can be checked.
        form->hooks.openProject = [this](const QString &p) { projectOpened = p; };
        form->hooks.openViewer = [](int, bool) {};
        actions = form->findChild<TFileListActions *>();
        ASSERT_NE(actions, nullptr);
        form->resize(1000, 700);
        form->show();
        // Waits until the first folder is read, so the list rows exist before a test starts.
        Browse(folder);
    }
    void writeFile(const QString &name, int bytes)
    {
        QFile f(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
    void setModified(const QString &name, const QDateTime &when)
    {
        QFile f(folder + QLatin1Char('/') + name);
        // Opened for appending, so the contents stay as written. setFileTime needs an open file.
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    void Browse(const QString &path)
    {
        form->BrowseTo(path);
        // Waits for the browse to end and for the model to show this very folder, not an earlier
        // one still loading.
        ASSERT_TRUE(testutil::waitUntil([&] { return !form->IsBrowsing() && form->Model()->Folder() == path; }));
    }
    QAction *Action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }
    TShellList *List() const { return form->List(); }
    TGroupProxyModel *Groups() const { return form->List()->Groups(); }
    int Row(const char *name) const { return form->Model()->IndexOfName(QLatin1String(name)); }
    // Negative rows stand for group headers, just as sourceRow returns a negative value for a
    // header.
    QString NameAt(int row) const { return row < 0 ? QStringLiteral("<header>") : form->Model()->Item(row).name; }
    void Style(QAction *styleAction)
    {
        styleAction->trigger();
        QCoreApplication::processEvents();
        // Lays the list view out at once, so visualRect reflects the new style before it is
        // measured.
        form->List()->ListView()->doItemsLayout();
    }

    QTemporaryDir tmp;
    QString folder;
    TAppState app;
    std::unique_ptr<TMainForm> form;
    TFileListActions *actions = nullptr;
    QString projectOpened;
};

}  // namespace

TEST_F(FileListGroupingTest, GroupByMenuCaptionsChecksAndHeaderRowsInEveryView)
{
    // The desktop supplies the picture type names, so they are read from the model; the project
    // type name is the application's own.
    const QString jpeg = form->Model()->data(form->Model()->index(Row("IMG_001.jpg"), TFileListModel::colType)).toString();
    const QString png = form->Model()->data(form->Model()->index(Row("scan.png"), TFileListModel::colType)).toString();
    // Our own projects have a type name even where the desktop does not
    // know them yet (as in the tests).
    QStringList types{jpeg, png, QStringLiteral("Sheetcrafter layout project")};
    // The Type captions come sorted after "Folders", so the expected list is deduplicated and
    // sorted too.
    types.removeDuplicates();
    std::sort(types.begin(), types.end());
    struct Case {
        const char *action;
        int column;
        QStringList captions;
    } cases[] = {
        {"acGroupByName", gcName, {"Folders", "A", "D", "E", "I", "S"}},
        {"acGroupByName3", gcName3, {"Folders", "ALB", "DSC", "EMP", "IMG", "SCA"}},
        {"acGroupBySize", gcSize, {"Folders", "Zero", "Tiny", "Medium"}},
        {"acGroupByType", gcType, QStringList{"Folders"} + types},
        {"acGroupByModified", gcModified, {"Folders", "Last hour", "Three months ago", "A long time ago"}},
        {"acGroupByUngroup", gcNone, {}},
    };
    QTreeView *details = List()->DetailsView();
    QListView *list = List()->ListView();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        QAction *a = Action(c.action);
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(List()->GroupColumn(), c.column);
        EXPECT_EQ(Groups()->captions(), c.captions);
        for (QAction *g : std::as_const(actions->groupActions))
            EXPECT_EQ(g->isChecked(), g == a) << qPrintable(g->objectName());
        // Ungroup is disabled only when the list is already ungrouped.
        EXPECT_EQ(Action("acGroupByUngroup")->isEnabled(), c.column != gcNone);
        // The list's own order is the order on screen.
        int previous = -1;
        // Header rows map to negative source rows and are skipped. The items must show source rows
        // 0, 1, 2 and so on in sequence, so grouping never reorders items against the model.
        for (int r = 0; r < Groups()->rowCount(); ++r) {
            const int row = Groups()->sourceRow(r);
            if (row < 0)
                continue;
            EXPECT_EQ(row, previous + 1) << "row " << r;
            previous = row;
        }

        // Every header is a row of its own, across the whole view.
        Style(form->acFileDetails);
        // Also after a sort moved the rows: the headers span, the items not.
        for (const int sort : {TFileListModel::colName, TFileListModel::colSize}) {
            actions->ArrangeBy(sort);
            for (int r = 0; r < Groups()->rowCount(); ++r)
                EXPECT_EQ(details->isFirstColumnSpanned(r, QModelIndex()), Groups()->isGroupHeader(r)) << r;
        }
        for (QAction *style : {form->acList, form->acThumbnails}) {
            Style(style);
            SCOPED_TRACE(qPrintable(style->objectName()));
            // A header band must span from the left edge to the viewport width minus the scroll
            // bar, within 2 and 4 pixels. No item may overlap it vertically.
            const int usable = list->viewport()->width() - list->verticalScrollBar()->sizeHint().width();
            for (int h : Groups()->headerRows()) {
                const QRect band = list->visualRect(Groups()->index(h, 0));
                EXPECT_LE(band.left(), 2);
                EXPECT_GE(band.right(), usable - 4);
                for (int r = 0; r < Groups()->rowCount(); ++r) {
                    const QRect item = list->visualRect(Groups()->index(r, 0));
                    if (r == h)
                        continue;
                    EXPECT_TRUE(item.bottom() < band.top() || item.top() > band.bottom())
                        << "row " << r << " shares the line of header " << h;
                }
            }
        }
    }

    // Regrouping keeps the selection and the focus.
    List()->SelectRows({Row("img_002.jpg"), Row("scan.png")});
    List()->SetCurrentRow(Row("scan.png"));
    actions->GroupBy(gcSize);
    // The selection and the focus are kept as model rows, so they survive the rebuilt header rows.
    EXPECT_EQ(List()->SelectedRows(), QList<int>({Row("img_002.jpg"), Row("scan.png")}));
    EXPECT_EQ(List()->FocusedRow(), Row("scan.png"));

    // "Create Layout" takes the marked pictures in the order shown.
    actions->GroupBy(gcModified);
    for (const char *n : {"scan.png", "DSC0001.jpg", "IMG_001.jpg"})
        form->Model()->SetMarked(Row(n), true);
    form->acPrintLayout->trigger();
    QStringList laidOut;
    for (int i = 0; i < app.pictures.Count(); ++i)
        laidOut << QFileInfo(app.pictures[i]->filename).fileName();
    EXPECT_EQ(laidOut, QStringList({"IMG_001.jpg", "DSC0001.jpg", "scan.png"}));

    // The column headings stay whatever row 0 is.
    actions->GroupBy(gcType);
    // Row 0 is the "Folders" header, yet the headings still come from the source.
    EXPECT_EQ(Groups()->headerData(TFileListModel::colSize, Qt::Horizontal).toString(), QStringLiteral("Size"));
    // The group column is kept for the next run.
    actions->GroupBy(gcName3);
    // Closing saves the group column, and a new form built on the same app reads it back.
    form->close();
    TMainForm again(app);
    EXPECT_EQ(again.List()->GroupColumn(), gcName3);
}

TEST_F(FileListGroupingTest, MarksSelectionKeysAndClicksPassOverHeaders)
{
    // This gives the groups Folders, A, D, E, I (with IMG_001 and img_002) and S.
    actions->GroupBy(gcName);  // Folders, A, D, E, I (two), S
    TShellList *list = List();

    // Selection and marks in the model's rows, whatever the view shows.
    const QList<int> rows{Row("img_002.jpg"), Row("album.kvl")};
    list->SelectRows(rows);
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // SelectRows takes model rows, and SelectedRows returns them in ascending order.
    EXPECT_EQ(list->SelectedRows(), sorted);
    for (const QModelIndex &i : list->Selection()->selectedIndexes())
        EXPECT_FALSE(Groups()->isGroupHeader(i.row()));
    list->FocusRow(Row("DSC0001.jpg"), true);
    // Space marks the focused item, so exactly one item is marked.
    QTest::keyClick(list->CurrentView(), Qt::Key_Space);
    EXPECT_TRUE(form->Model()->IsMarked(Row("DSC0001.jpg")));
    EXPECT_EQ(form->Model()->MarkedCount(), 1);
    EXPECT_FALSE(Groups()->setData(Groups()->index(0, 0), Qt::Checked, Qt::CheckStateRole)) << "a header is no item";

    // Keys walk the items and never stop on a header, in every view.
    const int items = form->Model()->Count();
    for (QAction *style : {form->acFileDetails, form->acList, form->acThumbnails}) {
        SCOPED_TRACE(qPrintable(style->objectName()));
        Style(style);
        QAbstractItemView *view = list->CurrentView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Home);
        EXPECT_EQ(list->FocusedRow(), 0) << "Home goes to the first item, not the header above it";
        // "sub" is the first item, because the Folders group comes first. scan.png in "S" is the
        // last.
        EXPECT_EQ(NameAt(list->FocusedRow()), QStringLiteral("sub"));
        QTest::keyClick(view, Qt::Key_End);
        EXPECT_EQ(NameAt(list->FocusedRow()), QStringLiteral("scan.png"));
        QTest::keyClick(view, Qt::Key_Home);
        QSet<int> seen{list->FocusedRow()};
        for (int step = 0; step < 2 * items; ++step) {
            QTest::keyClick(view, Qt::Key_Down);
            // A negative focused row would mean the focus sits on a header.
            ASSERT_GE(list->FocusedRow(), 0) << "the focus landed on a header";
            seen.insert(list->FocusedRow());
        }
        EXPECT_TRUE(seen.contains(Row("scan.png"))) << "down from group to group reaches the last";

        // A click on a header selects nothing; a double click on it opens nothing.
        list->Selection()->clearSelection();
        // The third header is "D", after Folders and A.
        const QModelIndex headerIndex = Groups()->index(Groups()->headerRows().at(2), 0);
        view->scrollTo(headerIndex);
        const QRect header = view->visualRect(headerIndex);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, header.center());
        EXPECT_TRUE(list->Selection()->selectedIndexes().isEmpty());
        // Cleared first, so any project opened by the double click would show up here.
        projectOpened.clear();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, header.center());
        EXPECT_TRUE(projectOpened.isEmpty());
        // On an item both reach the item under the mouse.
        view->scrollTo(list->ViewIndex(Row("album.kvl")));
        const QRect item = view->visualRect(list->ViewIndex(Row("album.kvl")));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_EQ(list->SelectedRows(), QList<int>{Row("album.kvl")});
        // A single selected project gets the project file's context menu.
        EXPECT_EQ(actions->ContextMenuFor(false), actions->pmKVLFile);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_EQ(projectOpened, folder + QStringLiteral("/album.kvl"));
    }

    // The check box of a thumbnail marks its own picture.
    const QModelIndex img = list->ViewIndex(Row("IMG_001.jpg"));
    list->CurrentView()->scrollTo(img);
    // The check box is located inside the item's rectangle shrunk by 2 pixels on each side.
    const QRect box = list->ThumbDelegate()->CheckRect(list->CurrentView()->visualRect(img).adjusted(2, 2, -2, -2));
    QTest::mouseClick(list->CurrentView()->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(form->Model()->IsMarked(Row("IMG_001.jpg")));
    // DSC0001 was already marked, so the count becomes 2.
    EXPECT_EQ(form->Model()->MarkedCount(), 2);
}

// In the details view, Size is widened to 150, Modified is moved to position 1 and Type is hidden.
// Switching to thumbnails saves that layout. Header changes made while thumbnails show and another
// folder is browsed are discarded. Returning to details brings back the saved layout.
TEST_F(FileListGroupingTest, SavedColumnsSurviveViewStylesAndFolders)
{
    Style(form->acFileDetails);
    QHeaderView *header = List()->DetailsView()->header();
    header->resizeSection(TFileListModel::colSize, 150);
    header->moveSection(header->visualIndex(TFileListModel::colModified), 1);
    header->setSectionHidden(TFileListModel::colType, true);
    const int nameWidth = header->sectionSize(TFileListModel::colName);

    Style(form->acThumbnails);
    ASSERT_TRUE(form->SavedColumns.saved);
    EXPECT_EQ(form->SavedColumns.columns[TFileListModel::colSize].width, 150);
    EXPECT_EQ(form->SavedColumns.columns[TFileListModel::colModified].position, 1);
    EXPECT_FALSE(form->SavedColumns.columns[TFileListModel::colType].visible);

    // While another view shows, the columns are built anew for another
    // folder and back; coming back to the details view brings the layout.
    Browse(folder + QStringLiteral("/sub"));
    // These changes hit the details header while it is not shown, so they must not count.
    header->resizeSection(TFileListModel::colSize, 60);
    header->moveSection(header->visualIndex(TFileListModel::colModified), 3);
    header->setSectionHidden(TFileListModel::colType, false);
    Browse(folder);
    Style(form->acFileDetails);
    EXPECT_EQ(header->sectionSize(TFileListModel::colSize), 150);
    EXPECT_EQ(header->sectionSize(TFileListModel::colName), nameWidth);
    EXPECT_EQ(header->visualIndex(TFileListModel::colModified), 1);
    EXPECT_TRUE(header->isSectionHidden(TFileListModel::colType));

    // Reading the folder again keeps a change made since the last save.
    header->resizeSection(TFileListModel::colSize, 90);
    form->acRefresh->trigger();
    ASSERT_TRUE(testutil::waitUntil([&] { return !form->IsBrowsing(); }));
    // Refreshing keeps the width set since the last save, 90 rather than the saved 150.
    EXPECT_EQ(header->sectionSize(TFileListModel::colSize), 90);
}

TEST_F(FileListGroupingTest, ColumnHeaderMenuAndTheColumnSettingsDialog)
{
    // Grouping by type makes row 0 a header row.
    actions->GroupBy(gcType);  // row 0 is a header
    Style(form->acFileDetails);
    QHeaderView *header = List()->DetailsView()->header();

    QMenu *menu = List()->ColumnMenu();
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << a->text();
    // There is one entry per column, then a separator with empty text, then "More...".
    EXPECT_EQ(entries, QStringList({"Name", "Size", "Type", "Modified", "", "More..."}));
    EXPECT_FALSE(menu->actions().at(0)->isEnabled()) << "the name column always stays";
    menu->actions().at(1)->trigger();  // Size off
    EXPECT_TRUE(header->isSectionHidden(TFileListModel::colSize));
    // The menu is fetched again, and its second entry shows Size once more.
    List()->ColumnMenu()->actions().at(1)->trigger();  // and on again
    EXPECT_FALSE(header->isSectionHidden(TFileListModel::colSize));

    // "More...": the dialog lists the columns as the header has them; OK
    // applies the order and visibility the user left, Cancel nothing.
    for (const int result : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        SCOPED_TRACE(result);
        QStringList offered;
        QString title;
        List()->runDialog = [&](QDialog *dialog) {
            auto *dlg = qobject_cast<TFormColumnSettings *>(dialog);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            title = dlg->windowTitle();
            for (const TColumnSetting &c : dlg->Columns())
                offered << c.name;
            // Modified (row 3) dropped on Name (row 0) goes before it: Modified, Name, Size, Type.
            // Row 3 is then Type.
            dlg->lbColumns->MoveOnto(3, 0);                       // Modified onto Name: before it
            dlg->lbColumns->item(3)->setCheckState(Qt::Unchecked);  // Type
            return result;
        };
        QAction *more = List()->ColumnMenu()->findChild<QAction *>(QStringLiteral("miMoreColumns"));
        ASSERT_NE(more, nullptr);
        more->trigger();
        EXPECT_EQ(title, QStringLiteral("Column settings"));
        EXPECT_EQ(offered, QStringList({"Name", "Size", "Type", "Modified"}));
        const bool applied = result == QDialog::Accepted;
        // Only OK moves Modified to visual position 0 and hides Type. After Cancel, Name stays
        // first and Type stays visible.
        EXPECT_EQ(header->logicalIndex(0), applied ? int(TFileListModel::colModified) : int(TFileListModel::colName));
        EXPECT_EQ(header->isSectionHidden(TFileListModel::colType), applied);
    }
}
