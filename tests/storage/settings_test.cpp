// The settings store and the catalogue: tolerant reads of hand-edited files,
// the ranges applied on load, the preference load and damaged files.
#include "storage/settingscatalog.h"
#include "platform/colour.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both the product and the shared settings file lie inside the temporary folder, so no
        // test touches real settings.
        paths = TSettingsPaths::InFolder(dir.path());
    }

    // Writes an INI file as a user or another version might have left it.
    void writeRaw(const QString &file, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.flush();
        // The INI reader skips re-reading a file whose size and time stamp
        // are unchanged; rewrites within one millisecond must not look alike.
        static int stamp = 0;
        // The counter is static, so every call in the process gets its own time stamp, 1000
        // seconds in the past plus one second per call. Successive rewrites therefore always
        // differ in time.
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-1000 + ++stamp),
                      QFileDevice::FileModificationTime);
    }

    static QByteArray readRaw(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    TSettingsPaths paths;
};

// How one stored text reads through each typed reader.
struct TolerantCase {
    const char *stored;  // the value's text in the file; nullptr: no value
    // Each expected value equals the default exactly when that reader rejects the text.
    int asInt;           // default 7
    bool asBool;         // default true
    double asFloat;      // default 2.5
};

TEST_F(SettingsTest, TolerantReadsOfStoredTexts)
{
    // " -42 " shows surrounding blanks are trimmed. "2" reads as true, so any nonzero integer is
    // true. "12abc" is rejected as a whole rather than read as 12. "1.75" and "1e3" are floats but
    // not integers. "4294967296" overflows int, so the integer read falls back to 7. NaN and
    // infinity fall back for floats.
    const TolerantCase cases[] = {
        {nullptr, 7, true, 2.5},
        {"130", 130, true, 130.0},
        {" -42 ", -42, true, -42.0},
        {"0", 0, false, 0.0},
        {"1", 1, true, 1.0},
        {"2", 2, true, 2.0},
        {"true", 7, true, 2.5},
        {"FALSE", 7, false, 2.5},
        {"abc", 7, true, 2.5},
        {"", 7, true, 2.5},
        {"12abc", 7, true, 2.5},
        {"1.75", 7, true, 1.75},
        {"1e3", 7, true, 1000.0},
        {"4294967296", 7, true, 4294967296.0},  // beyond 32 bits
        {"nan", 7, true, 2.5},
        {"inf", 7, true, 2.5},
        {"\"1,5\"", 7, true, 2.5},  // a comma decimal is no number
    };
    // Keys are v0 to v16 by table index; the nullptr case writes no line, so v0 is absent.
    QByteArray text = "[T]\n";
    for (int i = 0; i < int(std::size(cases)); ++i)
        if (cases[i].stored)
            text += "v" + QByteArray::number(i) + "=" + cases[i].stored + "\n";
    writeRaw(paths.product, text);

    const TSettingsStore ini(paths.product);
    EXPECT_TRUE(ini.Problem().isEmpty());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const TolerantCase &c = cases[i];
        const QString id = QStringLiteral("v%1").arg(i);
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        EXPECT_EQ(ini.ReadInteger("T", id, 7), c.asInt);
        EXPECT_EQ(ini.ReadBool("T", id, true), c.asBool);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("T", id, 2.5), c.asFloat);
    }
}

TEST_F(SettingsTest, WrittenValuesReadBackExactly)
{
    // Non-ASCII letters, a comma and spaces check that the text survives the INI quoting
    // unchanged.
    const QString folder = QStringLiteral("/home/zoë/Bilder, 2024/Ferien");
    {
        TSettingsStore ini(paths.product);
        ini.WriteInteger("Options", "ThumbWidth", -130);
        ini.WriteBool("Options", "ShowPicture", false);
        // 0.1 + 0.2 is not exactly 0.3, so the exact comparison below needs the value stored with
        // full precision.
        ini.WriteFloat("Restore", "Split1Rel", 0.1 + 0.2);
        ini.WriteDate("Restore", "LastUpdateCheck", 46005.75);
        ini.WriteString("Options", "StartupFolder", folder);
        // The value holds '=', ';', '#' and '@', each of which an INI reader could take as syntax.
        ini.WriteString("Restore", "LayoutPreset", QStringLiteral("@odd=name;#x"));
        ini.WriteFolderItem("Restore", "LastFolder", folder);
        ASSERT_TRUE(ini.Flush());
    }
    // Booleans are stored as the texts "1" and "0".
    EXPECT_TRUE(readRaw(paths.product).contains("ShowPicture=0"));

    const TSettingsStore ini(paths.product);
    EXPECT_EQ(ini.ReadInteger("Options", "ThumbWidth", 0), -130);
    EXPECT_FALSE(ini.ReadBool("Options", "ShowPicture", true));
    EXPECT_EQ(ini.ReadFloat("Restore", "Split1Rel", 0), 0.1 + 0.2);
    EXPECT_EQ(ini.ReadDate("Restore", "LastUpdateCheck", 0), 46005.75);
    EXPECT_EQ(ini.ReadString("Options", "StartupFolder", {}), folder);
    EXPECT_EQ(ini.ReadString("Restore", "LayoutPreset", {}), QStringLiteral("@odd=name;#x"));
    EXPECT_EQ(ini.ReadFolderItem("Restore", "LastFolder"), folder);
}

