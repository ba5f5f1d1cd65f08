// A zip archive browsed like a folder in the program's own windows: entered
// from the file list and the folder tree, its pictures thumbnailed, marked
// and made into the picture list, while the window thread never extracts.
#include "app/startup.h"
#include "browser/filelistactions.h"
#include "browser/filelistmodel.h"
#include "browser/foldertree.h"
#include "browser/mainform.h"
#include "common/testutil.h"
#include "common/testzip.h"
#include "engine/appstate.h"
#include "platform/sourcecache.h"
#include "platform/sourceresolve.h"
#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

using testutil::TZipMember;

class ZipFolder : public ::testing::Test {
protected:
    // The archive holds a.jpg, sub/b.png and notes.txt, and a plain picture is placed beside it.
    // Extracted copies go to the cache folder set here.
    void SetUp() override
    {
        photos = tmp.filePath("photos");
        QDir().mkpath(photos);
        zip = photos + "/album.zip";
        ASSERT_TRUE(testutil::WriteZip(zip, {{TZipMember::File, "a.jpg", testutil::PictureBytes("jpg", 64, 48), {}},
                                             {TZipMember::File, "sub/b.png", testutil::PictureBytes("png", 30, 20), {}},
                                             {TZipMember::File, "notes.txt", "text", {}}}));
        testutil::writeSolidPicture(photos, "plain.jpg", 40, 30, Qt::blue, "jpg");
        cache = tmp.filePath("cache");
        SetSourceCacheFolder(cache);
        app.settingsPaths = TSettingsPaths::InFolder(tmp.filePath("settings"));
        // As at the program's start: the window thread never extracts.
        SetUserInterfaceThread(QThread::currentThread());
    }
    void TearDown() override
    {
        // Undoes the UI-thread and cache-folder settings so later tests start without them.
        SetUserInterfaceThread(nullptr);
        SetSourceCacheFolder(QString());
    }
    // The windows as the program builds them, showing the photos folder.
    TMainForm &Open(TWindows &windows)
    {
        // Starts the main form on the photos folder, shows it, and waits until the listing is
        // done.
        TMainForm &main = *windows.main;
        main.Start({photos});
        main.show();
        EXPECT_TRUE(Shows(main, photos));
        return main;
    }
    bool Shows(TMainForm &main, const QString &folder)
    {
        // Waits up to 15 seconds for browsing to finish with the model showing exactly that
        // folder.
        return testutil::waitUntil([&] { return !main.IsBrowsing() && main.Model()->Folder() == folder; }, 15000);
    }
    QStringList Names(TMainForm &main)
    {
        QStringList names;
        for (int r = 0; r < main.Model()->Count(); ++r)
            names << main.Model()->Item(r).name;
        return names;
    }

    QTemporaryDir tmp;
    QString photos, zip, cache;
    TAppState app;
};

TEST_F(ZipFolder, EnteredFromTheListMarkedAndLaidOut)
{
    TWindows windows(app);
    TMainForm &main = Open(windows);
    const int row = main.Model()->IndexOfName("album.zip");
    ASSERT_GE(row, 0);
    // The archive is listed as a directory row, which is why it can be entered.
    EXPECT_TRUE(main.Model()->Item(row).isDir);

    auto *actions = main.findChild<TFileListActions *>();
    ASSERT_TRUE(actions);
    // The second argument false makes the call act as a double click on the row.
    actions->Activate(row, false);  // a double click
    ASSERT_TRUE(Shows(main, zip));
    // Only the folder and the picture are listed, with the folder first; notes.txt is not shown.
    EXPECT_EQ(Names(main), QStringList({"sub", "a.jpg"}));
    // Inside an archive, adding a folder and the multifolder view are disabled.
    EXPECT_FALSE(main.acAddNewFolder->isEnabled());
    EXPECT_FALSE(main.acMultifolder->isEnabled());
    EXPECT_EQ(main.Tree()->SelectedPath(), zip);

    // The thumbnail comes from a copy a worker made.
    const QString member = zip + "/a.jpg";
    // The window thread never extracts, so the thumbnail can only appear after a worker has copied
    // the member into the cache.
    ASSERT_TRUE(testutil::waitUntil([&] { return !main.Model()->Thumbnail(member).isNull(); }, 15000));

    // Marks a.jpg through CheckStateRole as a click would. The checkmark list is then set to the
    // member's path by hand.
    main.Model()->setData(main.Model()->index(main.Model()->IndexOfName("a.jpg"), 0), Qt::Checked,
                          Qt::CheckStateRole);
    app.checkmarkfilelist = {member};
    main.FillPicList();
    ASSERT_EQ(app.pictures.Count(), 1);
    // The record keeps the path inside the archive as its source. Its filename is the extracted
    // copy under the cache, and its size, 64×48, is read from that copy.
    EXPECT_EQ(app.pictures[0]->sourcefilepath, member);
    EXPECT_TRUE(app.pictures[0]->filename.startsWith(cache + "/")) << app.pictures[0]->filename.toStdString();
    EXPECT_EQ(QSize(app.pictures[0]->width, app.pictures[0]->height), QSize(64, 48));

    actions->Activate(main.Model()->IndexOfName("sub"), false);
    ASSERT_TRUE(Shows(main, zip + "/sub"));
    EXPECT_EQ(Names(main), QStringList({"b.png"}));
    // Going up from sub returns to the archive, and going up from the archive returns to the
    // photos folder.
    main.acUp->trigger();
    ASSERT_TRUE(Shows(main, zip));
    main.acUp->trigger();
    ASSERT_TRUE(Shows(main, photos));
}

TEST_F(ZipFolder, TreeShowsTheArchiveAsAFolder)
{
    TWindows windows(app);
    TMainForm &main = Open(windows);
    TFolderTree *tree = main.Tree();
    QTreeWidgetItem *folder = tree->FindItem(photos);
    ASSERT_TRUE(folder);
    folder->setExpanded(true);
    QTreeWidgetItem *node = nullptr;
    ASSERT_TRUE(testutil::waitUntil([&] { return (node = tree->FindItem(zip)) != nullptr; }, 15000));
    emit tree->itemClicked(node, 0);  // a click on it
    ASSERT_TRUE(Shows(main, zip));
    node->setExpanded(true);
    ASSERT_TRUE(testutil::waitUntil([&] { return tree->FindItem(zip + "/sub") != nullptr; }, 15000));
    // Files of the archive are not folders of the tree.
    QTest::qWait(100);
    EXPECT_EQ(node->childCount(), 1);
}

}  // namespace
