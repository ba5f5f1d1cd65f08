// The layout record: every field through a data file and back, defaults,
// damaged values and the text form used on the command line.
#include "storage/datafile.h"
#include "storage/layoutrecord.h"

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace {

// One row of the key table: the key as it appears in the file and on the command line, a text for
// SetLayoutValueFromText, and a check on the resulting settings.
struct FieldCase {
    const char *key;
    const char *text;  // a valid value other than the initial one
    // Used twice by EveryFieldRoundTrips, once after setting from text and once after reading back
    // from the file, so a key wired to the wrong field fails in either direction.
    std::function<bool(const TLayoutSettings &)> holds;
};

// One row per key: the value to set and how the settings must look then.
const std::vector<FieldCase> &fieldCases()
{
    // Built once on the first call. The row order is also the expected key order, since
    // KeysInRecordOrder compares this list with LayoutRecordKeys() and with the names in a written
    // section. Each font style check compares the whole Style with a single flag, so it relies on
    // fresh settings carrying no other style flag for that font. "pf2 " keeps its trailing space,
    // and "Café €" carries characters outside Latin-1 through fromUtf8 and the file.
    static const std::vector<FieldCase> cases = {
        {"PageMode", "2", [](auto &s) { return s.PageMode == pmDimension; }},
        {"Columns", "15", [](auto &s) { return s.Columns == 15; }},
        {"Rows", "1", [](auto &s) { return s.Rows == 1; }},
        {"PictureBorder", "0", [](auto &s) { return s.PictureBorder == 0; }},
        {"DropShadow", "true", [](auto &s) { return s.DropShadow; }},
        {"Spacing", "2.5", [](auto &s) { return s.Spacing == 2.5; }},
        {"SpacingUnit", "2", [](auto &s) { return s.SpacingUnit == luCm; }},
        {"RotateBestFit", "1", [](auto &s) { return s.RotateBestFit; }},
        {"CounterClockwise", "1", [](auto &s) { return s.CounterClockwise; }},
        {"DimOrientation", "1", [](auto &s) { return s.DimOrientation == doLandscape; }},
        {"DimWidth", "3.5", [](auto &s) { return s.DimWidth == 3.5; }},
        {"DimHeight", "5", [](auto &s) { return s.DimHeight == 5.0; }},
        {"Inches", "false", [](auto &s) { return !s.Inches; }},
        {"Landscape", "true", [](auto &s) { return s.Landscape; }},
        {"GrowToFit", "1", [](auto &s) { return s.GrowToFit; }},
        {"AlignBaseline", "1", [](auto &s) { return s.AlignBaseline; }},
        {"DrawCutLines", "1", [](auto &s) { return s.DrawCutLines; }},
        {"ImageFilename", "/home/me/Bilder/hintergrund.jpg", [](auto &s) { return s.ImageFilename == QLatin1String("/home/me/Bilder/hintergrund.jpg"); }},
        {"BackgroundOpacity", "10", [](auto &s) { return s.BackgroundOpacity == 10; }},
        {"UseImageAsLogo", "1", [](auto &s) { return s.UseImageAsLogo; }},
        {"LogoPosition", "0", [](auto &s) { return s.LogoPosition == lpTopLeft; }},
        {"LogoHeight", "25", [](auto &s) { return s.LogoHeight == 25.0; }},
        {"LogoHeightUnit", "1", [](auto &s) { return s.LogoHeightUnit == luInch; }},
        {"MarginL", "0.1", [](auto &s) { return s.MarginL == 0.1; }},
        {"MarginT", "99", [](auto &s) { return s.MarginT == 99.0; }},
        {"MarginR", "1.25", [](auto &s) { return s.MarginR == 1.25; }},
        {"MarginB", "7", [](auto &s) { return s.MarginB == 7.0; }},
        {"MarginUnit", "2", [](auto &s) { return s.MarginUnit == luCm; }},
        {"FontNamePH", "DejaVu Serif", [](auto &s) { return s.FontPH.Name == QLatin1String("DejaVu Serif"); }},
        {"FontNamePF", "Liberation Sans", [](auto &s) { return s.FontPF.Name == QLatin1String("Liberation Sans"); }},
        {"FontNameCH", "Courier", [](auto &s) { return s.FontCH.Name == QLatin1String("Courier"); }},
        {"FontNameCF", "Times", [](auto &s) { return s.FontCF.Name == QLatin1String("Times"); }},
        {"FontSizePH", "30", [](auto &s) { return s.FontPH.Size == 30; }},
        {"FontSizePF", "8", [](auto &s) { return s.FontPF.Size == 8; }},
        {"FontSizeCH", "11", [](auto &s) { return s.FontCH.Size == 11; }},
        {"FontSizeCF", "12", [](auto &s) { return s.FontCF.Size == 12; }},
        {"FontColorPH", "0x00FF00", [](auto &s) { return s.FontPH.Color == 0x00FF00u; }},
        {"FontColorPF", "255", [](auto &s) { return s.FontPF.Color == 255u; }},
        {"FontColorCH", "0xFFFFFF", [](auto &s) { return s.FontCH.Color == 0xFFFFFFu; }},
        {"FontColorCF", "0x123456", [](auto &s) { return s.FontCF.Color == 0x123456u; }},
        {"FontStylePHBold", "1", [](auto &s) { return s.FontPH.Style == fsBold; }},
        {"FontStylePHItalic", "1", [](auto &s) { return s.FontPH.Style == fsItalic; }},
        {"FontStylePHUnderline", "1", [](auto &s) { return s.FontPH.Style == fsUnderline; }},
        {"FontStylePHStrikeOut", "1", [](auto &s) { return s.FontPH.Style == fsStrikeOut; }},
        {"FontStylePFBold", "1", [](auto &s) { return s.FontPF.Style == fsBold; }},
        {"FontStylePFItalic", "1", [](auto &s) { return s.FontPF.Style == fsItalic; }},
        {"FontStylePFUnderline", "1", [](auto &s) { return s.FontPF.Style == fsUnderline; }},
        {"FontStylePFStrikeOut", "1", [](auto &s) { return s.FontPF.Style == fsStrikeOut; }},
        {"FontStyleCHBold", "1", [](auto &s) { return s.FontCH.Style == fsBold; }},
        {"FontStyleCHItalic", "1", [](auto &s) { return s.FontCH.Style == fsItalic; }},
        {"FontStyleCHUnderline", "1", [](auto &s) { return s.FontCH.Style == fsUnderline; }},
        {"FontStyleCHStrikeOut", "1", [](auto &s) { return s.FontCH.Style == fsStrikeOut; }},
        {"FontStyleCFBold", "1", [](auto &s) { return s.FontCF.Style == fsBold; }},
        {"FontStyleCFItalic", "1", [](auto &s) { return s.FontCF.Style == fsItalic; }},
        {"FontStyleCFUnderline", "1", [](auto &s) { return s.FontCF.Style == fsUnderline; }},
        {"FontStyleCFStrikeOut", "1", [](auto &s) { return s.FontCF.Style == fsStrikeOut; }},
        {"TextPH1", "\\P", [](auto &s) { return s.TextPH1 == QLatin1String("\\P"); }},
        {"TextPH2", "", [](auto &s) { return s.TextPH2.isEmpty(); }},
        {"TextPH3", "Seite", [](auto &s) { return s.TextPH3 == QLatin1String("Seite"); }},
        {"TextCH1", "ch1", [](auto &s) { return s.TextCH1 == QLatin1String("ch1"); }},
        {"TextCH2", "ch2", [](auto &s) { return s.TextCH2 == QLatin1String("ch2"); }},
        {"TextCH3", "ch3", [](auto &s) { return s.TextCH3 == QLatin1String("ch3"); }},
        {"TextCF1", "cf1", [](auto &s) { return s.TextCF1 == QLatin1String("cf1"); }},
        {"TextCF2", "cf2", [](auto &s) { return s.TextCF2 == QLatin1String("cf2"); }},
        {"TextCF3", "", [](auto &s) { return s.TextCF3.isEmpty(); }},
        {"AlignToCellH", "0", [](auto &s) { return !s.AlignToCellH; }},
        {"AlignToCellF", "1", [](auto &s) { return s.AlignToCellF; }},
        {"InsidePictureH", "1", [](auto &s) { return s.InsidePictureH; }},
        {"InsidePictureF", "1", [](auto &s) { return s.InsidePictureF; }},
        {"MultilineCF", "1", [](auto &s) { return s.MultilineCF; }},
        {"AlignCF", "2", [](auto &s) { return s.AlignCF == acCenter; }},
        {"TextPF1", "pf1", [](auto &s) { return s.TextPF1 == QLatin1String("pf1"); }},
        {"TextPF2", "pf2 ", [](auto &s) { return s.TextPF2 == QLatin1String("pf2 "); }},
        {"TextPF3", "Café €", [](auto &s) { return s.TextPF3 == QStringLiteral("Café €"); }},
    };
    // A reference to the static table, valid for the rest of the program.
    return cases;
}

// Each test gets a temporary folder of its own, which is removed with the fixture.
class LayoutRecordTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, so dir must stay declared above path: members are built in declaration
    // order.
    QString path = dir.filePath(QStringLiteral("record.dat"));
};