TEST_F(SettingsTest, BinaryDoubleAndHandWrittenListsAreUnderstood)
{
    // Eight little-endian bytes, as a float value is kept in binary form.
    QByteArray le(8, '\0');
    // The bits are copied and then stored little-endian, so the bytes are the same on any host
    // byte order.
    const double v = 0.42;
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    qToLittleEndian(bits, le.data());
    {
        TSettingsStore ini(paths.product);
        ini.WriteBinary("Restore", "Split2Rel", le);
        // Two bytes are too few for a double, so the float read below falls back to 9.0.
        ini.WriteBinary("Restore", "Short", QByteArray("\x01\x02", 2));
    }
    // The comma is unquoted here, yet the read below expects one plain string, not a list.
    writeRaw(paths.shared, "[Options]\nCacheFileLocation=/data/a,b/\n");
    const TSettingsStore ini(paths.product);
    EXPECT_EQ(ini.ReadFloat("Restore", "Split2Rel", 0), 0.42);
    EXPECT_EQ(ini.ReadFloat("Restore", "Short", 9.0), 9.0);
    const TSettingsStore shared(paths.shared);
    EXPECT_EQ(shared.ReadString("Options", "CacheFileLocation", {}), QStringLiteral("/data/a,b/"));
}

struct FolderItemCase {
    const char *what;
    QByteArray data;
    bool readable;
    QString folder;
};

// The count is written independently of the bytes, so a case can state a length that does not
// match the data.
QByteArray framed(qint32 count, const QByteArray &bytes)
{
    QByteArray out(4, '\0');
    qToLittleEndian(count, out.data());
    return out + bytes;
}

TEST(FolderItem, DecodesOnlyWellFormedItems)
{
    // A count of 8 over "/a/b" plus four zero bytes shows that trailing zeros are cut. A count of
    // 0 or a negative count both decode successfully as no folder, while a count beyond the data
    // fails.
    const FolderItemCase cases[] = {
        {"path", framed(6, "/a/b/c"), true, "/a/b/c"},
        {"zero-terminated", framed(8, QByteArray("/a/b\0\0\0\0", 8)), true, "/a/b"},
        {"count 0: no folder", framed(0, ""), true, ""},
        {"negative count", framed(-5, "/abc"), true, ""},
        {"count beyond the data", framed(100, "/a"), false, ""},
        {"fewer than 4 bytes", QByteArray("\x02\x00", 2), false, ""},
        {"relative path", framed(3, "a/b"), false, ""},
        {"zero byte inside", framed(5, QByteArray("/a\0/b", 5)), false, ""},
        {"shell item list", framed(6, QByteArray("\x14\x00\x1f\x50\xe0\x4f", 6)), false, ""},
        {"invalid UTF-8", framed(3, "/\xff\xfe"), false, ""},
    };
    for (const FolderItemCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from "junk" shows that the decoder sets the output to empty even when it
        // rejects the data.
        QString folder = QStringLiteral("junk");
        EXPECT_EQ(DecodeFolderItem(c.data, &folder), c.readable);
        EXPECT_EQ(folder, c.folder);
    }
    QString back;
    ASSERT_TRUE(DecodeFolderItem(EncodeFolderItem(QStringLiteral("/tmp/Ü ber")), &back));
    EXPECT_EQ(back, QStringLiteral("/tmp/Ü ber"));
}

