/*
 * Tests of the picture list and its file helpers. TPictureRecList::Add makes a record for any path
 * and fills in pixel facts from the file header, plus the file's times and size. The time helpers
 * convert between file times and TDateTime day numbers, which count days from 1899-12-30 and keep
 * the time of day as the fraction. ScanFolder and BuildListFromFolder list picture files by
 * extension. The remaining tests cover lookups by file and by folder, and the list's ownership of
 * its records. Helpers write files into temporary folders, and TimeZoneGuard fixes the local zone
 * where results depend on it.
 */
#include "common/testutil.h"
#include "engine/cellcache.h"
#include "engine/extensions.h"
#include "engine/picturelist.h"
#include "engine/tags.h"
#include "platform/fileinfo.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One millisecond in day numbers.
constexpr double kMs = 1.0 / 86400000.0;

// Switches the process to another time zone for the length of a test.
class TimeZoneGuard {
public:
    // The earlier TZ is saved, including whether it was set at all, so the destructor can restore
    // exactly that. tzset makes the C library read the new zone; without it, local time
    // conversions would keep using the old zone.
    explicit TimeZoneGuard(const char *tz)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~TimeZoneGuard()
    {
        // An unset TZ is removed again rather than set empty, because the C library reads an empty
        // TZ as UTC.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

// Parent folders are made first so that names such as sub/deeper/e.bmp work. An empty return marks
// a failed write, which callers assert against.
QString WriteFile(const QString &dir, const QString &name, const QByteArray &data = "x")
{
    const QString path = QDir(dir).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return QString();
    return path;
}

QString WriteIndexedPng(const QString &dir, const QString &name)
{
    QImage img(16, 8, QImage::Format_Indexed8);
    QList<QRgb> table;
    // Only 200 palette entries are used, yet the record reports 256 colours, so the count comes
    // from the 8-bit depth through ColorsForBits, not from the palette size.
    for (int i = 0; i < 200; ++i)
        table.append(qRgb(i, 255 - i, i / 2));
    img.setColorTable(table);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, uint((x * 13 + y * 7) % 200));
    const QString path = QDir(dir).filePath(name);
    return img.save(path, "PNG") ? path : QString();
}

bool SetModified(const QString &path, const QDateTime &utc)
{
    QFile f(path);
    // The file is opened first because QFileDevice::setFileTime works only on an open file.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(utc, QFileDevice::FileModificationTime);
}

}  // namespace

TEST(PictureList, BlankRecordHasInitialValues)
{
    TPictureRecList list;
    PPictureRec r = list.Add(QString(), true);
    EXPECT_TRUE(r->isBlank());
    EXPECT_EQ(r->nrows, 1);
    EXPECT_EQ(r->ncols, 1);
    EXPECT_EQ(r->rotateset, -1);
    EXPECT_DOUBLE_EQ(r->zoomfactor, 1.0);
    EXPECT_EQ(list.Count(), 1);
}

TEST(PictureList, AddReadsPixelFactsFromTheHeader)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    struct Case {
        QString path;
        int width, height, bits;
        qint32 colors;
    };
    const Case cases[] = {
        {testutil::writeSolidPicture(tmp.path(), "rgb.png", 40, 30, Qt::red, "PNG"), 40, 30, 24,
         16777216},
        {testutil::writeSolidPicture(tmp.path(), "rgb.bmp", 33, 17, Qt::blue, "BMP"), 33, 17, 24,
         16777216},
        {WriteIndexedPng(tmp.path(), "palette.png"), 16, 8, 8, 256},
        // Unreadable and missing files still get a record, with no pixel facts.
        {WriteFile(tmp.path(), "garbage.jpg", QByteArray(100, 'z')), 0, 0, 0, 0},
        {tmp.filePath("missing.jpg"), 0, 0, 0, 0},
    };
    TPictureRecList list;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_FALSE(c.path.isEmpty());
        PPictureRec r = list.Add(c.path, true);
        EXPECT_EQ(r->filename, c.path);
        EXPECT_EQ(r->sourcefilepath, c.path);
        EXPECT_EQ(r->width, c.width);
        EXPECT_EQ(r->height, c.height);
        EXPECT_EQ(r->bits, c.bits);
        EXPECT_EQ(r->colors, c.colors);
        // A missing file gives a size of 0, while the unreadable one keeps its real 100 bytes.
        EXPECT_EQ(r->filesize, QFileInfo(c.path).exists() ? QFileInfo(c.path).size() : 0);
    }
    EXPECT_EQ(list.Count(), 5);
}

