// Byte-level behaviour of the sectioned data file.
#include "storage/codepage.h"
#include "storage/datafile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <QDir>

namespace {

// Each test gets its own temporary folder; bytes() reads the file as raw bytes (empty when
// missing) and setBytes() replaces it, both bypassing TDataFile.
class DataFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("test.dat"));

    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void setBytes(const QByteArray &b) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
};

// A header built by hand, independent of the writer.
QByteArray header(qint32 magic, const QByteArray &section, const QByteArray &ident, qint32 count)
{
    // The 80-byte header: a little-endian int at 0, section name bytes from 4 to 39, ident bytes
    // from 40 to 75, a little-endian data length at 76, all padded with zeros.
    QByteArray h(80, '\0');
    qToLittleEndian(magic, h.data());
    h.replace(4, section.size(), section);
    h.replace(40, ident.size(), ident);
    qToLittleEndian(count, h.data() + 76);
    return h;
}

QByteArray entry(const QByteArray &section, const QByteArray &ident, const QByteArray &data)
{
    // 274 is the value the writer puts in the first four bytes, 0x112, which is 12 01 00 00 in the
    // file.
    return header(274, section, ident, qint32(data.size())) + data;
}

// The scrambling as the format defines it: byte 0 kept, byte i combined with
// key character (i - 1) mod key length.
QByteArray scrambled(QByteArray b, const QByteArray &key)
{
    // Starting at 1 leaves byte 0 plain; XOR undoes itself, so the same call scrambles and
    // unscrambles. Byte 5, for example, is combined with key[4 % key length].
    for (qsizetype i = 1; i < b.size(); ++i)
        b[i] = char(b[i] ^ key[(i - 1) % key.size()]);
    return b;
}

// One integer entry is an 80-byte header plus 4 data bytes; the empty section name leaves zeros
// from offset 4 on, and 4 is stored at 76 as the data length.
TEST_F(DataFileTest, KvlVersionExampleIsEightyFourBytes)
{
    {
        TDataFile f(path);
        f.WriteInteger(QString(), QStringLiteral("KvlVersion"), 2);
    }
    const QByteArray b = bytes();
    ASSERT_EQ(b.size(), 84);
    EXPECT_EQ(b.left(4), QByteArray::fromHex("12010000"));
    EXPECT_EQ(b.at(4), '\0');
    EXPECT_EQ(b.mid(40, 10), QByteArray("KvlVersion"));
    EXPECT_EQ(b.at(50), '\0');
    EXPECT_EQ(b.mid(76, 4), QByteArray::fromHex("04000000"));
    EXPECT_EQ(b.mid(80, 4), QByteArray::fromHex("02000000"));
}

TEST_F(DataFileTest, ScrambledExampleKeepsFirstByteOfEachBuffer)
{
    const QByteArray key(DataFileKey);
    {
        TDataFile f(path);
        f.SetCodeKey(key);
        f.WriteInteger(QString(), QStringLiteral("KvlVersion"), 2);
    }
    const QByteArray b = bytes();
    ASSERT_EQ(b.size(), 84);
    // Header and data are scrambled separately, each from key character 0.
    const QByteArray plainHeader = scrambled(b.left(80), key);
    const QByteArray plainData = scrambled(b.mid(80), key);
    // The first byte of each buffer stays plain: 0x12 is the low byte of the header's first int,
    // 0x02 the low byte of the value.
    EXPECT_EQ(b.at(0), '\x12');
    EXPECT_EQ(b.at(80), '\x02');
    EXPECT_EQ(plainHeader.left(4), QByteArray::fromHex("12010000"));
    EXPECT_EQ(plainHeader.at(4), '\0');
    EXPECT_EQ(plainHeader.mid(40, 11), QByteArray("KvlVersion", 11));
    EXPECT_EQ(plainHeader.mid(76, 4), QByteArray::fromHex("04000000"));
    EXPECT_EQ(plainData, QByteArray::fromHex("02000000"));
    EXPECT_EQ(b.at(1), char(0x01 ^ key.at(0)));
    EXPECT_EQ(b.at(81), char(0x00 ^ key.at(0)));
}