// The key list, the table order and the order in a written section must all agree.
TEST_F(LayoutRecordTest, KeysInRecordOrder)
{
    // Collects the table's keys in row order.
    QStringList expected;
    for (const FieldCase &c : fieldCases())
        expected << QString::fromUtf8(c.key);
    EXPECT_EQ(LayoutRecordKeys(), expected);

    // The file holds the entries in that order.
    TDataFile f(path);
    // Stays in the default grid mode, where CounterClockwise is written only with best fit on (see
    // TurnDirectionIsStoredWhileItIsInForce). Without this line the stored list would be one key
    // short.
    TLayoutSettings s;
    s.RotateBestFit = true;
    WriteLayoutRecord(f, QStringLiteral("P"), s);
    QStringList stored;
    // Fills stored with the value names of section P in their file order.
    f.GetValueNames(QStringLiteral("P"), stored);
    EXPECT_EQ(stored, expected);
}

// For each key: set it from text, store the record, read it back, and compare field, whole record
// and text form.
TEST_F(LayoutRecordTest, EveryFieldRoundTrips)
{
    TDataFile f(path);
    for (const FieldCase &c : fieldCases()) {
        SCOPED_TRACE(c.key);
        TLayoutSettings s;
        // The turn direction is only stored while it is in force.
        s.RotateBestFit = true;
        QString error;
        // A refused text returns false and fills error, which is shown in the failure message.
        ASSERT_TRUE(SetLayoutValueFromText(s, QString::fromUtf8(c.key), QString::fromUtf8(c.text), &error))
            << error.toStdString();
        // Checked before any file work, so a failure here points at the text parsing and not the
        // storage.
        ASSERT_TRUE(c.holds(s)) << "the key sets another field";
        {
            // Delete and write happen inside one update. The section is dropped first, so the read
            // sees only what this write produced and nothing left from earlier rows.
            TDataFileUpdate update(f);
            f.DeleteSection(QStringLiteral("P"));
            WriteLayoutRecord(f, QStringLiteral("P"), s);
            update.Commit();
        }
        TLayoutSettings back;
        // Set like s, so that back == s compares only what went through the file.
        back.RotateBestFit = true;
        // Reads the section as "p" although it was written as "P", so the section name must be
        // matched regardless of case.
        ReadLayoutRecord(f, QStringLiteral("p"), back);
        EXPECT_TRUE(c.holds(back));
        // Whole-record equality also catches a key whose write or read spills into another field.
        EXPECT_TRUE(back == s);
        // The text form must survive too, so values that compare equal cannot print differently.
        EXPECT_EQ(LayoutValueAsText(back, QString::fromUtf8(c.key)),
                  LayoutValueAsText(s, QString::fromUtf8(c.key)));
    }
}

