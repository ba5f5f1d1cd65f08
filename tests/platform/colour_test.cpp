// Colour management: pictures carrying a profile decode to the sRGB values
// lcms2 computes for them, CMYK through its profile or the standard one,
// and everything decodes as stored with the switch off.
#include "output/imagewriter.h"
#include "platform/colour.h"
#include "platform/picturedecode.h"
#include "platform/thumbstore.h"
#include <QColorSpace>
#include <QFile>
#include <QtEndian>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <cstring>
#include <jpeglib.h>
#include <libheif/heif.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>

namespace {

// ---------------------------------------------------------------------------
// Profiles, made with lcms2

QByteArray save(cmsHPROFILE p)
{
    // Checks that picture decoding converts embedded colour descriptions to sRGB. Profiles are
    // built with lcms2, and fixtures of flat 8 by 8 colour blocks are written as JPEG, PNG, TIFF,
    // WebP, JPEG 2000 and HEIF. Each fixture is decoded through LoadPictureBitmap with
    // colour::SetEnabled off and on. Expected colours come from lcms2 applied to the pixels of the
    // unmanaged decode, so compression loss affects both sides alike. Further tests cover damaged
    // profiles, sRGB needing no transform, transform reuse, thumbnail staleness, and colour::Apply
    // against lcms2 across the RGB cube.
    cmsUInt32Number size = 0;
    // The first call, with no buffer, only reports the size; the second fills a buffer of that
    // size. The profile is closed here, so callers hand over its ownership.
    cmsSaveProfileToMem(p, nullptr, &size);
    QByteArray out(qsizetype(size), '\0');
    cmsSaveProfileToMem(p, out.data(), &size);
    cmsCloseProfile(p);
    return out;
}

// Builds a matrix-and-curves RGB profile from a white point, primaries given as x,y pairs for red,
// green and blue, and one tone curve shared by all three channels. It takes ownership of `curve`
// and frees it after the profile is saved.
QByteArray rgbProfile(double wx, double wy, const double prim[6], cmsToneCurve *curve)
{
    const cmsCIExyY white{wx, wy, 1.0};
    const cmsCIExyYTRIPLE p{{prim[0], prim[1], 1.0}, {prim[2], prim[3], 1.0}, {prim[4], prim[5], 1.0}};
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const QByteArray icc = save(cmsCreateRGBProfile(&white, &p, curves));
    cmsFreeToneCurve(curve);
    return icc;
}

QByteArray adobeRgb()
{
    const double prim[6] = {0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
    return rgbProfile(0.3127, 0.3290, prim, cmsBuildGamma(nullptr, 563.0 / 256.0));
}

QByteArray displayP3()
{
    const double prim[6] = {0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
    const double srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    return rgbProfile(0.3127, 0.3290, prim, cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

QByteArray proPhoto()
{
    const double prim[6] = {0.7347, 0.2653, 0.1596, 0.8404, 0.0366, 0.0001};
    return rgbProfile(0.3457, 0.3585, prim, cmsBuildGamma(nullptr, 1.8));
}

// A CMYK profile of our own: inks that are not the plain complements of
// red, green and blue, so a decode that ignores the profile shows.
int cmykSampler(const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo)
{
    // Each ink takes away from all three channels, not just from its complement, and black scales
    // the result by 1 - 0.85k. For example, pure cyan (c = 1) gives RGB 0.1, 0.65, 0.9 rather than
    // 0, 1, 1.
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    const double keep = 1.0 - 0.85 * k;
    double rgb[3] = {(1.0 - 0.9 * c - 0.05 * m) * keep, (1.0 - 0.35 * c - 0.8 * m - 0.05 * y) * keep,
                     (1.0 - 0.1 * c - 0.2 * m - 0.85 * y) * keep};
    // The mixes can go below zero. For example, full cyan and magenta give green 1 - 0.35 - 0.8 =
    // -0.15, which is clamped to 0.
    for (double &v : rgb)
        v = std::clamp(v, 0.0, 1.0);
    cmsCIELab lab;
    // `cargo` is the sRGB-to-Lab transform from cmykProfile. The Lab result is stored in the V2
    // 16-bit encoding, and returning 1 lets lcms2 carry on sampling.
    cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &lab, 1);
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
}

QByteArray cmykProfile()
{
    // sRGB to Lab in doubles, handed to cmykSampler as its cargo.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE labP = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, labP, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    // An input-class CMYK profile whose only conversion is an AToB0 table to Lab, with a D50 media
    // white.
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1);  // a plain 16-bit table, no curves needed
    cmsSetDeviceClass(p, cmsSigInputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline *pipe = cmsPipelineAlloc(nullptr, 4, 3);
    // A 9-point grid on each of the 4 inks, 9^4 = 6561 nodes, each filled by cmykSampler with 3
    // Lab outputs.
    cmsStage *clut = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(clut, cmykSampler, toLab, 0);
    cmsPipelineInsertStage(pipe, cmsAT_BEGIN, clut);
    cmsWriteTag(p, cmsSigAToB0Tag, pipe);
    // Once the tag is written, the local pipeline, the transform and the helper profiles are
    // released; save closes `p`.
    cmsPipelineFree(pipe);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(labP);
    cmsCloseProfile(srgb);
    return save(p);
}

QByteArray standardCmyk()
{
    // Looked up among the system's data directories. An empty result means none is installed, and
    // the CMYK test reports that as a failure.
    QFile f(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   QStringLiteral("color/icc/ghostscript/default_cmyk.icc")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What lcms2 makes of one pixel through `icc` to sRGB, the way the
// decoders are meant to convert (perceptual, black-point compensation).
QColor expectedSrgb(const QByteArray &icc, cmsUInt32Number format, const uchar *pixel)
{
    // Perceptual intent with black-point compensation. `format` describes `pixel`, for example
    // TYPE_CMYK_8 for four ink bytes.
    cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(in, format, out, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION);
    uchar rgb[3] = {};
    // When lcms2 cannot build the transform, for example for a profile that does not fit `format`,
    // the result stays black.
    if (t)
        cmsDoTransform(t, pixel, rgb, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// ---------------------------------------------------------------------------
// Fixtures: pictures of flat 8 x 8 blocks, one colour a block, so that
// even JPEG keeps every colour as it was

struct TFixture {
    // A fixture is one row of blocks, 8 pixels high.
    int width = 0, height = 8;
    int components = 3;
    std::vector<uchar> samples;  // rows of `components` samples a pixel
};

// Blocks of the given pixels side by side.
TFixture blocks(std::initializer_list<std::vector<uchar>> pixels)
{
    // Every pixel must have as many samples as the first, which fixes `components`. Each pixel
    // fills one 8-pixel-wide block, so three pixels give a 24 by 8 picture.
    TFixture f;
    f.components = int(pixels.begin()->size());
    f.width = int(pixels.size()) * 8;
    f.samples.resize(size_t(f.width * f.height * f.components));
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // x / 8 picks the block, so columns 0 to 7 come from the first pixel and columns 8 to
            // 15 from the second.
            const std::vector<uchar> &px = *(pixels.begin() + x / 8);
            std::copy(px.begin(), px.end(), f.samples.begin() + (y * f.width + x) * f.components);
        }
    return f;
}

// `ycck`: CMYK stored as YCCK, the way Adobe's programs mostly store it.
bool writeJpeg(const QString &path, const TFixture &f, const QByteArray &icc, bool adobeMarker = true,
               bool ycck = false)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(f.width);
    c.image_height = JDIMENSION(f.height);
    c.input_components = f.components;
    // Four samples are taken as CMYK, one as grey, and anything else as RGB.
    c.in_color_space = f.components == 4 ? JCS_CMYK : f.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    // Quality 100 with 1x1 sampling on every component keeps flat block colours close to what was
    // written.
    jpeg_set_quality(&c, 100, TRUE);
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (ycck)
        jpeg_set_colorspace(&c, JCS_YCCK);
    // jpeg_set_colorspace fills comp_info again with its own defaults, so the sampling factors are
    // set a second time after it.
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    c.write_Adobe_marker = adobeMarker;
    jpeg_start_compress(&c, TRUE);
    // libjpeg takes the profile between jpeg_start_compress and the first scanline.
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&c, reinterpret_cast<const JOCTET *>(icc.constData()), unsigned(icc.size()));
    while (c.next_scanline < c.image_height) {
        // Row `next_scanline` of the packed samples, at width times components bytes a row.
        JSAMPROW row = const_cast<uchar *>(f.samples.data()) + c.next_scanline * f.width * f.components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
    return true;
}

bool writePng(const QString &path, const TFixture &f, const QByteArray &icc)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_benign_errors(png, 1);  // a profile libpng finds wrong is left out, not fatal
    png_init_io(png, out);
    // Only grey or RGB colour types are written, at 8 bits a sample.
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), 8,
                 f.components == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!icc.isEmpty())
        png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
    png_write_info(png, info);
    for (int y = 0; y < f.height; ++y)
        png_write_row(png, f.samples.data() + y * f.width * f.components);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return true;
}

bool writeTiff(const QString &path, const TFixture &f, const QByteArray &icc)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(f.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(f.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, f.components);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Four rows a strip, so the 8-row fixtures take two strips.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
    if (f.components == 4) {
        // Four samples are written as separated CMYK inks, and TIFF fixtures are never inverted.
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
    } else {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, f.components == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    }
    if (!icc.isEmpty())
        TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.constData());
    for (int y = 0; y < f.height; ++y)
        TIFFWriteScanline(t, const_cast<uchar *>(f.samples.data()) + y * f.width * f.components, uint32_t(y), 0);
    TIFFClose(t);
    return true;
}

using TWriter = std::function<bool(const QString &, const TFixture &, const QByteArray &)>;

struct TFormat {
    const char *name;
    const char *suffix;
    TWriter write;
};

// writeJpeg goes through a lambda because its extra defaulted parameters do not fit the
// three-argument TWriter.
const TFormat kFormats[] = {
    {"JPEG", ".jpg", [](const QString &p, const TFixture &f, const QByteArray &icc) { return writeJpeg(p, f, icc); }},
    {"PNG", ".png", writePng},
    {"TIFF", ".tif", writeTiff},
};

QColor at(const QImage &img, int block)
{
    // Samples the centre of a block, away from its edges; for example, block 2 is read at (20, 4).
    return img.pixelColor(block * 8 + 4, 4);
}

::testing::AssertionResult near(QColor got, QColor want, int tolerance)
{
    // Passes when each channel differs by at most `tolerance`; a failure names both colours.
    if (std::abs(got.red() - want.red()) <= tolerance && std::abs(got.green() - want.green()) <= tolerance
        && std::abs(got.blue() - want.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.name().toStdString() << ", expected "
                                         << want.name().toStdString() << " within " << tolerance;
}

class ColourManagement : public ::testing::Test {
protected:
    // Turns colour management back on, so a test that stops early with it off does not affect the
    // next one.
    void TearDown() override { colour::SetEnabled(true); }
    QImage decode(const QString &path, bool managed)
    {
        // The switch is set only for this one load and is turned back on afterwards.
        colour::SetEnabled(managed);
        QImage img = LoadPictureBitmap(path, 0, 0, clWhite).bitmap;
        colour::SetEnabled(true);
        return img;
    }
    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------

TEST_F(ColourManagement, WideGamutRgbDecodesToWhatLcmsComputesAndAsStoredWhenOff)
{
    struct Profile {
        const char *name;
        QByteArray icc;
    };
    const Profile profiles[] = {{"Adobe RGB", adobeRgb()}, {"Display P3", displayP3()}, {"ProPhoto", proPhoto()}};
    // Pure red and mid-grey, and an orange that every one of these spaces
    // holds more saturated than sRGB does.
    const TFixture fixture = blocks({{255, 0, 0}, {128, 128, 128}, {200, 100, 60}});
    for (const TFormat &format : kFormats)
        for (const Profile &profile : profiles) {
            SCOPED_TRACE(std::string(format.name) + ", " + profile.name);
            const QString path = dir.filePath(QStringLiteral("%1%2").arg(QString::fromLatin1(profile.name).remove(' '),
                                                                           QLatin1String(format.suffix)));
            ASSERT_TRUE(format.write(path, fixture, profile.icc));
            // With the switch off, the file decodes as stored. The managed decode is then checked
            // against lcms2 applied to those stored pixels, so any encoding loss is shared by both
            // sides.
            const QImage stored = decode(path, false);
            const QImage managed = decode(path, true);
            ASSERT_FALSE(stored.isNull());
            ASSERT_FALSE(managed.isNull());
            // Pure red and grey must come out of the unmanaged decode within 1, showing that the
            // off path leaves the profile aside.
            EXPECT_TRUE(near(at(stored, 0), QColor(255, 0, 0), 1));
            EXPECT_TRUE(near(at(stored, 1), QColor(128, 128, 128), 1));
            for (int block = 0; block < 3; ++block) {
                const QColor s = at(stored, block);
                const uchar px[3] = {uchar(s.red()), uchar(s.green()), uchar(s.blue())};
                EXPECT_TRUE(near(at(managed, block), expectedSrgb(profile.icc, TYPE_RGB_8, px), 2)) << "block " << block;
            }
            // The orange must move by more than 6 in some channel, showing that a conversion took
            // place.
            EXPECT_FALSE(near(at(managed, 2), at(stored, 2), 6));
        }
}

TEST_F(ColourManagement, CmykUsesItsProfileOrTheStandardOneWhetherStoredPlainOrInverted)
{
    const QByteArray own = cmykProfile();
    const QByteArray standard = standardCmyk();
    // Full cyan alone, magenta with yellow, and an even mix with some black, all as plain ink
    // amounts.
    const std::vector<uchar> inks[] = {{255, 0, 0, 0}, {0, 200, 230, 0}, {60, 60, 60, 100}};
    auto fixtureOf = [&](bool inverted) {
        TFixture f = blocks({inks[0], inks[1], inks[2]});
        // Inverted storage keeps each sample as 255 - v, so full cyan's 255 becomes 0.
        if (inverted)
            for (uchar &v : f.samples)
                v = uchar(255 - v);
        return f;
    };
    struct Case {
        const char *name;
        bool jpeg;
        bool inverted;  // stored as Adobe's programs store it, with their marker
        bool withProfile;
        // Both YCCK cases also store inverted samples with the marker.
        bool ycck = false;
    };
    const Case cases[] = {
        {"JPEG, inverted, profile", true, true, true},   {"JPEG, plain, profile", true, false, true},
        {"JPEG, inverted, none", true, true, false},     {"JPEG, plain, none", true, false, false},
        {"JPEG YCCK, inverted, profile", true, true, true, true},
        {"JPEG YCCK, inverted, none", true, true, false, true},
        {"TIFF, profile", false, false, true},           {"TIFF, none", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without an embedded profile, the decoder is expected to fall back to the standard CMYK
        // profile.
        const QByteArray &expectedProfile = c.withProfile ? own : standard;
        if (expectedProfile.isEmpty()) {
            ADD_FAILURE() << "no standard CMYK profile installed (libgs-common)";
            continue;
        }
        const QString path = dir.filePath(QString::fromLatin1(c.name).remove(' ').remove(',')
                                          + (c.jpeg ? ".jpg" : ".tif"));
        const QByteArray icc = c.withProfile ? own : QByteArray();
        // TIFF fixtures are always written plain, whatever the case's inverted flag says.
        ASSERT_TRUE(c.jpeg ? writeJpeg(path, fixtureOf(c.inverted), icc, c.inverted, c.ycck)
                           : writeTiff(path, fixtureOf(false), icc));
        const QImage managed = decode(path, true);
        ASSERT_FALSE(managed.isNull());
        // Expected colours start from the original ink amounts, not the stored bytes, so inverted
        // and plain files must give the same result.
        for (int block = 0; block < 3; ++block)
            EXPECT_TRUE(near(at(managed, block), expectedSrgb(expectedProfile, TYPE_CMYK_8, inks[block].data()), 3))
                << "block " << block;
        // Off: the plain complement, as before.
        const QImage stored = decode(path, false);
        EXPECT_TRUE(near(at(stored, 0), QColor(0, 255, 255), 3));
    }
}

TEST_F(ColourManagement, DamagedOrMismatchedProfileIsIgnored)
{
    QByteArray damaged = adobeRgb();
    // Half of a real profile, 600 bytes that are no profile at all, and a valid profile of the
    // wrong colour space must all be ignored.
    damaged.truncate(damaged.size() / 2);
    QByteArray garbage(600, 'x');
    struct Case {
        const char *name;
        QByteArray icc;
    };
    const Case cases[] = {{"cut short", damaged}, {"not a profile", garbage}, {"CMYK profile on RGB", cmykProfile()}};
    const TFixture fixture = blocks({{255, 0, 0}, {10, 200, 30}});
    for (const TFormat &format : kFormats)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(format.name) + ", " + c.name);
            const QString path = dir.filePath(QString::fromLatin1(c.name).remove(' ') + format.suffix);
            ASSERT_TRUE(format.write(path, fixture, c.icc));
            const QImage managed = decode(path, true);
            ASSERT_FALSE(managed.isNull());
            // Ignoring the profile means the colours come out as written, within 1.
            EXPECT_TRUE(near(at(managed, 0), QColor(255, 0, 0), 1));
            EXPECT_TRUE(near(at(managed, 1), QColor(10, 200, 30), 1));
        }
}

TEST_F(ColourManagement, SrgbProfilesNeedNoTransformAndTransformsAreBuiltOncePerProfile)
{
    const TFixture fixture = blocks({{255, 0, 0}, {128, 128, 128}});
    const QString srgbPath = dir.filePath("srgb.jpg");
    ASSERT_TRUE(writeJpeg(srgbPath, fixture, colour::SrgbIccProfile()));
    // sRGB input needs no conversion, so TransformToSrgb returns null for it, and the decode keeps
    // red as written.
    EXPECT_EQ(colour::TransformToSrgb(colour::SrgbIccProfile(), colour::TSamples::Rgb), nullptr);
    const QImage srgb = decode(srgbPath, true);
    EXPECT_TRUE(near(at(srgb, 0), QColor(255, 0, 0), 1));

    // A fresh profile (its own white point) is built once, then reused.
    const double prim[6] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    // Its primaries and curve also differ from the other test profiles, so the count below cannot
    // have been met by an earlier build.
    const QByteArray fresh = rgbProfile(0.3100, 0.3300, prim, cmsBuildGamma(nullptr, 2.0));
    const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg");
    ASSERT_TRUE(writeJpeg(a, fixture, fresh));
    ASSERT_TRUE(writeJpeg(b, fixture, fresh));
    const int before = colour::TransformsBuilt();
    decode(a, true);
    decode(b, true);
    // Two files with the same profile cost one build, because the second decode reuses the first
    // one's transform.
    EXPECT_EQ(colour::TransformsBuilt(), before + 1);
}

}  // namespace

namespace {

TEST_F(ColourManagement, ThumbnailMadeOneWayIsMadeAgainAfterTheSwitchChanges)
{
    const QString picture = dir.filePath("photo.jpg");
    ASSERT_TRUE(writeJpeg(picture, blocks({{255, 0, 0}}), adobeRgb()));
    const TThumbStore thumbs({dir.filePath("cache"), false});
    QImage thumb(8, 8, QImage::Format_RGB888);
    thumb.fill(Qt::red);
    // Stored with the switch on, the thumbnail is found while the switch stays on.
    ASSERT_TRUE(thumbs.store(picture, TThumbSize::Normal, thumb));
    EXPECT_FALSE(thumbs.lookup(picture, TThumbSize::Normal).isNull());
    colour::SetEnabled(false);
    bool stale = false;
    // With the switch off, the same thumbnail is reported stale and not returned.
    EXPECT_TRUE(thumbs.lookup(picture, TThumbSize::Normal, &stale).isNull());
    EXPECT_TRUE(stale);
    ASSERT_TRUE(thumbs.store(picture, TThumbSize::Normal, thumb));
    EXPECT_FALSE(thumbs.lookup(picture, TThumbSize::Normal).isNull());
    colour::SetEnabled(true);
    // Storing again with the switch off makes that thumbnail stale in turn once the switch is back
    // on.
    EXPECT_TRUE(thumbs.lookup(picture, TThumbSize::Normal).isNull());
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// WebP, JPEG 2000 and HEIF

QImage imageOf(const TFixture &f)
{
    // Assumes three samples a pixel, copied row by row because QImage rows may be padded.
    QImage img(f.width, f.height, QImage::Format_RGB888);
    for (int y = 0; y < f.height; ++y)
        std::memcpy(img.scanLine(y), f.samples.data() + y * f.width * 3, size_t(f.width * 3));
    return img;
}

bool writeWebp(const QString &path, const TFixture &f, const QByteArray &icc)
{
    QImage img = imageOf(f);
    img.setColorSpace(QColorSpace::fromIccProfile(icc));
    // Fails when Qt cannot read the profile as a colour space; quality 100 keeps the blocks flat.
    return img.colorSpace().isValid() && img.save(path, "webp", 100);
}

// Our own JPEG 2000 writer, then its colr box replaced by one
// that holds the profile (method 2).
bool writeJp2(const QString &path, const TFixture &f, const QByteArray &icc)
{
    QByteArray jp2;
    QString error;
    // Encoded by the program's own JPEG 2000 writer before its colour box is swapped.
    if (!EncodeImage(imageOf(f), TImageFileFormat::Jp2, 96, jp2, error))
        return false;
    auto be32 = [](const QByteArray &b, qsizetype at) { return qFromBigEndian<quint32>(b.constData() + at); };
    auto putBe32 = [](QByteArray &b, qsizetype at, quint32 v) { qToBigEndian(v, b.data() + at); };
    // Walks the top-level boxes by their big-endian 32-bit lengths until it reaches jp2h.
    for (qsizetype at = 0; at + 8 <= jp2.size(); at += be32(jp2, at)) {
        if (jp2.mid(at + 4, 4) != "jp2h")
            continue;
        const qsizetype end = at + be32(jp2, at);
        // Walks the boxes inside jp2h the same way, looking for colr.
        for (qsizetype in = at + 8; in + 8 <= end; in += be32(jp2, in)) {
            if (jp2.mid(in + 4, 4) != "colr")
                continue;
            QByteArray colr(8, '\0');
            colr.replace(4, 4, "colr");
            // Three bytes follow the header, giving the method, the precedence and the
            // approximation, and then the profile itself.
            colr.append(char(2)).append(char(0)).append(char(0)).append(icc);
            putBe32(colr, 0, quint32(colr.size()));
            const qsizetype oldSize = be32(jp2, in);
            jp2.replace(in, oldSize, colr);
            // The jp2h length changes by the difference in colr size. For example, a 45-byte jp2h
            // holding a 15-byte colr, given a 500-byte profile, becomes 45 - 15 + 511 = 541 bytes.
            putBe32(jp2, at, quint32(end - at - oldSize + colr.size()));
            QFile out(path);
            return out.open(QIODevice::WriteOnly) && out.write(jp2) == jp2.size();
        }
    }
    // With no colr box inside jp2h, the fixture cannot be written.
    return false;
}

// HEIF through libheif's own encoder, with an ICC profile or (when `icc` is
// empty) the video description of Display P3.
bool writeHeif(const QString &path, const TFixture &f, const QByteArray &icc)
{
    heif_context *ctx = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    // With no HEVC encoder available, the fixture cannot be written.
    if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
        heif_context_free(ctx);
        return false;
    }
    heif_encoder_set_lossy_quality(encoder, 100);
    heif_image *img = nullptr;
    heif_image_create(f.width, f.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &img);
    heif_image_add_plane(img, heif_channel_interleaved, f.width, f.height, 8);
    int stride = 0;
    // Rows are copied one at a time because the plane's stride may exceed width times 3.
    uint8_t *plane = heif_image_get_plane(img, heif_channel_interleaved, &stride);
    for (int y = 0; y < f.height; ++y)
        std::memcpy(plane + y * stride, f.samples.data() + y * f.width * 3, size_t(f.width * 3));
    heif_encoding_options *options = heif_encoding_options_alloc();
    heif_color_profile_nclx *nclx = heif_nclx_color_profile_alloc();
    // The image gets either the raw profile, tagged prof, or the colour description below, never
    // both.
    if (!icc.isEmpty()) {
        heif_image_set_raw_color_profile(img, "prof", icc.constData(), size_t(icc.size()));
    } else {
        heif_nclx_color_profile_set_color_primaries(nclx, 12);  // Display P3
        heif_nclx_color_profile_set_transfer_characteristics(nclx, 13);  // sRGB
        heif_nclx_color_profile_set_matrix_coefficients(nclx, 6);
        nclx->full_range_flag = 1;
        heif_image_set_nclx_color_profile(img, nclx);
        // The description is also placed in the encoding options, so that it reaches the file.
        options->output_nclx_profile = nclx;
        options->macOS_compatibility_workaround_no_nclx_profile = 0;
    }
    const bool ok = heif_context_encode_image(ctx, img, encoder, options, nullptr).code == heif_error_Ok
                    && heif_context_write_to_file(ctx, QFile::encodeName(path).constData()).code == heif_error_Ok;
    // The description is freed whether or not it was used, after encoding has finished with it.
    heif_nclx_color_profile_free(nclx);
    heif_encoding_options_free(options);
    heif_image_release(img);
    heif_encoder_release(encoder);
    heif_context_free(ctx);
    return ok;
}

TEST_F(ColourManagement, WebpJpeg2000AndHeifFollowTheirColourDescriptions)
{
    struct Case {
        const char *name;
        const char *suffix;
        TWriter write;
        QByteArray written;   // what the file is given
        QByteArray expected;  // the profile the colours are in
    };
    const QByteArray adobe = adobeRgb();
    const Case cases[] = {
        {"WebP, Adobe RGB", ".webp", writeWebp, adobe, adobe},
        {"JPEG 2000, Adobe RGB", ".jp2", writeJp2, adobe, adobe},
        {"HEIF, Adobe RGB", ".heic", writeHeif, adobe, adobe},
        {"HEIF, Display P3 description", ".heic", writeHeif, QByteArray(), displayP3()},
    };
    const TFixture fixture = blocks({{255, 0, 0}, {128, 128, 128}, {200, 100, 60}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name).remove(' ').remove(',') + c.suffix);
        // A format whose writer fails is reported and skipped, so the other cases still run.
        if (!c.write(path, fixture, c.written)) {
            ADD_FAILURE() << "the fixture could not be written";
            continue;
        }
        const QImage stored = decode(path, false);
        const QImage managed = decode(path, true);
        ASSERT_FALSE(stored.isNull());
        ASSERT_FALSE(managed.isNull());
        for (int block = 0; block < 3; ++block) {
            const QColor s = at(stored, block);
            const uchar px[3] = {uchar(s.red()), uchar(s.green()), uchar(s.blue())};
            EXPECT_TRUE(near(at(managed, block), expectedSrgb(c.expected, TYPE_RGB_8, px), 2)) << "block " << block;
        }
        EXPECT_FALSE(near(at(managed, 2), at(stored, 2), 6));
    }
}

}  // namespace

namespace {

// The transform of a matrix-and-curves profile agrees with lcms2's own
// evaluation all over the colour cube, dark colours included.
TEST_F(ColourManagement, RgbTransformAgreesWithLcmsOverTheCube)
{
    std::vector<uchar> cube;
    // Steps of 15 from 0 to 255 give 18 levels a channel, that is 18^3 = 5832 colours; with the 16
    // near-black ones below, there are 5848 pixels in all.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15)
                cube.insert(cube.end(), {uchar(r), uchar(g), uchar(b)});
    // v, v/2 and v/3 keep the channels unequal close to zero.
    for (int v = 0; v < 16; ++v)  // near black
        cube.insert(cube.end(), {uchar(v), uchar(v / 2), uchar(v / 3)});
    const int pixels = int(cube.size() / 3);
    for (const QByteArray &icc : {adobeRgb(), displayP3(), proPhoto()}) {
        const colour::TTransform t = colour::TransformToSrgb(icc, colour::TSamples::Rgb);
        // Each of these matrix-and-curves profiles must give a transform.
        ASSERT_TRUE(t);
        std::vector<uchar> ours(cube.size()), lcms(cube.size());
        colour::Apply(*t, cube.data(), ours.data(), pixels);
        cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
        cmsHPROFILE out = cmsCreate_sRGBProfile();
        // The reference uses the same intent and black-point compensation as expectedSrgb.
        cmsHTRANSFORM reference = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                                     cmsFLAGS_BLACKPOINTCOMPENSATION);
        cmsDoTransform(reference, cube.data(), lcms.data(), cmsUInt32Number(pixels));
        cmsDeleteTransform(reference);
        cmsCloseProfile(in);
        cmsCloseProfile(out);
        int worst = 0;
        for (size_t i = 0; i < cube.size(); ++i)
            worst = std::max(worst, std::abs(ours[i] - lcms[i]));
        // No channel of any colour may differ from lcms2 by more than 1.
        EXPECT_LE(worst, 1);
    }
}

}  // namespace