// OpenWithKeyDetection sets a key only for a file that reads as scrambled; empty, plain and
// too-short files get none. The lookup uses "sec" and "VAL" to show names compare without case.
TEST_F(DataFileTest, KeyDetection)
{
    struct Case {
        const char *name;
        QByteArray content;
        bool keySet;
    };
    const QByteArray key(DataFileKey);
    const QByteArray plain = entry("Sec", "Val", QByteArray::fromHex("07000000"));
    const QByteArray scram = scrambled(plain.left(80), key) + scrambled(plain.mid(80), key);
    const Case cases[] = {
        {"empty file", QByteArray(), false},
        {"plain file", plain, false},
        {"scrambled file", scram, true},
        {"shorter than a header", QByteArray(40, 'x'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setBytes(c.content);
        auto f = TDataFile::OpenWithKeyDetection(path);
        EXPECT_EQ(!f->CodeKey().isEmpty(), c.keySet);
        // A 40-byte file holds no complete header, so no value is looked up.
        if (c.content.size() >= 80) {
            EXPECT_EQ(f->ReadInteger(QStringLiteral("sec"), QStringLiteral("VAL"), -1), 7);
        }
    }

    // Without detection the scrambled file fails on its first header.
    setBytes(scram);
    // Without a key the scrambled first int no longer equals 274, so the first access throws.
    TDataFile raw(path);
    try {
        raw.SectionCount();
        FAIL() << "no format error";
    } catch (const EDataFileFormatError &e) {
        EXPECT_STREQ(e.what(), "Invalid file format.");
    }
    // A file extended after detection stays scrambled throughout.
    auto f = TDataFile::OpenWithKeyDetection(path);
    f->WriteString(QStringLiteral("Sec"), QStringLiteral("More"), QStringLiteral("x"));
    auto again = TDataFile::OpenWithKeyDetection(path);
    // SectionCount counts entries, not distinct section names: both entries here are in "Sec".
    EXPECT_EQ(again->SectionCount(), 2);
    EXPECT_EQ(bytes().at(84), '\x12');
}

// "$test" gives the first entry of the named section, whose name is compared without case; the
// wildcard itself must be spelled in lower case.
TEST_F(DataFileTest, TestIdentMatchesAnyEntryOfTheSection)
{
    TDataFile f(path);
    f.WriteInteger(QStringLiteral("A"), QStringLiteral("one"), 1);
    f.WriteInteger(QStringLiteral("B"), QStringLiteral("two"), 2);
    f.WriteInteger(QStringLiteral("B"), QStringLiteral("three"), 3);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("b"), QStringLiteral("$test"), -1), 2);
    EXPECT_EQ(f.ReadInteger(QStringLiteral("C"), QStringLiteral("$test"), -1), -1);
    // The wildcard is compared with its case.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("B"), QStringLiteral("$TEST"), -1), -1);
    EXPECT_TRUE(f.SectionExists(QStringLiteral("a")));
    EXPECT_FALSE(f.SectionExists(QStringLiteral("C")));
}

// Deleting what is not there must not rewrite the file: even 4 trailing bytes too short for a
// header stay.
TEST_F(DataFileTest, DeletingAMissingEntryLeavesTheFileAsItWas)
{
    {
        TDataFile f(path);
        f.WriteString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1"));
        f.WriteString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("2"));
    }
    // Some trailing bytes too short for a header belong to the file as well.
    setBytes(bytes() + QByteArray("junk"));
    const QByteArray before = bytes();
    TDataFile f(path);
    f.Delete(QStringLiteral("S"), QStringLiteral("c"));
    f.Delete(QStringLiteral("T"), QStringLiteral("a"));
    f.DeleteSection(QStringLiteral("T"));
    EXPECT_EQ(bytes(), before);
}

// "bee" with its terminating zero is 4 data bytes, an 84-byte entry, so the entry of T moves from
// offset 168 to 84.
TEST_F(DataFileTest, DeleteMovesTheTailForward)
{
    TDataFile f(path);
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 1);
    f.WriteString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("bee"));
    f.WriteInteger(QStringLiteral("T"), QStringLiteral("c"), 3);
    const QByteArray before = bytes();
    f.Delete(QStringLiteral("s"), QStringLiteral("B"));
    EXPECT_EQ(bytes(), before.left(84) + before.mid(84 + 84));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("T"), QStringLiteral("c"), -1), 3);
}