// Stored values that would break the program, and what the load makes of them.
struct ClampCase {
    const char *line;  // "Section/Ident=value" in the product file
    // A pointer to member lets one table check different int fields of TPreferences.
    int TPreferences::*intField;
    int expected;
};

TEST_F(SettingsTest, PreferenceLoadKeepsValuesInRange)
{
    // ThumbWidth is clamped into 100 to 300: -50 gives 100 and 5000 gives 300. For
    // ResampleQuality, both -1 and 7 give 1, so an out-of-range quality is replaced, not moved to
    // the nearer end.
    const ClampCase cases[] = {
        {"Options/ThumbWidth=0", &TPreferences::ThumbWidth, 100},
        {"Options/ThumbWidth=-50", &TPreferences::ThumbWidth, 100},
        {"Options/ThumbWidth=5000", &TPreferences::ThumbWidth, 300},
        {"Options/ThumbWidth=220", &TPreferences::ThumbWidth, 220},
        {"Options/ThumbHeight=0", &TPreferences::ThumbHeight, 33},
        {"Options/ThumbHeight=80", &TPreferences::ThumbHeight, 80},  // slider at 160 with aspect 0.5
        {"Options/ThumbHeight=900", &TPreferences::ThumbHeight, 900},
        {"Viewer/ResampleQuality=7", &TPreferences::ResampleQuality, 1},
        {"Viewer/ResampleQuality=-1", &TPreferences::ResampleQuality, 1},
        {"Viewer/ResampleQuality=0", &TPreferences::ResampleQuality, 0},
    };
    for (const ClampCase &c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromLatin1(c.line);
        // "Options/ThumbWidth=0" splits at its first '/' into section "Options" and line
        // "ThumbWidth=0". Each case rewrites the file with that single value, so earlier cases
        // cannot leak in.
        const QString section = line.section('/', 0, 0);
        const QString rest = line.section('/', 1);
        writeRaw(paths.product, "[" + section.toLatin1() + "]\n" + rest.toLatin1() + "\n");
        TPreferences prefs;
        LoadPreferences(paths, prefs);
        EXPECT_EQ(prefs.*c.intField, c.expected);
    }
}

TEST_F(SettingsTest, CatalogueReadsClampOrFallBack)
{
    writeRaw(paths.product,
             "[Viewer]\nSlideshowDelay=0\nRefMonPPI=0\nFilenameColor=-2147483633\nFiledataColor=255\n"
             "[Options]\nColorScheme=12\nThumbAspect=0\n"
             "[Restore]\nGroupColumn=-7\nListStyle=9\nSplit1Rel=3.5\n"
             "[Layout]\nWizardPageMode=-1\nActiveOutput=3\n");
    // Each catalogue read applies its own rule. Split1Rel 3.5 is clamped to 0.95, ColorScheme 12
    // to 2, and ListStyle 9 to 4, while other bad values take a fixed value, such as ActiveOutput
    // 3 becoming 0.
    const TSettingsStore ini(paths.product);
    using namespace Setting;
    EXPECT_EQ(ReadSetting(ini, SlideshowDelay), 1000);
    EXPECT_EQ(ReadSetting(ini, RefMonPPI), 96);  // would divide positions by 0
    EXPECT_EQ(ReadSetting(ini, FilenameColor), TColor(0x808080));  // a system colour value
    EXPECT_EQ(ReadSetting(ini, FiledataColor), TColor(255));
    EXPECT_EQ(ReadSetting(ini, ColorScheme), 2);
    EXPECT_DOUBLE_EQ(ReadSetting(ini, ThumbAspect), 1.0 / 3.0);
    EXPECT_EQ(ReadSetting(ini, GroupColumn), -1);
    EXPECT_EQ(ReadSetting(ini, ListStyle), 4);
    EXPECT_EQ(ReadSetting(ini, Split1Rel), 0.95);
    EXPECT_EQ(ReadSetting(ini, WizardPageMode), 1);
    EXPECT_EQ(ReadSetting(ini, ActiveOutput), 0);
    // Missing values: the catalogue's defaults.
    EXPECT_EQ(ReadSetting(ini, ThumbWidth), 130);
    EXPECT_EQ(ReadSetting(ini, LayoutPreset), QStringLiteral("<None>"));
    EXPECT_EQ(ReadSetting(ini, LastUpdateCheck), 0.0);
    EXPECT_TRUE(ReadSetting(ini, LastFolder).isEmpty());

    // Dates are days since 30 December 1899; one no calendar can hold is none.
    writeRaw(paths.product, "[Restore]\nLastUpdateCheck=1e300\n");
    // A date too large for any calendar reads as 0.0, the same as no date.
    EXPECT_EQ(ReadSetting(TSettingsStore(paths.product), LastUpdateCheck), 0.0);
    writeRaw(paths.product, "[Restore]\nLastUpdateCheck=46373.75\n");  // 17 December 2026, 18:00
    EXPECT_EQ(ReadSetting(TSettingsStore(paths.product), LastUpdateCheck), 46373.75);
}