// Only Columns is in the file. Every other field must come back at its factory value and not keep
// what s held before the read.
TEST_F(LayoutRecordTest, MissingEntriesGiveTheFactoryLayout)
{
    TDataFile f(path);
    f.WriteInteger(QStringLiteral("P"), QStringLiteral("Columns"), 4);
    TLayoutSettings s;
    // Rows, TextPF1 and a PH font style are changed first, so the read must overwrite them and not
    // just fill gaps.
    s.Rows = 9;
    s.TextPF1 = QStringLiteral("left over");
    s.FontPH.Style = fsBold;
    ReadLayoutRecord(f, QStringLiteral("P"), s);
    TLayoutSettings expected;
    expected.Columns = 4;
    // Only Columns differs from a fresh TLayoutSettings.
    EXPECT_TRUE(s == expected);
    // The factory layout as users know it.
    EXPECT_EQ(s.PageMode, pmColumnsRows);
    EXPECT_EQ(s.Rows, 3);
    EXPECT_EQ(s.PictureBorder, 1);
    EXPECT_EQ(s.Spacing, 10.0);
    EXPECT_EQ(s.FontPH, (TFontRecord{QStringLiteral("Arial Black"), 24, 0x0000FF, 0}));
    EXPECT_EQ(s.TextPH2, QStringLiteral("Sheetcrafter"));
    EXPECT_EQ(s.TextCF3, QStringLiteral("\\F"));
    EXPECT_TRUE(s.TextPF1.isEmpty());
}