// Writing "s"/"A" replaces "S"/"a" because names compare without case; the new entry goes to the
// end with the new spelling, so the order becomes b, A.
TEST_F(DataFileTest, RewritingMovesTheEntryToTheEnd)
{
    TDataFile f(path);
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 1);
    f.WriteInteger(QStringLiteral("S"), QStringLiteral("b"), 2);
    f.WriteInteger(QStringLiteral("s"), QStringLiteral("A"), 5);
    EXPECT_EQ(f.SectionCount(), 2);
    QStringList names;
    f.GetValueNames(QStringLiteral("S"), names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("b"), QStringLiteral("A")}));
    EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), -1), 5);
}

// By default names that differ only in case count once, in the spelling and order of first
// appearance; the empty section is listed as an empty string. Compared with case, all four entries
// give a name.
TEST_F(DataFileTest, SectionNamesInOrderOfFirstAppearance)
{
    TDataFile f(path);
    f.WriteInteger(QStringLiteral("Zeta"), QStringLiteral("a"), 1);
    f.WriteInteger(QStringLiteral("alpha"), QStringLiteral("a"), 1);
    f.WriteInteger(QStringLiteral("ZETA"), QStringLiteral("b"), 1);
    f.WriteInteger(QString(), QStringLiteral("top"), 1);
    QStringList names;
    f.GetSectionNames(names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zeta"), QStringLiteral("alpha"), QString()}));
    f.GetSectionNames(names, Qt::CaseSensitive);
    EXPECT_EQ(names.size(), 4);
    EXPECT_EQ(f.SectionCount(), 4);
}

// DeleteSection matches without case and removes every entry of that section wherever it lies,
// leaving two 84-byte entries.
TEST_F(DataFileTest, DeleteSectionRemovesOnlyThatSection)
{
    TDataFile f(path);
    f.WriteInteger(QStringLiteral("Keep"), QStringLiteral("a"), 1);
    f.WriteInteger(QStringLiteral("Drop"), QStringLiteral("a"), 2);
    f.WriteInteger(QStringLiteral("Keep"), QStringLiteral("b"), 3);
    f.WriteInteger(QStringLiteral("drop"), QStringLiteral("b"), 4);
    f.DeleteSection(QStringLiteral("DROP"));
    QStringList names;
    f.GetSectionNames(names);
    EXPECT_EQ(names, QStringList{QStringLiteral("Keep")});
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Keep"), QStringLiteral("b"), -1), 3);
    EXPECT_EQ(bytes().size(), 2 * 84);
}

// A 36-character name fills its field with no terminating zero; a 37-character one is refused with
// a message naming 36, and the file stays as it was.
TEST_F(DataFileTest, NamesOfThirtySixBytesFitAndLongerAreRefused)
{
    const QString name36(36, u'N');
    const QString name37(37, u'N');
    TDataFile f(path);
    f.WriteInteger(name36, name36, 36);
    const QByteArray b = bytes();
    ASSERT_EQ(b.size(), 84);
    EXPECT_EQ(b.mid(4, 36), QByteArray(36, 'N'));  // no terminator
    EXPECT_EQ(b.mid(40, 36), QByteArray(36, 'N'));
    EXPECT_EQ(f.ReadInteger(name36.toLower(), name36, -1), 36);

    for (const auto &[section, ident] : {std::pair{name37, QStringLiteral("x")}, std::pair{QStringLiteral("x"), name37}}) {
        try {
            f.WriteInteger(section, ident, 1);
            FAIL() << "a 37-character name was stored";
        } catch (const EDataFileError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("36"))) << e.what();
        }
    }
    EXPECT_EQ(bytes(), b);
    // A name that cannot be stored is simply not there when read.
    EXPECT_EQ(f.ReadInteger(name37, QStringLiteral("x"), -1), -1);
    EXPECT_FALSE(TDataFile::CheckName(name37));
    EXPECT_TRUE(TDataFile::CheckName(QStringLiteral("Größe €")));
}

