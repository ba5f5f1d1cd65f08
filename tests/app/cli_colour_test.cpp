// Colour management on the command line: an Adobe RGB photo exported to PDF
// and PNG comes out in sRGB and the files say so; --no-color-management
// keeps the stored colours.
#include "app/clirun.h"
#include "common/testutil.h"
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

// Works out the expected managed colour without going through the program: the given ICC profile
// is turned into an lcms transform to lcms's built-in sRGB profile, using perceptual intent and
// black-point compensation, and one 8-bit pixel is run through it. The transform and both profiles
// are released before the result is returned.
QColor throughLcms(const QByteArray &icc, QColor stored)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION);
    // The bytes go in red, green, blue order because both sides of the transform are declared as
    // TYPE_RGB_8.
    const uchar px[3] = {uchar(stored.red()), uchar(stored.green()), uchar(stored.blue())};
    uchar rgb[3] = {};
    cmsDoTransform(t, px, rgb, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Each channel is compared on its own. For example, (200,30,40) and (202,28,43) are near at
// tolerance 3 but not at 2, because blue differs by 3.
bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

class CliColour : public ::testing::Test {
protected:
    // Every test in the fixture reads this one 300x200 solid photo. It is tagged Adobe RGB and
    // saved as JPEG at quality 95, so the stored colour comes back only approximately. An ASSERT
    // that fails here skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(in.isValid() && out.isValid());
        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(QColor(200, 30, 40));
        photo.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        picture = QDir(in.path()).filePath("adobe.jpg");
        ASSERT_TRUE(photo.save(picture, "jpg", 95));
    }
    // The picture is always appended last, after every option. DISPLAY is removed, so these runs
    // must work headless.
    clirun::TResult Run(QStringList args)
    {
        return clirun::Run(args << picture, clirun::EnvironmentWithout({"DISPLAY"}));
    }
    QString Out(const QString &name) const { return QDir(out.path()).filePath(name); }

    QTemporaryDir in, out;
    QString picture;
};

TEST_F(CliColour, ImageExportTurnsAdobeRgbIntoSrgbUnlessSwitchedOff)
{
    // With a 300x300 page image, pixel (150,150) is the page centre. The colour checks below
    // assume the picture covers it.
    const QStringList page = {"--set", "PageMode=0", "--image-size", "300x300"};
    auto r = Run(QStringList{"--quiet", "--export", Out("managed.png")} + page);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = Run(QStringList{"--quiet", "--no-color-management", "--export", Out("stored.png")} + page);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage managed(Out("managed.png")), stored(Out("stored.png"));
    ASSERT_FALSE(managed.isNull());
    ASSERT_FALSE(stored.isNull());
    const QColor s = stored.pixelColor(150, 150), m = managed.pixelColor(150, 150);
    // Without colour management, the stored colour survives within 3. That margin absorbs the JPEG
    // round trip.
    EXPECT_TRUE(near(s, QColor(200, 30, 40), 3)) << s.name().toStdString();
    // The expectation is derived from the stored pixel actually read back, not from the fill
    // colour. That way the JPEG error is not counted twice.
    const QColor want = throughLcms(QColorSpace(QColorSpace::AdobeRgb).iccProfile(), s);
    EXPECT_TRUE(near(m, want, 3)) << m.name().toStdString() << " expected " << want.name().toStdString();
    // This guards against both runs writing the same colours. Conversion must move at least one
    // channel by more than 6.
    EXPECT_FALSE(near(m, s, 6));

    // The PNG declares sRGB.
    QFile f(Out("managed.png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(4096);
    // If the tag is missing from the first 4096 bytes, indexOf gives -1 and the next check fails.
    // An IDAT beyond that range also gives -1 and makes this check fail.
    EXPECT_LT(head.indexOf("sRGB"), head.indexOf("IDAT"));
    EXPECT_GT(head.indexOf("sRGB"), 0);
}

TEST_F(CliColour, PdfPicturesCarrySrgbAndTheDocumentAnSrgbOutputIntent)
{
    // No page options are given, so the default layout produces the PDF.
    const auto r = Run({"--quiet", "--export", Out("sheet.pdf")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile f(Out("sheet.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // These are plain byte searches on the PDF as written. They check for a document output intent
    // and ICC-based colour, and that no picture is declared as plain DeviceRGB.
    EXPECT_TRUE(pdf.contains("/OutputIntents"));
    EXPECT_TRUE(pdf.contains("/DestOutputProfile"));
    EXPECT_TRUE(pdf.contains("/ICCBased"));
    EXPECT_FALSE(pdf.contains("/ColorSpace /DeviceRGB"));
    // The per-image check runs only where pdfimages exists; otherwise it is skipped without
    // failing. The first two lines of its listing are headers. Shorter rows, such as the trailing
    // empty one, are ignored.
    if (testutil::haveTool("pdfimages")) {
        QString list;
        testutil::runTool("pdfimages", {"-list", Out("sheet.pdf")}, &list);
        const QStringList rows = list.split('\n').mid(2);
        int images = 0;
        for (const QString &row : rows) {
            const QStringList cols = row.simplified().split(' ');
            if (cols.size() < 14)
                continue;
            ++images;
            EXPECT_EQ(cols[5], QStringLiteral("icc")) << row.toStdString();
        }
        // The run was given exactly one photo, so exactly one image row must appear.
        EXPECT_EQ(images, 1);
    }
}

TEST_F(CliColour, SwitchTakesNoValue)
{
    // An attached value on a switch is a usage error, so the exit code is 2.
    const auto r = Run({"--no-color-management=1", "--export", Out("x.pdf")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("takes no value")) << r.err.toStdString();
}

}  // namespace