// A mode passed to ReadLayoutRecord replaces the stored one. Without it the stored mode is read.
TEST_F(LayoutRecordTest, PreselectedModeWinsOverTheStoredOne)
{
    TDataFile f(path);
    TLayoutSettings stored;
    stored.PageMode = pmDimension;
    WriteLayoutRecord(f, QStringLiteral("P"), stored);
    TLayoutSettings s;
    ReadLayoutRecord(f, QStringLiteral("P"), s, pmFullsize);
    EXPECT_EQ(s.PageMode, pmFullsize);
    // Reading again without the preselected mode gives pmDimension, so the override changed
    // neither the file nor the next read.
    ReadLayoutRecord(f, QStringLiteral("P"), s);
    EXPECT_EQ(s.PageMode, pmDimension);
}

// A second write with CounterClockwise false must replace the earlier true only when the mode or
// best fit puts the turn direction in force.
TEST_F(LayoutRecordTest, TurnDirectionIsStoredWhileItIsInForce)
{
    struct Case {
        const char *name;
        TPageMode mode;
        bool rotateBestFit;
        // true means the second write skipped the key and the first write's value stayed in the
        // file.
        bool expectedAfterRead;  // stored earlier: true; stored now: false
    };
    const Case cases[] = {
        {"grid, best fit off: earlier value kept", pmColumnsRows, false, true},
        {"grid, best fit on: written", pmColumnsRows, true, false},
        {"simple page always turns: written", pmFullsize, false, false},
        {"fixed size always turns: written", pmDimension, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty file, so the first write alone supplies the earlier
        // value.
        QFile::remove(path);
        TDataFile f(path);
        // The first write runs in grid mode with best fit on, so CounterClockwise true is surely
        // stored.
        TLayoutSettings s;
        s.RotateBestFit = true;
        s.CounterClockwise = true;
        WriteLayoutRecord(f, QStringLiteral("P"), s);
        s.PageMode = c.mode;
        s.RotateBestFit = c.rotateBestFit;
        s.CounterClockwise = false;
        // In grid mode with best fit off, this write leaves the stored true alone. Full size and
        // fixed size always write it.
        WriteLayoutRecord(f, QStringLiteral("P"), s);
        TLayoutSettings back;
        ReadLayoutRecord(f, QStringLiteral("P"), back);
        EXPECT_EQ(back.CounterClockwise, c.expectedAfterRead);
    }
}

// Values a user could not have entered, written straight into the file, must come back in range.
// Out-of-range values are not always clamped: Rows 100000 gives 15 and Spacing -3 gives 0, but
// PictureBorder 5 gives 0 and Spacing NaN gives 10. PageMode 7 and -1 both give 1.
TEST_F(LayoutRecordTest, DamagedValuesAreBroughtIntoRange)
{
    struct Case {
        const char *key;
        // Picks WriteInteger or WriteDouble below, so each value is stored with the type that key
        // uses.
        std::variant<qint32, double> stored;
        const char *expected;  // LayoutValueAsText after reading
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"PageMode", 7, "1"},
        {"PageMode", -1, "1"},
        {"Columns", 0, "1"},
        {"Rows", 100000, "15"},
        {"PictureBorder", 5, "0"},
        {"PictureBorder", 1, "1"},
        {"Spacing", nan, "10"},
        {"Spacing", -3.0, "0"},
        {"MarginL", 1e300, "99"},
        {"DimWidth", std::numeric_limits<double>::infinity(), "6"},
        {"DimHeight", 1e9, "100"},
        {"BackgroundOpacity", 0, "10"},
        {"LogoPosition", 6, "5"},
        {"LogoHeight", 80.0, "25"},
        {"FontSizePH", 0, "1"},
        {"FontSizeCF", 0x7FFFFFFF, "500"},
        {"AlignCF", 3, "0"},
        {"SpacingUnit", 3, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QFile::remove(path);
        TDataFile f(path);
        const QString key = QString::fromUtf8(c.key);
        // Writes just this one entry. Every other field falls back to its factory value.
        if (std::holds_alternative<qint32>(c.stored))
            f.WriteInteger(QStringLiteral("P"), key, std::get<qint32>(c.stored));
        else
            f.WriteDouble(QStringLiteral("P"), key, std::get<double>(c.stored));
        TLayoutSettings s;
        ReadLayoutRecord(f, QStringLiteral("P"), s);
        // Checked through the text form, so one table covers integer, floating and enumerated
        // fields.
        EXPECT_EQ(LayoutValueAsText(s, key), QString::fromUtf8(c.expected));
    }

    // A file that is not a data file leaves the settings as they were.
    {
        // 200 bytes of 'x' are not a data file, so the next read must be refused.
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        raw.write(QByteArray(200, 'x'));
    }
    auto f = TDataFile::OpenWithKeyDetection(path);
    TLayoutSettings s;
    s.Columns = 7;
    // The format error must come out of the read, not the open.
    EXPECT_THROW(ReadLayoutRecord(*f, QStringLiteral("P"), s), EDataFileFormatError);
    // Columns is still 7, so the read failed before it assigned any field.
    EXPECT_EQ(s.Columns, 7);
}

// Each refused text must leave the settings unchanged and produce an error that names the key and,
// where one exists, the allowed range or forms.
TEST(LayoutValueText, RefusedValuesNameTheKeyAndRange)
{
    struct Case {
        const char *key;
        const char *text;
        // Pieces that must each appear in the error text.
        std::vector<const char *> inMessage;
    };
    // The misspelt "Colums" must be named together with the real key "Columns". Columns 16 breaks
    // the 1 to 15 range, and DimWidth 0 breaks "above 0".
    const Case cases[] = {
        {"Colums", "3", {"Colums", "Columns"}},
        {"Columns", "16", {"Columns", "1", "15"}},
        {"Columns", "2.5", {"Columns"}},
        {"Rows", "", {"Rows"}},
        {"PageMode", "3", {"PageMode", "0", "2"}},
        {"DropShadow", "yes", {"DropShadow", "true", "false"}},
        {"Spacing", "50.1", {"Spacing", "50"}},
        {"Spacing", "nan", {"Spacing"}},
        {"DimWidth", "0", {"DimWidth", "above 0"}},
        {"BackgroundOpacity", "9", {"BackgroundOpacity", "10", "100"}},
        {"FontColorPH", "0x1000000", {"FontColorPH", "0xFFFFFF"}},
        {"FontSizePH", "-4", {"FontSizePH"}},
        {"FontNameCF", " ", {"FontNameCF", "font"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        TLayoutSettings s;
        QString error;
        EXPECT_FALSE(SetLayoutValueFromText(s, QString::fromUtf8(c.key), QString::fromUtf8(c.text), &error));
        // A refused value must not be partly applied.
        EXPECT_TRUE(s == TLayoutSettings());
        for (const char *part : c.inMessage)
            EXPECT_TRUE(error.contains(QString::fromUtf8(part))) << error.toStdString();
    }

    // Keys are found without regard to case, booleans in their four forms.
    TLayoutSettings s;
    // The key is given in lower case and the number with spaces around it. A null error pointer is
    // accepted.
    EXPECT_TRUE(SetLayoutValueFromText(s, QStringLiteral("columns"), QStringLiteral(" 4 "), nullptr));
    EXPECT_EQ(s.Columns, 4);
    // DropShadow is reset before each form, so every form has to switch it on by itself.
    for (const char *on : {"1", "true", "TRUE"}) {
        s.DropShadow = false;
        EXPECT_TRUE(SetLayoutValueFromText(s, QStringLiteral("DropShadow"), QString::fromUtf8(on), nullptr));
        EXPECT_TRUE(s.DropShadow) << on;
    }
}

}  // namespace