// Expected results: ReadInteger needs at least 4 bytes and reads the first four little-endian, so
// "ab\0c" gives 0x61|0x62<<8|0x63<<24; ReadDouble needs 8; ReadBoolean is false only where the
// first byte is zero; ReadString stops at the first zero byte, and empty data gives "" rather than
// the default.
TEST_F(DataFileTest, TypedReadsOfShortOrOddData)
{
    struct Case {
        const char *name;
        QByteArray data;
        qint32 integer;   // ReadInteger(default -1)
        double real;      // ReadDouble(default -1.5)
        bool boolean;     // ReadBoolean(default true)
        const char *text; // ReadString(default "def")
    };
    const Case cases[] = {
        {"empty", QByteArray(), -1, -1.5, true, ""},
        {"three bytes", QByteArray("abc"), -1, -1.5, true, "abc"},
        {"four bytes", QByteArray::fromHex("2a000000"), 42, -1.5, true, "*"},
        {"zero byte", QByteArray(1, '\0'), -1, -1.5, false, ""},
        {"boolean two", QByteArray(1, '\2'), -1, -1.5, true, "\x02"},
        {"text with zero inside", QByteArray("ab\0cd\0", 6), 0x61 | 0x62 << 8 | 0x63 << 24, -1.5, true, "ab"},
        {"double", QByteArray::fromHex("000000000000f83f"), 0, 1.5, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setBytes(entry("S", "v", c.data));
        TDataFile f(path);
        const QString s = QStringLiteral("S"), v = QStringLiteral("v");
        EXPECT_EQ(f.ReadInteger(s, v, -1), c.integer);
        EXPECT_EQ(f.ReadDouble(s, v, -1.5), c.real);
        EXPECT_EQ(f.ReadBoolean(s, v, true), c.boolean);
        EXPECT_EQ(f.ReadString(s, v, QStringLiteral("def")), QString::fromLatin1(c.text));
        QByteArray raw;
        EXPECT_EQ(f.ReadData(s, v, raw), c.data.size());
        EXPECT_EQ(raw, c.data);
    }
}

// With no entry every read gives its default; ReadData and ReadStream return -1, and ReadStrings
// empties the list it is given.
TEST_F(DataFileTest, MissingEntriesGiveDefaults)
{
    TDataFile f(path);
    const QString s = QStringLiteral("S"), v = QStringLiteral("v");
    EXPECT_EQ(f.SectionCount(), 0);
    EXPECT_EQ(f.ReadInteger(s, v, 9), 9);
    EXPECT_EQ(f.ReadDouble(s, v, 2.5), 2.5);
    EXPECT_FALSE(f.ReadBoolean(s, v, false));
    EXPECT_EQ(f.ReadString(s, v, QStringLiteral("d")), QStringLiteral("d"));
    QByteArray raw("old");
    EXPECT_EQ(f.ReadData(s, v, raw), -1);
    QStringList list{QStringLiteral("old")};
    f.ReadStrings(s, v, list);
    EXPECT_TRUE(list.isEmpty());
    QByteArray streamed("old");
    QBuffer buf(&streamed);
    buf.open(QIODevice::ReadWrite);
    EXPECT_EQ(f.ReadStream(s, v, buf), -1);
}

TEST_F(DataFileTest, ValuesRoundTrip)
{
    TDataFile f(path);
    const QString s = QStringLiteral("Sec");
    // An empty string is stored as its terminating zero alone, one byte, as ReadData shows below.
    f.WriteString(s, QStringLiteral("empty"), QString());
    f.WriteString(s, QStringLiteral("text"), QStringLiteral("Größe 10 € – «ok»"));
    f.WriteDouble(s, QStringLiteral("d"), -0.1);
    f.WriteBoolean(s, QStringLiteral("b"), true);
    f.WriteInteger(s, QStringLiteral("i"), -123456);
    QByteArray blob("\0\1\2\3", 4);
    QBuffer in(&blob);
    in.open(QIODevice::ReadOnly);
    // WriteStream stores from the start, so all 4 bytes are stored even though the position is 3.
    in.seek(3);  // the whole stream is stored, wherever it stands
    EXPECT_EQ(f.WriteStream(s, QStringLiteral("blob"), in), 4);
    // A stream that cannot be read is refused, not stored as an empty value.
    QBuffer closed(&blob);
    EXPECT_THROW(f.WriteStream(s, QStringLiteral("blob"), closed), EDataFileError);

    QByteArray raw;
    EXPECT_EQ(f.ReadData(s, QStringLiteral("empty"), raw), 1);
    EXPECT_EQ(f.ReadString(s, QStringLiteral("empty"), QStringLiteral("x")), QString());
    EXPECT_EQ(f.ReadString(s, QStringLiteral("TEXT"), QString()), QStringLiteral("Größe 10 € – «ok»"));
    EXPECT_EQ(f.ReadDouble(s, QStringLiteral("d"), 0), -0.1);
    EXPECT_TRUE(f.ReadBoolean(s, QStringLiteral("b"), false));
    EXPECT_EQ(f.ReadInteger(s, QStringLiteral("i"), 0), -123456);
    // ReadStream replaces the longer previous content with the 4 bytes and leaves the position at
    // 0.
    QByteArray out("previous content that is longer");
    QBuffer ob(&out);
    ob.open(QIODevice::ReadWrite);
    EXPECT_EQ(f.ReadStream(s, QStringLiteral("blob"), ob), 4);
    EXPECT_EQ(ob.pos(), 0);
    EXPECT_EQ(out, blob);
}

// Text the Windows code page can hold is stored in it with one zero byte after; other text, or
// text whose bytes would look like a UTF-8 byte-order mark, is stored as UTF-8 behind that mark.
// The section name is stored in the code page as well.
TEST_F(DataFileTest, TextIsStoredInTheWindowsCodePage)
{
    struct Case {
        const char *name;
        QString text;
        QByteArray stored;  // the data bytes
    };
    const Case cases[] = {
        {"code page", QStringLiteral("Größe 10 € – «ok»"), QByteArray("Gr\xF6\xDF" "e 10 \x80 \x96 \xABok\xBB\0", 18)},
        {"beyond the code page: UTF-8 behind a mark", QStringLiteral("€ Łódź 日本 😀"),
         "\xEF\xBB\xBF" + QStringLiteral("€ Łódź 日本 😀").toUtf8() + QByteArray(1, '\0')},
        {"text that looks like the mark", QStringLiteral("ï»¿x"), QByteArray("\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBFx\0", 11)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        TDataFile f(path);
        f.WriteString(QStringLiteral("Größe"), QStringLiteral("v"), c.text);
        const QByteArray b = bytes();
        EXPECT_EQ(b.mid(4, 6), QByteArray("Gr\xF6\xDF" "e\0", 6));
        EXPECT_EQ(b.mid(80), c.stored);
        // Ö and ö match without case, but ß and SS are kept apart.
        EXPECT_EQ(f.ReadString(QStringLiteral("GRÖßE"), QStringLiteral("v"), QString()), c.text);
        EXPECT_EQ(f.ReadString(QStringLiteral("GRÖSSE"), QStringLiteral("v"), QString()), QString())
            << "ß and SS are different names";
    }

    // Names must fit the code page: two names turned into the same "?" form
    // would overwrite each other.
    QFile::remove(path);
    TDataFile f(path);
    // Names outside the code page are refused by CheckName and by every write, for section or
    // ident, and nothing reaches the file.
    for (const QString &name : {QStringLiteral("Мама"), QStringLiteral("Hochzeit ✓")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(TDataFile::CheckName(name));
        EXPECT_THROW(f.WriteInteger(name, QStringLiteral("v"), 1), EDataFileError);
        EXPECT_THROW(f.WriteInteger(QStringLiteral("S"), name, 1), EDataFileError);
    }
    EXPECT_EQ(bytes(), QByteArray());
    // An entry whose name already holds "?" for such characters is found
    // under the name it was written from.
    setBytes(entry("Hochzeit ?", "v", QByteArray::fromHex("05000000")));
    // The stored "?" matches the ✓ of the name asked for, and "V" matches "v" without case.
    EXPECT_EQ(f.ReadInteger(QStringLiteral("Hochzeit ✓"), QStringLiteral("V"), -1), 5);

    // Every byte reads back to a character that writes as the same byte.
    QByteArray all;
    // Bytes 1 to 255 survive a trip through Unicode and back; byte 0 is left out.
    for (int i = 1; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(codepage::fromUnicode(codepage::toUnicode(all)), all);
}

TEST_F(DataFileTest, StringLists)
{
    TDataFile f(path);
    const QString s = QStringLiteral("S");
    const QStringList list{QStringLiteral("/pics/a.jpg"), QString(), QStringLiteral("Café")};
    // Each line is stored in the code page followed by CR LF, the last line too; an empty string
    // gives an empty line.
    f.WriteStrings(s, QStringLiteral("list"), list);
    QByteArray raw;
    f.ReadData(s, QStringLiteral("list"), raw);
    EXPECT_EQ(raw, QByteArray("/pics/a.jpg\r\n\r\nCaf\xE9\r\n"));
    QStringList back;
    f.ReadStrings(s, QStringLiteral("list"), back);
    EXPECT_EQ(back, list);

    // An empty list stores zero data bytes, and the entry is still there.
    f.WriteStrings(s, QStringLiteral("none"), QStringList());
    EXPECT_EQ(f.ReadData(s, QStringLiteral("none"), raw), 0);

    // Lines the code page cannot hold, or a first line that reads like a
    // byte-order mark, go as UTF-8 behind a mark and come back unchanged.
    for (const QStringList &lines : {QStringList{QStringLiteral("a.jpg"), QStringLiteral("/Фото/Łódź.jpg")},
                                     QStringList{QStringLiteral("ÿþx"), QStringLiteral("y")}}) {
        SCOPED_TRACE(lines.join(u'|').toStdString());
        f.WriteStrings(s, QStringLiteral("wide"), lines);
        f.ReadData(s, QStringLiteral("wide"), raw);
        EXPECT_TRUE(raw.startsWith("\xEF\xBB\xBF"));
        f.ReadStrings(s, QStringLiteral("wide"), back);
        EXPECT_EQ(back, lines);
    }

    struct Case {
        const char *name;
        QByteArray data;
        QStringList lines;
    };
    // ReadStrings splits on CR, LF and CR LF, adds no line for a final break, keeps empty lines,
    // and decodes by a UTF-8 or UTF-16 byte-order mark.
    const Case cases[] = {
        {"mixed breaks", QByteArray("a\rb\nc\r\nd"), {"a", "b", "c", "d"}},
        {"trailing break adds no line", QByteArray("a\n"), {"a"}},
        {"empty lines kept", QByteArray("\n\nx"), {"", "", "x"}},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n"), {"été"}},
        {"UTF-16 LE mark", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10), {"a", "b"}},
        {"UTF-16 BE mark", QByteArray("\xFE\xFF\0a\0\n\0b", 8), {"a", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.WriteData(s, QStringLiteral("raw"), c.data);
        f.ReadStrings(s, QStringLiteral("raw"), back);
        EXPECT_EQ(back, c.lines);
    }
}

// A wrong first int anywhere, a negative length or a file of 0xFF bytes is a format error for
// reads and writes alike, and the file is left untouched; a length past the end, data cut short or
// a half header only ends the readable part after the good entries.
TEST_F(DataFileTest, HostileFiles)
{
    const QByteArray good = entry("S", "a", QByteArray::fromHex("01000000"));
    struct Case {
        const char *name;
        QByteArray content;
        bool formatError;
        int entries;  // SectionCount when there is no format error
    };
    const Case cases[] = {
        {"bad magic", header(275, "S", "a", 0), true, 0},
        {"bad magic in second entry", good + header(0, "S", "b", 0), true, 0},
        {"negative count", header(274, "S", "a", -80), true, 0},
        {"count past the end", good + header(274, "S", "b", 0x7FFFFFFF) + "xy", false, 1},
        {"data cut short", good + header(274, "S", "b", 10) + "12345", false, 1},
        {"trailing half header", good + QByteArray(79, '\x12'), false, 1},
        {"all bytes 0xFF", QByteArray(4096, '\xFF'), true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setBytes(c.content);
        auto f = TDataFile::OpenWithKeyDetection(path);
        if (c.formatError) {
            EXPECT_THROW(f->SectionCount(), EDataFileFormatError);
            EXPECT_THROW(f->ReadInteger(QStringLiteral("S"), QStringLiteral("zz"), 0), EDataFileFormatError);
            EXPECT_THROW(f->WriteInteger(QStringLiteral("S"), QStringLiteral("zz"), 0), EDataFileFormatError);
            EXPECT_EQ(bytes(), c.content) << "a failed write changed the file";
            continue;
        }
        EXPECT_EQ(f->SectionCount(), c.entries);
        EXPECT_EQ(f->ReadInteger(QStringLiteral("S"), QStringLiteral("b"), -1), -1);
        // A new entry goes where readers find it: the unreadable tail is dropped.
        f->WriteInteger(QStringLiteral("S"), QStringLiteral("c"), 7);
        EXPECT_EQ(f->ReadInteger(QStringLiteral("S"), QStringLiteral("c"), -1), 7);
        EXPECT_EQ(f->ReadInteger(QStringLiteral("S"), QStringLiteral("a"), -1), 1);
        EXPECT_EQ(bytes().size(), 2 * 84);
    }
}

// Inside a TDataFileUpdate writes are held back; reads see them, the file does not. Leaving the
// scope without Commit discards them; with Commit all changes reach the file at once.
TEST_F(DataFileTest, GroupedChangesReplaceTheFileOnce)
{
    {
        TDataFile f(path);
        f.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 1);
    }
    const QByteArray before = bytes();
    TDataFile f(path);
    {
        TDataFileUpdate update(f);
        f.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 2);
        f.WriteInteger(QStringLiteral("S"), QStringLiteral("b"), 3);
        // Reads in the update see its changes; the file does not yet.
        EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), -1), 2);
        EXPECT_EQ(bytes(), before);
        // Leaving the scope without Commit() discards them.
    }
    EXPECT_FALSE(f.InUpdate());
    EXPECT_EQ(bytes(), before);
    {
        TDataFileUpdate update(f);
        f.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 2);
        f.DeleteSection(QStringLiteral("S"));
        f.WriteInteger(QStringLiteral("T"), QStringLiteral("b"), 3);
        update.Commit();
    }
    // The update's write, DeleteSection and new write leave only the entry of T.
    EXPECT_EQ(bytes(), entry("T", "b", QByteArray::fromHex("03000000")));
}

