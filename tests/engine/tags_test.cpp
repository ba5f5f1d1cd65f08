/*
 * Checks the two tag languages: "&" tags in page header and footer texts, filled from page facts,
 * and "\" tags in cell texts, filled from a picture record. A fixed clock, record and pair of
 * locales make every expected string exact. The tests cover expansion of single texts, of the
 * settings' text sets, and the helpers for file size and sequence numbers. Unknown tags and a
 * trailing tag character vanish, and text put in by a tag is never expanded again.
 */
#include "engine/tags.h"
#include <gtest/gtest.h>

namespace {

// A US and a German locale, to show locale-dependent date, time and number formats.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kDE(QLocale::German, QLocale::Germany);

// Thursday 5 March 2026, 14:07 local time.
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 7));

// Day numbers counted from 30 December 1899.
constexpr TDateTime kMar5_2026_1407 = 46086 + (14 * 60 + 7) / 1440.0;
// A day count plus a fraction of a day in minutes: 9 * 60 + 30 = 570 of 1440 minutes is about
// 0.396.
constexpr TDateTime kDec24_2025_0930 = 46015 + (9 * 60 + 30) / 1440.0;

// pageIndex is zero-based: index 1 of 5 expands "&n of &N" to "2 of 5".
TPageTagFacts PageFacts(int pageIndex, int pageCount, const QString &dir,
                        const QLocale &locale = kUS)
{
    TPageTagFacts f;
    f.pageIndex = pageIndex;
    f.pageCount = pageCount;
    f.currentDir = dir;
    f.locale = locale;
    // A fixed clock, so the date and time tags give the same text on every run.
    f.now = kNow;
    return f;
}

// A picture taken from an archive: the names shown come from the archive
// path, not from the extracted copy that is decoded.
TPictureRec SampleRecord()
{
    TPictureRec r;
    r.sourcefilepath = QStringLiteral("/photos/Trip 2024/IMG_0001.JPG");
    r.filename = QStringLiteral("/tmp/extract-1/copy.jpg");
    r.filemodified = kMar5_2026_1407;
    r.filecreated = kDec24_2025_0930;
    // 1536000 / 1024 = 1500, shown as "1,500 KB" in the US locale.
    r.filesize = 1536000;
    r.width = 4000;
    r.height = 3000;
    r.colors = 16777216;
    r.bits = 24;
    return r;
}

}  // namespace

TEST(PageTags, ExpandsEveryTagOnce)
{
    struct Case {
        const char *text;
        int pageIndex, pageCount;
        const char *dir;
        QLocale locale;
        QString expected;
    };
    // "&P" gives the folder without its trailing slash, "&p" its last name trimmed of spaces, and
    // the root gives "/" and an empty name. In "&p-&n" with index 2 of 3, the folder name goes in
    // unchanged and "&n" becomes 3.
    const Case cases[] = {
        {"Page &n of &N", 1, 5, "/pics", kUS, "Page 2 of 5"},
        {"R&&D", 0, 1, "/pics", kUS, "R&D"},
        {"a&xb&Z&1c", 0, 1, "/pics", kUS, "abc"},  // unknown pairs vanish whole
        {"end&", 0, 1, "/pics", kUS, "end"},        // a trailing "&" vanishes
        {"cats & dogs", 0, 1, "/pics", kUS, "cats & dogs"},
        {"&P|&f|&p", 0, 1, "/home/ann/Pictures/Trip/", kUS,
         "/home/ann/Pictures/Trip|/home/ann/Pictures/Trip|Trip"},
        {"&p", 0, 1, "/home/ann/ Summer 2024 ", kUS, "Summer 2024"},
        {"&P|&p", 0, 1, "/", kUS, "/|"},
        {"&D|&d|&t", 0, 1, "/pics", kUS, "Thursday, March 5, 2026|3/5/26|2:07 PM"},
        {"&D|&d|&t", 0, 1, "/pics", kDE, QString::fromUtf8("Donnerstag, 5. März 2026|05.03.26|14:07")},
        // What a tag puts in is not read again.
        {"&P", 0, 1, "/pics/&n&&D", kUS, "/pics/&n&&D"},
        {"&p-&n", 2, 3, "/pics/R&&D &N/", kUS, "R&&D &N-3"},
        // A character outside the basic plane after "&" is dropped whole.
        {"x&\xF0\x9F\x98\x80y", 0, 1, "/pics", kUS, "xy"},
        {"\xF0\x9F\x98\x80 &n", 0, 1, "/pics", kUS, "\xF0\x9F\x98\x80 1"},
        {"", 0, 1, "/pics", kUS, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExpandPageTags(QString::fromUtf8(c.text),
                                 PageFacts(c.pageIndex, c.pageCount, QString::fromUtf8(c.dir),
                                           c.locale)),
                  c.expected);
    }
}