struct OutputCase {
    const char *what;
    QByteArray layoutSection;
    TOutputSettings expected;
};

// Starts from a default-built value and applies one change, so each expected case differs from the
// defaults only in the fields its lambda sets.
TOutputSettings outputWith(void (*change)(TOutputSettings &))
{
    TOutputSettings o;
    change(o);
    return o;
}

TEST_F(SettingsTest, OutputSettingsAreBroughtIntoRenderableRanges)
{
    // 99999 by 5000 becomes 44721 by 2236, still about 20:1, and 44721 × 2236 = 99996156 pixels.
    // Zero or negative sizes become 100 and dpi 0 becomes 50. A custom height of 1e9 becomes 200
    // in inches and 508 in cm, which is 200 × 2.54.
    const OutputCase cases[] = {
        {"nothing stored", "", TOutputSettings()},
        {"a huge image keeps its shape", "OutImageWidth=99999\nOutImageHeight=99999\n",
         outputWith([](TOutputSettings &o) { o.OutImageWidth = o.OutImageHeight = 10000; })},
        {"long and thin stays in range", "OutImageWidth=99999\nOutImageHeight=5000\n",
         outputWith([](TOutputSettings &o) { o.OutImageWidth = 44721; o.OutImageHeight = 2236; })},
        {"too small", "OutImageWidth=0\nOutImageHeight=-3\nOutImageDpi=0\n",
         outputWith([](TOutputSettings &o) { o.OutImageWidth = o.OutImageHeight = 100; o.OutImageDpi = 50; })},
        {"dpi above range", "OutImageDpi=5000\n", outputWith([](TOutputSettings &o) { o.OutImageDpi = 1200; })},
        {"PDF dpi not offered", "PdfDpi=151\n", TOutputSettings()},
        {"PDF dpi offered", "PdfDpi=600\n", outputWith([](TOutputSettings &o) { o.PdfDpi = 600; })},
        {"PDF size index", "PDFSizeIndex=11\n", TOutputSettings()},
        {"custom size", "CustomPdfWidth=0\nCustomPdfHeight=1e9\n",
         outputWith([](TOutputSettings &o) { o.CustomPdfWidth = 1.0; o.CustomPdfHeight = 200.0; })},
        {"custom size in cm", "CustomPdfInches=0\nCustomPdfHeight=1e9\n",
         outputWith([](TOutputSettings &o) { o.CustomPdfInches = false; o.CustomPdfHeight = 508.0; })},
        {"colour beyond RGB", "OutImageColor=-1\n", TOutputSettings()},
        {"colour", "OutImageColor=65280\n", outputWith([](TOutputSettings &o) { o.OutImageColor = 0xFF00; })},
    };
    for (const OutputCase &c : cases) {
        SCOPED_TRACE(c.what);
        writeRaw(paths.product, "[Layout]\n" + c.layoutSection);
        TOutputSettings out;
        // A stored PdfDpi of 1 would not survive. Cases that store no PdfDpi still expect the
        // default, so the read must overwrite fields that have no stored value.
        out.PdfDpi = 1;  // overwritten by the read
        ReadOutputSettings(paths, out);
        EXPECT_EQ(out.OutImageWidth, c.expected.OutImageWidth);
        EXPECT_EQ(out.OutImageHeight, c.expected.OutImageHeight);
        // 99999 × 99999 is about 1e10, beyond int, so the product is taken in 64 bits.
        EXPECT_LE(qint64(out.OutImageWidth) * out.OutImageHeight, kMaxOutImagePixels);
        EXPECT_TRUE(out == c.expected);
    }
}