TEST(PictureList, ColorsSaturateBeyondThirtyBits)
{
    struct Case {
        int bits;
        qint32 colors;
    };
    // Up to 30 bits the count is 2 to the power of bits. 2^31 no longer fits a qint32, so every
    // depth from 31 bits on gives its maximum.
    const Case cases[] = {
        {1, 2}, {8, 256}, {24, 16777216}, {30, 1 << 30},
        {31, std::numeric_limits<qint32>::max()},
        {48, std::numeric_limits<qint32>::max()},
        {64, std::numeric_limits<qint32>::max()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(ColorsForBits(c.bits), c.colors);
    }
}

TEST(FileTimes, LocalTimeFollowsTheRulesOfThatDate)
{
    TimeZoneGuard berlin("Europe/Berlin");
    struct Case {
        QDateTime utc;
        TDateTime local;
    };
    // Worked numbers: 2024-01-15 is day 45306, and 12:00 UTC is 13:00 in Berlin winter time, hence
    // 13/24. Before the epoch, -1.25 means day -1 at 06:00: the whole day is counted back and the
    // time is counted forward. An invalid QDateTime gives 0.
    const Case cases[] = {
        {QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC), 45306 + 13 / 24.0},  // CET
        {QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC), 45488 + 14 / 24.0},  // CEST
        // The spring switch: the last minute of winter time, then summer time.
        {QDateTime(QDate(2024, 3, 31), QTime(0, 59), Qt::UTC), 45382 + (1 * 60 + 59) / 1440.0},
        {QDateTime(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC), 45382 + 3 / 24.0},
        // Before the epoch the fraction still counts the time of day.
        {QDateTime(QDate(1899, 12, 29), QTime(5, 0), Qt::UTC), -1 - 6 / 24.0},
        {QDateTime(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utc.toString(Qt::ISODate).toStdString());
        EXPECT_NEAR(FileTimeToLocal(c.utc), c.local, kMs);
    }

    // The same two instants are set as a real file's modified time and read back; GetFileDate with
    // false gives the modified time, and the created time is only checked to be set.
    QTemporaryDir tmp;
    const QString path = WriteFile(tmp.path(), "stamp.jpg", QByteArray(5000, 'a'));
    for (const Case &c : {cases[0], cases[1]}) {
        ASSERT_TRUE(SetModified(path, c.utc));
        TDateTime modified = 0, created = 0;
        qint64 size = 0;
        ASSERT_TRUE(ReadFileTimes(path, modified, created, size));
        EXPECT_NEAR(modified, c.local, kMs);
        EXPECT_NE(created, 0);
        EXPECT_EQ(size, 5000);
        EXPECT_NEAR(GetFileDate(path, false), c.local, kMs);
        EXPECT_NE(GetFileDate(path, true), 0);
    }
}

