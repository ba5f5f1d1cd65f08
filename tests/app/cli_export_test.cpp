// The headless command line, run as the built program.
#include "app/clirun.h"
#include "common/testutil.h"
#include "engine/appstate.h"
#include "storage/presets.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/types.h>
#endif
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using TRun = clirun::TResult;

// Only DISPLAY is removed here, so the export must work without an X display. A non-empty dataHome
// redirects XDG_DATA_HOME, where presets are looked up.
TRun RunCli(const QStringList &args, const QString &dataHome = QString())
{
    QProcessEnvironment env = clirun::EnvironmentWithout({"DISPLAY"});  // must not need one
    if (!dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    return clirun::Run(args, env);
}

// Returns the tool's captured standard output. The tool's exit code is not checked here.
QString Tool(const QString &program, const QStringList &args)
{
    QString out;
    testutil::runTool(program, args, &out);
    return out;
}

// All four tools are required. If any one is missing, every CliExport test is skipped from SetUp.
bool HaveTools()
{
    for (const char *t : {"pdfinfo", "pdftotext", "pdfimages", "identify"})
        if (!testutil::haveTool(QLatin1String(t)))
            return false;
    return true;
}

// Pictures named after their colours, each a different size, in a folder.
class CliExport : public ::testing::Test {
protected:
    // GTEST_SKIP in SetUp skips the test body. The ASSERT here does not run when the tools are
    // missing.
    void SetUp() override
    {
        if (!HaveTools())
            GTEST_SKIP() << "poppler-utils or imagemagick missing";
        ASSERT_TRUE(m_in.isValid() && m_out.isValid());
    }
    // Writes n JPEGs named photo00.jpg, photo01.jpg and so on. Hue steps by 37 degrees and width
    // by 10 pixels: i = 3 gives hue 111 and a 430x300 picture. EXPECT rather than ASSERT lets a
    // failed write still return its empty entry.
    QStringList Pictures(int n)
    {
        QStringList files;
        for (int i = 0; i < n; ++i) {
            const QColor c = QColor::fromHsv((i * 37) % 360, 200, 220);
            const QString f = testutil::writeSolidPicture(
                m_in.path(), QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                400 + 10 * i, 300, c, "jpg");
            EXPECT_FALSE(f.isEmpty());
            files << f;
        }
        return files;
    }
    QString Out(const QString &name) const { return QDir(m_out.path()).filePath(name); }
    // Hidden files are listed too, so a leftover temporary file makes the output-folder checks
    // fail.
    QStringList OutFiles() const { return QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_in, m_out;
};

TEST_F(CliExport, ContactSheetPdfHasCaptionsAndJpegPicturesAtPrintedSize)
{
    // Twenty pictures fill a 4x5 grid exactly, which is why one page is expected.
    Pictures(20);
    const TRun r = RunCli({"--export", Out("sheet.pdf"), "--dpi", "300", "--set", "Columns=4",
                           "--set", "Rows=5", m_in.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The summary goes to standard output and uses the arrow U+2192 before the output path.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("20 pictures on 1 page \u2192 %1").arg(Out("sheet.pdf")));
    EXPECT_EQ(OutFiles(), QStringList({"sheet.pdf"}));

    const QString info = Tool("pdfinfo", {Out("sheet.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts"))) << info.toStdString();

    const QString text = Tool("pdftotext", {Out("sheet.pdf"), "-"});
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')))) << i;

    // Every picture embedded once, as JPEG, at 300 pixels per inch.
    const QStringList rows = Tool("pdfimages", {"-list", Out("sheet.pdf")}).split('\n').mid(2);
    int images = 0;
    for (const QString &row : rows) {
        const QStringList f = row.simplified().split(' ');
        if (f.size() < 14)
            continue;
        ++images;
        EXPECT_EQ(f[8], QStringLiteral("jpeg")) << row.toStdString();
        EXPECT_NEAR(f[12].toDouble(), 300, 2) << row.toStdString();
        EXPECT_NEAR(f[13].toDouble(), 300, 2) << row.toStdString();
    }
    EXPECT_EQ(images, 20);

    // Stored at quality 75, not at the PDF writer's own quality.
    ASSERT_EQ(testutil::runTool("pdfimages", {"-j", "-f", "1", "-l", "1", Out("sheet.pdf"), Out("x")}), 0);
    const QString quality = Tool("identify", {"-format", "%Q\\n", Out("x-000.jpg")});
    EXPECT_EQ(quality.trimmed(), QStringLiteral("75"));
}

TEST_F(CliExport, PdfPageSizes)
{
    const QStringList pic = Pictures(1);
    struct Case {
        QStringList args;
        const char *points;  // as pdfinfo prints them
    };
    // Sizes in points at 72 per inch: 4x6in is 288 x 432, and 10x15cm is 10/2.54*72 = 283.465 by
    // 15/2.54*72 = 425.197. 6x4in and Landscape=1 give the width and height swapped.
    const Case cases[] = {
        {{}, "595 x 842"},
        {{"--page-size", "letter"}, "612 x 792"},
        {{"--page-size", "A3", "--set", "Landscape=1"}, "1190 x 842"},
        {{"--page-size", "4x6in"}, "288 x 432"},
        {{"--page-size", "6x4in"}, "432 x 288"},
        {{"--page-size", "10x15cm"}, "283.465 x 425.197"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TRun r = RunCli(QStringList{"--quiet", "--export", Out("p.pdf"), "--set", "PageMode=0"} +
                              c.args + pic);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        const QString info = Tool("pdfinfo", {Out("p.pdf")});
        // The run of spaces matches how pdfinfo aligns its values, so the size must match exactly.
        EXPECT_TRUE(info.contains(QStringLiteral("Page size:       %1 pts").arg(c.points)))
            << info.toStdString();
    }
}

TEST_F(CliExport, ImageFormatsReadBackWithSizeAndResolution)
{
    const QStringList pic = Pictures(1);
    struct Case {
        const char *ext;
        const char *magick;   // format identify reports
        bool resolution;      // the file keeps the 150 dpi
    };
    // When resolution is false, the dpi read back is not checked for that format. Only the format
    // name and pixel size are checked.
    const Case cases[] = {
        {"jpg", "JPEG", true}, {"png", "PNG", true},  {"tif", "TIFF", true}, {"bmp", "BMP3", true},
        {"gif", "GIF", false}, {"pcx", "PCX", true},  {"dcx", "DCX", true},  {"tga", "TGA", false},
        {"ppm", "PPM", false}, {"pxm", "PPM", false}, {"pgm", "PGM", false}, {"pbm", "PBM", false},
        {"jp2", "JP2", false}, {"j2k", "J2K", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ext);
        const QString out = Out(QStringLiteral("page.%1").arg(c.ext));
        const TRun r = RunCli({"--quiet", "--export", out, "--image-size", "640x480", "--image-dpi",
                               "150", "--set", "PageMode=0", pic[0]});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Only the first output line is parsed, into format, width, height and horizontal
        // resolution in pixels per inch.
        const QStringList f = Tool("identify", {"-units", "PixelsPerInch", "-format", "%m %w %h %x\\n", out})
                                  .split('\n')
                                  .value(0)
                                  .split(' ');
        ASSERT_EQ(f.size(), 4);
        EXPECT_EQ(f[0], QLatin1String(c.magick));
        // The image follows the orientation its size gives: landscape here.
        EXPECT_EQ(f[1], QStringLiteral("640"));
        EXPECT_EQ(f[2], QStringLiteral("480"));
        if (c.resolution) {
            EXPECT_NEAR(f[3].toDouble(), 150, 0.5);
        }
        // Each output is removed so that the final check finds an empty folder.
        QFile::remove(out);
    }
    EXPECT_TRUE(OutFiles().isEmpty());
}

TEST_F(CliExport, SeveralPagesAreNumberedAndPaperColourFillsTheMargins)
{
    Pictures(12);
    // PageMode=0 puts one picture on each page, so 12 pictures make 12 pages. The default page
    // image comes out 768x1024. Pixel (2,500) lies in the 10-unit left margin, which must show the
    // paper colour 336699.
    TRun r = RunCli({"--export", Out("page.png"), "--set", "PageMode=0", "--set", "MarginL=10",
                     "--paper-color", "336699", m_in.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList expected;
    // Page numbers are padded to two digits: page-01.png to page-12.png.
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("page-%1.png").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(OutFiles(), expected);
    EXPECT_TRUE(r.out.contains(QStringLiteral("12 pictures on 12 pages"))) << r.out.toStdString();
    const QImage first(Out("page-01.png"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(768, 1024));
    EXPECT_EQ(first.pixelColor(2, 500), QColor(0x33, 0x66, 0x99));

    for (const QString &f : OutFiles())
        QFile::remove(Out(f));
    // A range writes only the pages asked for, and they keep their own numbers.
    r = RunCli({"--export", Out("page.png"), "--set", "PageMode=0", "--pages", "2-3", m_in.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(OutFiles(), QStringList({"page-02.png", "page-03.png"}));

    for (const QString &f : OutFiles())
        QFile::remove(Out(f));
    // A single page is written under the given name, without a number.
    r = RunCli({"--export", Out("one.png"), "--set", "PageMode=0", "--pages", "5", m_in.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(OutFiles(), QStringList({"one.png"}));
}

TEST_F(CliExport, ExitCodesAndMessages)
{
    const QString pic = Pictures(1).value(0);
    const QString pdf = Out("x.pdf");
    struct Case {
        const char *name;
        QStringList args;
        int exitCode;
        const char *message;  // expected in stderr
    };
    // Exit code 2 is for usage errors found while reading the arguments. Exit code 1 is for
    // failures after that: a layout that does not fit, an unwritable folder, a missing project, or
    // a GIF too wide.
    const Case cases[] = {
        {"unknown option", {"--export", pdf, "--colour", pic}, 2, "unknown option --colour"},
        {"no output", {"--export"}, 2, "--export needs a value"},
        {"output type", {"--export", Out("x.doc"), pic}, 2, "must end in .pdf"},
        {"pdf dpi", {"--export", pdf, "--dpi", "100", pic}, 2, "--dpi: 100"},
        {"dpi not a number", {"--export", pdf, "--dpi", "high", pic}, 2, "not a whole number"},
        {"image dpi", {"--export", Out("x.png"), "--image-dpi", "1201", pic}, 2, "50 to 1200"},
        {"image size", {"--export", Out("x.png"), "--image-size", "99x500", pic}, 2, "100 to 99999"},
        {"page size", {"--export", pdf, "--page-size", "A9", pic}, 2, "--page-size"},
        {"paper colour", {"--export", Out("x.png"), "--paper-color", "blue", pic}, 2, "RRGGBB"},
        {"pages", {"--export", pdf, "--pages", "3-1", pic}, 2, "--pages"},
        {"pages beyond", {"--export", pdf, "--pages", "4", pic}, 2, "the layout has 1 page"},
        {"set syntax", {"--export", pdf, "--set", "Columns", pic}, 2, "KEY=VALUE"},
        {"set key", {"--export", pdf, "--set", "Colums=3", pic}, 2, "Colums"},
        {"set range", {"--export", pdf, "--set", "Columns=16", pic}, 2, "1 to 15"},
        {"missing input", {"--export", pdf, Out("nothere.jpg")}, 2, "nothere.jpg"},
        {"no pictures", {"--export", pdf}, 1, "No pictures files marked."},
        {"size", {"--export", pdf, "--set", "PageMode=2", "--set", "DimWidth=20", "--set", "DimHeight=20", pic},
         1, "Cell size exceeds page dimensions"},
        {"spacing", {"--export", pdf, "--set", "Columns=15", "--set", "Rows=15", "--set", "Spacing=20", pic},
         1, "Spacing exceeds cell dimensions"},
        {"margins", {"--export", pdf, "--set", "MarginL=48", "--set", "MarginR=48", pic}, 1,
         "Margins exceed page dimensions"},
        {"missing folder", {"--export", Out("none/x.pdf"), pic}, 1, "No such file or directory"},
        {"project name", {"--save-project", Out("x.txt"), pic}, 2, "must end in .kvl"},
        {"missing project", {"--export", pdf, "--project", Out("none.kvl")}, 1, "none.kvl"},
        {"image too wide for GIF", {"--export", Out("x.gif"), "--image-size", "17000x200", "--set", "PageMode=0", pic}, 1, "GIF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TRun r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // The hint line must appear exactly for the exit-2 cases.
        EXPECT_EQ(r.err.contains(QLatin1String("Try 'sheetcrafter --help'.")), c.exitCode == 2) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QLatin1String("Usage:")));
        EXPECT_TRUE(r.out.isEmpty());
        // No failing case may leave any file, hidden or not, in the output folder.
        EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(' ').toStdString();
    }
}

TEST_F(CliExport, UnreadablePictureIsNamedAndTheRestExported)
{
    const QString good = Pictures(1).value(0);
    const QString bad = QDir(m_in.path()).filePath("broken.jpg");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These few bytes cannot be decoded as a picture, yet the file is still a valid input
    // argument.
    f.write("\xFF\xD8\xFF garbage");
    f.close();
    const TRun r = RunCli({"--export", Out("x.pdf"), bad, good});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("warning: %1").arg(bad))) << r.err.toStdString();
    // The summary counts both inputs, including the one that could not be read.
    EXPECT_TRUE(r.out.contains(QStringLiteral("2 pictures on 1 page")));
    EXPECT_EQ(OutFiles(), QStringList({"x.pdf"}));
}

// Ctrl-C in the middle of a long export stops it at the next page and
// leaves nothing behind, not even a hidden part file.
TEST_F(CliExport, InterruptLeavesNothingBehind)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "no interrupt signal to send";
#else
    // Large page images take a while each to encode.
    QStringList args = {"--export", Out("long.png"), "--image-size", "3000x4000",
                        "--set", "PageMode=0"};
    args << Pictures(20);
    QProcess p;
    p.start(QStringLiteral(SC_BINARY_DIR "/sheetcrafter"), args);
    ASSERT_TRUE(p.waitForStarted(10000));
    // If the export is already finished after one second, the test cannot interrupt it and skips
    // instead of failing.
    if (p.waitForFinished(1000))
        GTEST_SKIP() << "the export finished before it could be interrupted";
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(120000));
    // A normal exit with code 1 shows the program handled SIGINT itself rather than being killed
    // by it.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("interrupted")));
    // The empty list means no output and no hidden part file remained.
    EXPECT_EQ(OutFiles(), QStringList());
#endif
}

// A preset is read from the user's preset file, --set applies after it, and
// the export writes nothing there.
TEST_F(CliExport, PresetThenSet)
{
    const QStringList pics = Pictures(3);
    QTemporaryDir home;
    // Presets live at Orvelan/Sheetcrafter/presets.dat under the data home passed to each run.
    const QString folder = home.filePath("Orvelan/Sheetcrafter");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        TAppState app;
        app.presetFileName = folder + "/presets.dat";
        app.settings.PageMode = pmFullsize;
        StorePreset(app, "One per page");
    }
    // The preset file's bytes are kept so the end of the test can show that the exports wrote
    // nothing to it.
    const QByteArray stored = [&] {
        QFile f(folder + "/presets.dat");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(stored.isEmpty());

    struct Case {
        QStringList args;
        int exitCode;
        const char *pages;  // pdfinfo's page count, or the message expected
    };
    // Preset names match regardless of case. The preset alone gives 3 pages for 3 pictures, and
    // --set PageMode=1 overrides it to give 1. An unknown name exits 2, and its message must
    // contain the existing preset's name.
    const Case cases[] = {
        {{"--preset", "one PER page"}, 0, "3"},
        {{"--preset", "One per page", "--set", "PageMode=1"}, 0, "1"},
        {{"--preset", "Two per page"}, 2, "One per page"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TRun r = RunCli(QStringList{"--quiet", "--export", Out("p.pdf")} + c.args + pics, home.path());
        ASSERT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.err.contains(QLatin1String(c.pages))) << r.err.toStdString();
            continue;
        }
        EXPECT_TRUE(Tool("pdfinfo", {Out("p.pdf")})
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(c.pages))));
    }
    QFile f(folder + "/presets.dat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), stored);
    // Only presets.dat may exist, with no temporary or backup copy beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"presets.dat"}));
}

// A layout saved as a project exports again with its pictures and settings;
// pictures given beside --project are not added.
TEST_F(CliExport, ProjectRoundTrip)
{
    const QStringList pics = Pictures(3);
    const QString kvl = Out("album.kvl");
    // The caption text \F must come out as the picture's file name, as the pdftotext check below
    // shows with "caption photo02.jpg".
    TRun r = RunCli(QStringList{"--save-project", kvl, "--set", "Columns=1", "--set", "Rows=1",
                                 "--set", "TextCF3=caption \\F"} + pics);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(OutFiles(), QStringList({"album.kvl"}));

    // Pictures(5) rewrites photo00 to photo02 with the same content and adds two more. The last of
    // them is given beside --project, is reported as ignored, and is not exported.
    r = RunCli({"--export", Out("album.pdf"), "--project", kvl, Pictures(5).last()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("ignored")) << r.err.toStdString();
    // Columns=1 and Rows=1 from the project give one page per picture.
    EXPECT_TRUE(r.out.startsWith("3 pictures on 3 pages")) << r.out.toStdString();
    const QString text = Tool("pdftotext", {Out("album.pdf"), "-"});
    EXPECT_TRUE(text.contains("caption photo02.jpg")) << text.toStdString();

    // Export and save in one run: the project holds what was exported.
    r = RunCli({"--quiet", "--export", Out("two.pdf"), "--project", kvl, "--set", "Rows=3",
                "--save-project", Out("two.kvl")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = RunCli({"--export", Out("again.pdf"), "--project", Out("two.kvl")});
    EXPECT_TRUE(r.out.startsWith("3 pictures on 1 page")) << r.out.toStdString();
}

// This is a plain TEST outside the fixture, so it runs even when the PDF and image tools are
// missing.
TEST(CliHelp, ListsEveryOption)
{
    const TRun r = RunCli({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    for (const char *opt : {"--export", "--set", "--page-size", "--dpi", "--image-size", "--image-dpi",
                            "--paper-color", "--pages", "--preset", "--project", "--save-project", "--quiet",
                            "--version"})
        EXPECT_TRUE(r.out.contains(QLatin1String(opt))) << opt;
    // Page files are named as the export names them.
    EXPECT_TRUE(r.out.contains(QLatin1String("NAME-01.EXT, NAME-02.EXT"))) << r.out.toStdString();
    EXPECT_TRUE(RunCli({"--version"}).out.startsWith(QLatin1String("Sheetcrafter ")));
}

}  // namespace