TEST_F(SettingsTest, OutputSettingsRoundTrip)
{
    TOutputSettings o;
    // Index 10 survives the round trip, while index 11 is rejected in the table above.
    o.PDFSizeIndex = 10;
    o.PdfDpi = 300;
    o.CustomPdfWidth = 20.32;
    o.CustomPdfHeight = 27.94;
    o.CustomPdfInches = false;
    o.OutImageWidth = 1024;
    o.OutImageHeight = 768;
    o.OutImageDpi = 1200;
    o.OutImageColor = 0x123456;
    ASSERT_TRUE(WriteOutputSettings(paths, o));
    TOutputSettings back;
    ReadOutputSettings(paths, back);
    EXPECT_TRUE(back == o);
}

TEST_F(SettingsTest, FirstRunPreferencesAndTheThumbnailCache)
{
    TPreferences prefs;
    // The odd width shows that a load without any settings file resets fields to their defaults.
    prefs.ThumbWidth = 1;
    QStringList warnings;
    LoadPreferences(paths, prefs, &warnings);
    EXPECT_TRUE(warnings.isEmpty());

    TPreferences expected;
    expected.CacheFileLocation = DefaultThumbCacheFolder(paths);
    EXPECT_TRUE(prefs == expected);
    EXPECT_EQ(prefs.CacheFileLocation, dir.path() + QStringLiteral("/cache/thumbnails/"));
    // The load is expected to create the default cache folder.
    EXPECT_TRUE(QFileInfo(prefs.CacheFileLocation).isDir());
    // Reading makes no settings file.
    EXPECT_FALSE(QFile::exists(paths.product));
    EXPECT_FALSE(QFile::exists(paths.shared));
}

TEST_F(SettingsTest, CacheFolderKeptWhileItExists)
{
    const QString own = dir.path() + QStringLiteral("/mythumbs");
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(WriteSetting(paths, Setting::CacheFileLocation, own));
    TPreferences prefs;
    LoadPreferences(paths, prefs);
    // The folder is stored without a trailing slash and loaded with one appended.
    EXPECT_EQ(prefs.CacheFileLocation, own + QLatin1Char('/'));

    ASSERT_TRUE(QDir(own).removeRecursively());
    LoadPreferences(paths, prefs);
    // Once the chosen folder no longer exists, the load falls back to the default folder.
    EXPECT_EQ(prefs.CacheFileLocation, DefaultThumbCacheFolder(paths));
    // The stored choice itself is not overwritten by the load.
    EXPECT_EQ(ReadSetting(paths, Setting::CacheFileLocation), own);
}

TEST_F(SettingsTest, PreferencesSavedAndLoaded)
{
    TPreferences prefs;
    // Loading first fills every field with defaults, including the cache location, so the
    // comparison below covers only the fields changed here.
    LoadPreferences(paths, prefs);
    prefs.ResampleQuality = 2;
    prefs.MouseWheelZoom = false;
    prefs.ThumbAspect = 0.5;
    prefs.SpecificFolder = true;
    prefs.StartupFolder = QStringLiteral("/srv/photos");
    prefs.CacheSingleFile = false;
    prefs.EnableCMS = false;
    ASSERT_TRUE(SavePreferences(paths, prefs));
    TPreferences back;
    LoadPreferences(paths, back);
    // The load derives ResampleFilter from the stored quality of 2. The saved struct is given the
    // same filter so that the whole-struct comparison can succeed.
    EXPECT_EQ(back.ResampleFilter, rfLinear);
    prefs.ResampleFilter = rfLinear;
    EXPECT_TRUE(back == prefs);
}

TEST_F(SettingsTest, PreferenceLoadAndSaveSwitchTheDecodersColourManagement)
{
    for (const bool on : {false, true}) {
        TPreferences prefs;
        prefs.EnableCMS = on;
        // Before each call the global switch is set to the opposite value, so only the save or the
        // load can bring it to the expected state. Both values are tried, testing both directions.
        colour::SetEnabled(!on);
        ASSERT_TRUE(SavePreferences(paths, prefs));
        EXPECT_EQ(colour::Enabled(), on) << "after OK";
        colour::SetEnabled(!on);
        TPreferences back;
        LoadPreferences(paths, back);
        EXPECT_EQ(colour::Enabled(), on) << "at start";
    }
}