TEST(FileTimes, DayNumbersRoundTrip)
{
    struct Case {
        TDateTime d;
        QDateTime local;
    };
    const Case cases[] = {
        {0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {45306.5, QDateTime(QDate(2024, 1, 15), QTime(12, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        // A time of day that rounds up to midnight moves to the next day,
        // before the epoch as after it.
        {45306 + 0.9999999999, QDateTime(QDate(2024, 1, 16), QTime(0, 0))},
        {-1.9999999999, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(TDateTimeToDateTime(c.d), c.local);
    }
    // NaN gives an invalid QDateTime rather than some date.
    EXPECT_FALSE(TDateTimeToDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
}

TEST(FileTimes, MissingFileLeavesOutputsAndGivesNoDateOrSize)
{
    QTemporaryDir tmp;
    const QString missing = tmp.filePath("nothing-here.jpg");
    // Odd starting values show that a failed read writes nothing to its outputs.
    TDateTime modified = 7, created = 8;
    qint64 size = 9;
    EXPECT_FALSE(ReadFileTimes(missing, modified, created, size));
    EXPECT_EQ(modified, 7);
    EXPECT_EQ(created, 8);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(GetFileDate(missing, true), 0);
    EXPECT_EQ(GetFileDate(missing, false), 0);
    // GetFileSize64 reports a missing file or an empty path as -1, while a record made for a
    // missing file stores 0.
    EXPECT_EQ(GetFileSize64(missing), -1);
    EXPECT_EQ(GetFileSize64(QString()), -1);

    TPictureRecList list;
    PPictureRec r = list.Add(missing);
    EXPECT_EQ(r->filemodified, 0);
    EXPECT_EQ(r->filecreated, 0);
    EXPECT_EQ(r->filesize, 0);
}

TEST(FileTimes, FilesOfTwoGibibytesAndMoreKeepTheirSize)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("huge.jpg");
    // 3 << 30 is 3221225472 bytes, more than a signed 32-bit size holds. Divided by 1024 that is
    // 3145728 KB, which \S shows with English group separators.
    const qint64 size = 3LL << 30;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize makes a sparse file where the file system allows it; where it does not, the test
        // is skipped.
        if (!f.resize(size))
            GTEST_SKIP() << "no sparse file of 3 GiB here";
    }
    EXPECT_EQ(GetFileSize64(path), size);
    TPictureRecList list;
    PPictureRec r = list.Add(path);
    EXPECT_EQ(r->filesize, size);
    EXPECT_EQ(ExpandCellTags(*r, QStringLiteral("\\S"), list, QLocale(QLocale::English)),
              "3,145,728 KB");
}

class ScanFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.filePath("pics");
        for (const char *name : {"b.JPG", "A.jpg", "c.Png", "notes.txt", "noext", "jpg",
                                 ".hidden.jpg", "sub/d.jpg", "sub/deeper/e.bmp", ".thumbs/f.jpg",
                                 "zz/g.jpg", "outside/h.jpg"})
            ASSERT_FALSE(WriteFile(root, name).isEmpty()) << name;
        // outside is moved next to pics, so its picture can be reached only through the linked
        // symlink.
        QDir(root).rename("outside", "../outside");
        // A link to a folder is not entered (it could loop back); a link to
        // a picture counts; a dangling link and a pipe are not pictures.
        ASSERT_EQ(::symlink("../outside", QFile::encodeName(root + "/linked").constData()), 0);
        ASSERT_EQ(::symlink(".", QFile::encodeName(root + "/sub/loop").constData()), 0);
        ASSERT_EQ(::symlink("A.jpg", QFile::encodeName(root + "/k.jpg").constData()), 0);
        ASSERT_EQ(::symlink("gone.jpg", QFile::encodeName(root + "/m.jpg").constData()), 0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe.jpg").constData(), 0600), 0);
    }

    QStringList Relative(const QStringList &paths) const
    {
        QStringList out;
        for (const QString &p : paths)
            out << (p.startsWith(root + "/") ? p.mid(root.size() + 1) : "!" + p);
        return out;
    }

    QTemporaryDir tmp;
    QString root;
    const QStringList exts = {".jpg", ".png", ".bmp"};
};

TEST_F(ScanFolderTest, ListsPicturesSortedAndDepthFirst)
{
    struct Case {
        QString folder;
        bool recurse;
        QStringList expected;
    };
    // In this expected list the hidden file counts but the hidden folder .thumbs does not.
    // Extensions match in any letter case, and a folder's own files come before its subfolders.
    // jpg, noext, notes.txt, the folder links, the dangling link and the pipe are all left out.
    const QStringList all = {".hidden.jpg", "A.jpg", "b.JPG", "c.Png", "k.jpg",
                             "sub/d.jpg", "sub/deeper/e.bmp", "zz/g.jpg"};
    const Case cases[] = {
        {root, true, all},
        {root + "/", true, all},
        {root, false, {".hidden.jpg", "A.jpg", "b.JPG", "c.Png", "k.jpg"}},
        {root + "/sub", true, {"sub/d.jpg", "sub/deeper/e.bmp"}},
        {root + "/missing", true, {}},
        {QString(), true, {}},
        {"/", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // The output list starts with an entry, so each case shows that ScanFolder clears it
        // first. A trailing slash gives the same result, and a missing folder, an empty path and /
        // give nothing, all still returning 0.
        QStringList list = {"left over"};
        EXPECT_EQ(ScanFolder(c.folder, list, exts, false, c.recurse), 0);
        EXPECT_EQ(Relative(list), c.expected);
    }
}

TEST(ScanFolderStop, NamesThatAreNotTextAreListedUntilTold)
{
    // Such names are read apart from the others, each given a link: a
    // folder of many of them must still be given up part way.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray dir = QFile::encodeName(tmp.path());
    for (int i = 0; i < 30; ++i) {
        // A single 0xE9 byte is not valid UTF-8, so these names cannot be read as text.
        const QByteArray name = dir + "/caf\xe9" + QByteArray::number(i) + ".jpg";
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    QStringList all;
    ScanFolder(tmp.path(), all, {".jpg"}, false, false);
    ASSERT_EQ(all.size(), 30);

    int asked = 0;
    QStringList some;
    // The callback is polled during the listing, and returning true stops it. It answers true from
    // its fourth call on, so fewer than 3 names may come back and at most 6 polls are allowed.
    ScanFolder(tmp.path(), some, {".jpg"}, false, false, [&] { return ++asked > 3; });
    EXPECT_LT(some.size(), 3);
    EXPECT_LE(asked, 6) << "the listing went on after it was told to stop";
}

TEST_F(ScanFolderTest, RelativeFolderGivesFullPaths)
{
    const QString old = QDir::currentPath();
    // The folder is given relative to a changed current folder. Relative marks any path that does
    // not start with the absolute root, so a relative result would fail.
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    QStringList list;
    ScanFolder("pics/sub/", list, exts, false, false);
    // The old current folder is put back before the checks, so a failed check does not leave it
    // changed for later tests.
    QDir::setCurrent(old);
    EXPECT_EQ(Relative(list), QStringList{"sub/d.jpg"});
}

TEST_F(ScanFolderTest, BuildListFromFolder)
{
    WriteFile(tmp.path(), "one/only.png");
    WriteFile(tmp.path(), "none/readme.txt");
    struct Case {
        QString folder;
        QStringList names;
    };
    const Case cases[] = {
        {tmp.filePath("one"), {"only.png"}},
        {tmp.filePath("none"), {}},
        {tmp.filePath("missing"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        TPictureRecList list;
        // One record is added per picture found, and the same paths come back in the same order. A
        // folder without pictures, or one that does not exist, gives neither.
        const QStringList found = BuildListFromFolder(c.folder, list, PictureExtensions());
        ASSERT_EQ(list.Count(), c.names.size());
        EXPECT_EQ(found.size(), c.names.size());
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list[i]->filename, c.folder + "/" + c.names[i]);
            EXPECT_EQ(found[i], list[i]->filename);
        }
    }
}

TEST(PictureList, FindsFilesAndFolders)
{
    TPictureRecList list;
    for (const char *p : {"/y/sub/c.jpg", "/x/A.jpg", "/x/sub/b.jpg", "/y/d.jpg"})
        list.Add(QString::fromUtf8(p));

    struct Case {
        const char *path;
        int file, folder;
    };
    // FirstIndexOfPath gives the first record whose folder is exactly the given one: /x/ matches
    // A.jpg at 1, and /y/ matches d.jpg at 3, not c.jpg at 0, which sits in /y/sub/.
    const Case cases[] = {
        {"/x/A.jpg", 1, -1},
        {"/x/a.jpg", -1, -1},  // letter case counts
        {"/x/", -1, 1},
        {"/x", -1, -1},        // without the delimiter nothing matches
        {"/x/sub/", -1, 2},
        {"/y/", -1, 3},        // not the picture in /y/sub/
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(list.IndexOfFile(QString::fromUtf8(c.path)), c.file);
        EXPECT_EQ(list.FirstIndexOfPath(QString::fromUtf8(c.path)), c.folder);
    }
}

TEST(PictureList, OwnsItsRecords)
{
    // Run under AddressSanitizer these also show that nothing is freed twice
    // or used after it was freed.
    TPictureRecList list;
    PPictureRec a = list.Add("/p/a.jpg");
    PPictureRec b = list.Add("/p/b.jpg");
    PPictureRec c = list.Add("/p/c.jpg");

    // SetItem refuses a record held at another index and a null one, and Insert refuses a record
    // already in the list, so no record is ever held twice and freed twice.
    list.SetItem(1, b);  // the same record: kept, not freed
    EXPECT_EQ(list[1]->filename, "/p/b.jpg");
    EXPECT_THROW(list.SetItem(0, c), std::invalid_argument);
    EXPECT_THROW(list.SetItem(0, nullptr), std::invalid_argument);  // no empty slots
    EXPECT_EQ(list[0], a);
    EXPECT_THROW(list.Insert(0, a), std::invalid_argument);
    EXPECT_EQ(list.Count(), 3);

    // outsider lives on the stack; Remove must neither free it nor change the list.
    TPictureRec outsider;
    list.Remove(&outsider, nullptr);  // not in the list: nothing happens
    EXPECT_EQ(list.Count(), 3);

    list.Remove(b, nullptr);
    EXPECT_EQ(list.IndexOf(c), 1);
    EXPECT_EQ(list.IndexOf(b), -1);

    // Insert takes the record into the list, and the test never deletes it.
    auto *blank = new TPictureRec;
    list.Insert(1, blank);
    EXPECT_EQ(list.IndexOf(blank), 1);
    EXPECT_EQ(list.IndexOf(c), 2);

    for (int bad : {-1, 3})
        EXPECT_THROW(list.Items(bad), std::out_of_range);
    EXPECT_THROW(list.Delete(3, nullptr), std::out_of_range);
    // A position outside 0..Count is refused, not moved to an end; the
    // record then stays the caller's, and a failed move loses nothing.
    auto spare = std::make_unique<TPictureRec>();
    for (int bad : {-1, 4})
        EXPECT_THROW(list.Insert(bad, spare.get()), std::out_of_range);
    // With three records, 3 is past the end for Move.
    EXPECT_THROW(list.Move(0, 3), std::out_of_range);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf(a), 0);

    // Deleting with the cache takes the record's entry along, and only that.
    TScreenCellList cache;
    cache.Add(a, QRect(0, 0, 10, 10), QImage(), 1);
    cache.Add(c, QRect(10, 0, 10, 10), QImage(), 1);
    // Record c's cache entry must survive the deletion of a.
    list.Delete(0, &cache);
    EXPECT_EQ(list.IndexOf(a), -1);
    EXPECT_EQ(list.Count(), 2);
    ASSERT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache[0]->AssignedPicRec, c);
}