TEST_F(DataFileTest, FailedCommitIsReported)
{
    // The file is replaced through a new file in its folder; when that
    // folder is gone by the time the changes are committed, the write must
    // fail loudly, not pretend.
    QTemporaryDir other;
    // The subfolder is removed after the write but before the commit, so the new file cannot be
    // made there.
    QDir().mkpath(other.filePath(QStringLiteral("sub")));
    TDataFile gone(other.filePath(QStringLiteral("sub/x.dat")));
    gone.BeginUpdate();
    gone.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 1);
    QDir(other.filePath(QStringLiteral("sub"))).removeRecursively();
    EXPECT_THROW(gone.CommitUpdate(), EDataFileError);
    // A failed commit still ends the update.
    EXPECT_FALSE(gone.InUpdate());

}

TEST_F(DataFileTest, ReadOnlyFileCanBeReadButNotChanged)
{
    {
        TDataFile f(path);
        f.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 1);
    }
    // Write permission is given back at the end of the test, before the temporary folder is
    // removed.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    TDataFile ro(path);
    // Writes and deletes throw, the file keeps its bytes, and reading still gives the stored
    // value.
    EXPECT_TRUE(ro.IsReadOnly());
    EXPECT_EQ(ro.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), -1), 1);
    const QByteArray before = bytes();
    EXPECT_THROW(ro.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 2), EDataFileError);
    EXPECT_THROW(ro.DeleteSection(QStringLiteral("S")), EDataFileError);
    EXPECT_EQ(ro.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), -1), 1);
    EXPECT_EQ(bytes(), before);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(DataFileTest, ScramblingCanBeReplacedBySubclass)
{
    // A subclass that scrambles by adding one to every byte but the first.
    class Shifted : public TDataFile {
    public:
        using TDataFile::TDataFile;
        // Each override leaves byte 0 unchanged and shifts every later byte by one.
        void DecryptBuf(char *buf, qint64 len) override
        {
            for (qint64 i = 1; i < len; ++i)
                buf[i] = char(buf[i] - 1);
        }
        void EncryptBuf(char *buf, qint64 len) override
        {
            for (qint64 i = 1; i < len; ++i)
                buf[i] = char(buf[i] + 1);
        }
    };
    {
        Shifted f(path);
        f.WriteInteger(QStringLiteral("S"), QStringLiteral("a"), 5);
        EXPECT_EQ(f.ReadInteger(QStringLiteral("S"), QStringLiteral("a"), -1), 5);
    }
    // The value 5 is stored as 05 00 00 00; byte 0 stays and the three zeros become 01.
    EXPECT_EQ(bytes().mid(80), QByteArray::fromHex("05010101"));
    TDataFile plain(path);
    // Read plainly, the header's first int is 0x12 and 0x02, which is 0x212 and not 274, so a
    // format error follows.
    EXPECT_THROW(plain.SectionCount(), EDataFileFormatError);
}

}  // namespace
