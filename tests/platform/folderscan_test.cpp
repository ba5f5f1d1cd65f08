// Folders read in the background: the answer to the last question only,
// missing folders reported, entries in the order a file manager shows.
#include "platform/folderscan.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Creates or truncates the file and writes one byte, which is the size checked later for "a.jpg".
// A failed ASSERT_TRUE here only leaves this helper; the calling test keeps running.
void Touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Polls every 5 ms for up to 10 seconds. QTest::qWait runs the event loop, so signals queued from
// the worker thread are delivered to the spy meanwhile. Returns whether at least count signals
// arrived.
bool WaitFor(QSignalSpy &spy, int count)
{
    QElapsedTimer t;
    t.start();
    while (spy.count() < count && t.elapsed() < 10000)
        QTest::qWait(5);
    return spy.count() >= count;
}

// Folder "one" is asked for first and "two" straight after. Only the second answer may be emitted,
// carrying the id the second scan returned, its path and true in argument 3.
TEST(FolderScanner, OnlyTheLatestRequestIsAnswered)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("one"));
    QDir().mkpath(dir.filePath("two"));
    Touch(dir.filePath("two/x.jpg"));
    TFolderScanner scanner;
    QSignalSpy spy(&scanner, &TFolderScanner::folderScanned);
    scanner.scan(dir.filePath("one"));
    const quint64 last = scanner.scan(dir.filePath("two"));
    ASSERT_TRUE(WaitFor(spy, 1));
    QTest::qWait(100);  // give the stale answer every chance to arrive
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toULongLong(), last);
    EXPECT_EQ(spy[0][1].toString(), dir.filePath("two"));
    EXPECT_TRUE(spy[0][3].toBool());
}

// Covers a path that does not exist, a regular file and an empty string. Each path gets a fresh
// scanner and spy, so every count starts from zero.
TEST(FolderScanner, MissingFolderAndFileAreNotFolders)
{
    QTemporaryDir dir;
    Touch(dir.filePath("file.jpg"));
    for (const QString &path : {dir.filePath("gone"), dir.filePath("file.jpg"), QString()}) {
        SCOPED_TRACE(qPrintable(path));
        TFolderScanner scanner;
        QSignalSpy scanned(&scanner, &TFolderScanner::folderScanned);
        scanner.scan(path);
        ASSERT_TRUE(WaitFor(scanned, 1));
        EXPECT_FALSE(scanned[0][3].toBool());
        // The spy is created only after the scan has been answered, so it counts the folderChecked
        // signal alone.
        QSignalSpy checked(&scanner, &TFolderScanner::folderChecked);
        scanner.checkFolder(path);
        ASSERT_TRUE(WaitFor(checked, 1));
        EXPECT_FALSE(checked[0][2].toBool());
    }
}

// The scanner is destroyed right after the request. The test passes as long as running the event
// loop afterwards does not crash.
TEST(FolderScanner, AnswerAfterTheScannerIsGoneIsDropped)
{
    QTemporaryDir dir;
    {
        TFolderScanner scanner;
        scanner.scan(dir.path());
    }
    QTest::qWait(50);  // the worker finishes against a scanner that no longer exists
    SUCCEED();
}

// The expected order puts folders first, ignores case ("a" before "B", "Alpha" before "zeta") and
// compares digit runs as numbers ("img2" before "img10"). With flags 0, dot files are listed.
TEST(FolderScanner, FoldersFirstThenNaturalNameOrder)
{
    QTemporaryDir dir;
    for (const char *n : {"img10.jpg", "img2.jpg", "B.jpg", "a.jpg", ".hidden.jpg"})
        Touch(dir.filePath(n));
    QDir().mkpath(dir.filePath("zeta"));
    QDir().mkpath(dir.filePath("Alpha"));
    QList<TFolderEntry> entries;
    ASSERT_TRUE(TFolderScanner::ReadFolder(dir.path(), 0, entries));
    QStringList names;
    for (const TFolderEntry &e : entries)
        names.append(e.name);
    EXPECT_EQ(names, (QStringList{"Alpha", "zeta", ".hidden.jpg", "a.jpg", "B.jpg", "img2.jpg", "img10.jpg"}));
    EXPECT_TRUE(entries[0].isDir);
    EXPECT_TRUE(entries[2].isHidden);
    EXPECT_EQ(entries[3].size, 1);

    // `entries` still holds seven entries from the first read. A size of 2 therefore shows that
    // ReadFolder replaces the list rather than appending to it.
    ASSERT_TRUE(TFolderScanner::ReadFolder(dir.path(), sfFoldersOnly, entries));
    EXPECT_EQ(entries.size(), 2);
}

}  // namespace