TEST(PageTags, FooterPartsAreExpandedLikeHeaderParts)
{
    TLayoutSettings s;
    s.TextPH1 = QStringLiteral("&p");
    s.TextPF1 = QStringLiteral("&d");
    s.TextPF3 = QStringLiteral("Page &n / &N");
    // Page index 2 of 4 gives "Page 3 / 4". The test expects a default settings object to hold a
    // fixed second header part.
    const TPageTexts t = ExpandPageTexts(s, PageFacts(2, 4, QStringLiteral("/pics/Rome/")));
    EXPECT_EQ(t.header[0], "Rome");
    EXPECT_EQ(t.header[1], "Sheetcrafter");
    EXPECT_EQ(t.header[2], "");
    EXPECT_EQ(t.footer[0], "3/5/26");
    EXPECT_EQ(t.footer[1], "");
    EXPECT_EQ(t.footer[2], "Page 3 / 4");
}

TEST(CellTags, ExpandsEveryTagFromTheRecord)
{
    struct Case {
        const char *text;
        QLocale locale;
        QString expected;
    };
    const Case cases[] = {
        {"\\F|\\f|\\e", kUS, "IMG_0001.JPG|IMG_0001|JPG"},
        {"\\P|\\p", kUS, "/photos/Trip 2024|Trip 2024"},
        {"\\D|\\d|\\t", kUS, "Thursday, March 5, 2026|3/5/26|2:07 PM"},
        {"\\X|\\x|\\y", kUS, "Wednesday, December 24, 2025|12/24/25|9:30 AM"},
        {"\\d \\t / \\x \\y", kDE, "05.03.26 14:07 / 24.12.25 09:30"},
        {"\\S", kUS, "1,500 KB"},
        {"\\S", kDE, "1.500 KB"},
        {"\\R, \\w, \\h, \\c, \\b", kUS, "4000 x 3000, 4000, 3000, 16777216, 24"},
        {"No. \\#", kUS, "No. 007"},
        {"\\=", kUS, " "},
        {"a\\\\b", kUS, "a\\b"},
        {"a\\ b", kUS, "a\\ b"},
        {"a\\qb\\", kUS, "ab"},
        {"100%% \\F", kUS, "100%% IMG_0001.JPG"},  // "%" has no meaning here
        {"plain text", kUS, "plain text"},
    };
    const TPictureRec rec = SampleRecord();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Index 6 in a list of 120 gives "007": the number is index + 1, padded to the three
        // digits of 120.
        EXPECT_EQ(ExpandCellTags(rec, QString::fromUtf8(c.text), 6, 120, c.locale), c.expected);
    }
}