TEST_F(SettingsTest, LanguageChoice)
{
    struct Case {
        const char *chosen;
        const char *system;
        const char *stored;  // what ReadLanguage gives afterwards
    } cases[] = {
        {"de", "en_US", "de"},
        {"en", "en_GB", ""},  // the system's own language removes the choice
        {"fr", "FR", ""},
        {"es", "de_DE", "es"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " on " + c.system);
        // Each case starts with "it" stored, so the choice must be replaced or removed, never just
        // left as before.
        ASSERT_TRUE(WriteSetting(paths, Setting::Language, QStringLiteral("it")));
        ASSERT_TRUE(StoreLanguageChoice(paths, c.chosen, c.system));
        EXPECT_EQ(ReadLanguage(paths), QString::fromLatin1(c.stored));
        // The choice lives in the shared file, and a value exists there exactly when ReadLanguage
        // gives a non-empty code.
        EXPECT_EQ(TSettingsStore(paths.shared).ValueExists("Options", "Language"), *c.stored != 0);
    }
    for (const char *bad : {"english", "d", "d3", "  ", "zh-CN"}) {
        ASSERT_TRUE(WriteSetting(paths, Setting::Language, QString::fromLatin1(bad)));
        EXPECT_EQ(ReadLanguage(paths), QString()) << bad;
    }
    // Blanks are trimmed and the code is lowercased on read.
    ASSERT_TRUE(WriteSetting(paths, Setting::Language, QStringLiteral(" DE ")));
    EXPECT_EQ(ReadLanguage(paths), QStringLiteral("de"));
}

TEST_F(SettingsTest, DamagedFileIsKeptAsideBeforeItIsRewritten)
{
    // The text has a section header missing its ']', control bytes and a line without '='. A later
    // valid section is still read.
    const QByteArray damaged = "[Options\nThumbWidth=200\n\x01\x02 garbage without equals\n[Viewer]\nReduce=0\n";
    writeRaw(paths.product, damaged);
    {
        TSettingsStore ini(paths.product);
        EXPECT_FALSE(ini.Problem().isEmpty());
        // Reading is still possible, with defaults for what cannot be read.
        EXPECT_FALSE(ini.ReadBool("Viewer", "Reduce", true));
        ini.WriteInteger("Options", "ThumbHeight", 150);
        EXPECT_TRUE(ini.Flush());
        // The Problem text names the copy made when the damaged file was replaced by the flush.
        EXPECT_TRUE(ini.Problem().contains(".damaged"));
    }
    EXPECT_EQ(readRaw(paths.product + ".damaged"), damaged);
    EXPECT_EQ(TSettingsStore(paths.product).ReadInteger("Options", "ThumbHeight", 0), 150);
    EXPECT_TRUE(TSettingsStore(paths.product).Problem().isEmpty());

    // A second damage does not overwrite the first copy.
    writeRaw(paths.product, "no section, no equals\n");
    // A second damaged file goes to .damaged.1, so the first copy stays intact.
    TSettingsStore(paths.product).WriteBool("Viewer", "Reduce", true);
    EXPECT_EQ(readRaw(paths.product + ".damaged"), damaged);
    EXPECT_EQ(readRaw(paths.product + ".damaged.1"), QByteArray("no section, no equals\n"));

    // The preference load tells about it.
    writeRaw(paths.shared, QByteArray("\0\0\0binary", 9));
    TPreferences prefs;
    QStringList warnings;
    LoadPreferences(paths, prefs, &warnings);
    // Exactly one warning is expected, for the binary shared file.
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(SettingsTest, UnwritableFileIsReported)
{
    // The settings folder is a plain file: nothing can be written below it.
    writeRaw(dir.path() + "/config", "x");
    QString error;
    // The failure is reported through the error text, which names the product file it could not
    // write.
    EXPECT_FALSE(WriteSetting(paths, Setting::ThumbWidth, 150, &error));
    EXPECT_TRUE(error.contains(paths.product)) << error.toStdString();
}

TEST(SettingsCatalogue, NoValueIsListedTwice)
{
    std::set<std::string> seen;
    for (const TSettingInfo &row : SettingsCatalog()) {
        // The key joins id.key, section and ident. A failed insert means the row repeats an
        // earlier one, and that key is printed.
        const std::string k = std::to_string(row.id.key) + "/" + row.id.section + "/" + row.id.ident;
        EXPECT_TRUE(seen.insert(k).second) << k;
    }
}

}  // namespace