TEST(CellTags, FileNamePartsOfUnusualPaths)
{
    struct Case {
        const char *path;
        const char *text;
        const char *expected;
    };
    // "\f" and "\e" split at the last dot of the file name only. A name ending in a dot has an
    // empty extension, and the folder tags of a file at the root give "/" and an empty name.
    const Case cases[] = {
        {"/p/noext", "[\\f][\\e]", "[noext][]"},
        {"/p/dot.", "[\\f][\\e]", "[dot][]"},
        {"/p/a.b.c", "[\\f][\\e]", "[a.b][c]"},
        {"/p.d/name", "[\\f][\\e]", "[name][]"},  // a dot in the folder is no extension
        {"/a.jpg", "[\\P][\\p]", "[/][]"},
        {"/p/archive.zip/inner/pic.png", "[\\P][\\p]", "[/p/archive.zip/inner][inner]"},
        // Tag characters inside names come out as they are.
        {"/p/\\p &n/x\\F.jpg", "[\\F][\\p]", "[x\\F.jpg][\\p &n]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        TPictureRec rec;
        rec.sourcefilepath = QString::fromUtf8(c.path);
        rec.filename = QStringLiteral("/elsewhere/copy");
        EXPECT_EQ(ExpandCellTags(rec, QString::fromUtf8(c.text), 0, 1, kUS),
                  QString::fromUtf8(c.expected));
    }
}

TEST(CellTags, UnknownDatesShowNothing)
{
    // Zero dates give empty date and time tags. A zero size gives no digit, only " KB".
    TPictureRec rec;  // a file that could not be read: dates and size 0
    rec.sourcefilepath = QStringLiteral("/gone/x.jpg");
    EXPECT_EQ(ExpandCellTags(rec, QStringLiteral("[\\D][\\d][\\t][\\X][\\x][\\y][\\S]"), 0, 1, kUS),
              "[][][][][][][ KB]");
}

TEST(CellTags, FileSizeInKilobytes)
{
    struct Case {
        qint64 bytes;
        QLocale locale;
        const char *expected;
    };
    // Bytes over 1024, rounded half to even: 2560 is 2.5 and gives 2, while 2561 is just above and
    // gives 3.
    const Case cases[] = {
        {1536000, kUS, "1,500 KB"},
        {1536000, QLocale::c(), "1,500 KB"},  // grouped even where the locale omits it
        {400, kUS, " KB"},                    // rounds to 0: no digit
        {512, kUS, " KB"},                    // 0.5 -> 0 (halves to even)
        {1536, kUS, "2 KB"},                  // 1.5 -> 2
        {2560, kUS, "2 KB"},                  // 2.5 -> 2
        {2561, kUS, "3 KB"},
        {3LL << 30, kUS, "3,145,728 KB"},     // beyond 32 bits
        {1LL << 50, kUS, "1,099,511,627,776 KB"},
        // Groups of three with the user's separator in every locale, also
        // where the locale itself leaves four digits ungrouped or groups
        // by two above the thousands.
        {1536000, QLocale(QLocale::Spanish, QLocale::Spain), "1.500 KB"},
        {1536000, QLocale(QLocale::Polish, QLocale::Poland), "1\u00a0500 KB"},
        {1536000000, QLocale(QLocale::Hindi, QLocale::India), "1,500,000 KB"},
        {-1536, kUS, "-2 KB"},  // halves to even below zero as well
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FileSizeKBText(c.bytes, c.locale), c.expected);
    }
}

TEST(CellTags, SequenceNumberPaddedToTheListCount)
{
    struct Case {
        int index, count;
        const char *expected;
    };
    // Pads index + 1 to the digit count of `count`: 0 of 10 gives "01", 6 of 9 gives "7", and a
    // negative index gives nothing.
    const Case cases[] = {
        {6, 120, "007"}, {6, 9, "7"}, {9, 10, "10"}, {0, 10, "01"}, {99, 100, "100"},
        {-1, 5, ""},  // not in the list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(SequenceNumberText(c.index, c.count), c.expected);
    }
}

TEST(CellTags, SequenceNumberFromTheListCountsBlankCells)
{
    TPictureRecList list;
    list.Add(QStringLiteral("/nonexistent/a.jpg"));
    list.Add(QString());  // blank cell
    for (int i = 0; i < 8; ++i)
        list.Add(QStringLiteral("/nonexistent/b%1.jpg").arg(i));
    // The blank cell counts, so list[2] is the third entry: "03", two digits for ten entries.
    EXPECT_EQ(ExpandCellTags(*list[2], QStringLiteral("\\#"), list, kUS), "03");
    EXPECT_EQ(ExpandCellTags(*list[9], QStringLiteral("\\#"), list, kUS), "10");
    TPictureRec stranger;
    // A record that is not in the list gets an empty sequence number.
    EXPECT_EQ(ExpandCellTags(stranger, QStringLiteral("[\\#]"), list, kUS), "[]");
}

TEST(CellTags, ManualLabelsStandAsTyped)
{
    TLayoutSettings s;
    s.TextCH1 = QStringLiteral("\\#");
    s.TextCH2 = QStringLiteral("\\w");
    TPictureRec rec = SampleRecord();
    rec.texth2 = QStringLiteral("My \\F");
    rec.textf1 = QStringLiteral("Note");
    const TCellTexts t = ExpandCellTexts(s, rec, 6, 120, kUS);
    // The entries are header parts 1..3, then footer parts 1..3. The record's own texts replace
    // the settings and are not expanded, so "My \F" stays as typed. The sixth entry comes from the
    // default third footer setting.
    const TCellTexts expected = {"007", "My \\F", "", "Note", "", "IMG_0001.JPG"};
    EXPECT_EQ(t, expected);
}
