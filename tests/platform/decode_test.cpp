// Picture decoding: every offered extension, orientation, reduction choice,
// alpha flattening, camera raw detection and header facts.
#include "common/testutil.h"
#include "engine/extensions.h"
#include "platform/decode_jpeg.h"
#include "platform/decodebudget.h"
#include "platform/colour.h"
#include "platform/picturedecode.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Both sides are even, so the quadrants split evenly at 32 and 24. This is the size every format
// row expects unless it says otherwise.
constexpr int kW = 64;
constexpr int kH = 48;
// Any two quadrant colours differ by at least 180 in some channel, well beyond the largest
// tolerance used (48), so no quadrant can pass for another.
const QColor kTopLeft(230, 20, 20);
const QColor kTopRight(20, 200, 20);
const QColor kBottomLeft(20, 20, 230);
const QColor kBottomRight(240, 240, 40);

// A picture with four coloured quadrants, so that turns and mirrors show.
QImage quadrants(int w = kW, int h = kH)
{
    // Format_RGB32 has no alpha, so the fixtures are opaque. The right and bottom quadrants take w
    // - w / 2 so odd sizes still fill every pixel; at 801 wide the right half is 401 pixels.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, kTopLeft);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, kTopRight);
    p.fillRect(0, h / 2, w / 2, h - h / 2, kBottomLeft);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kBottomRight);
    return img;
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    // Only red, green and blue are compared; alpha is ignored.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

::testing::AssertionResult colourNear(const QImage &img, int x, int y, const QColor &want, int tolerance)
{
    // Returns an AssertionResult so that a failed EXPECT_TRUE prints the pixel position and both
    // colours in #rrggbb form.
    const QColor got = img.pixelColor(x, y);
    if (near(got, want, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << got.name().toStdString()
                                         << ", expected about " << want.name().toStdString();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Succeeds only when the file opens and every byte is written; a short write counts as
    // failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void put16be(QByteArray &b, int v)
{
    // Only the low 16 bits of v are written, high byte first; put16le below writes low byte first,
    // so 0x1234 appends 0x34 then 0x12.
    b.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
}
void put16le(QByteArray &b, int v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void put32le(QByteArray &b, quint32 v)
{
    // Low half first, so 108 is written as 6C 00 00 00.
    put16le(b, int(v & 0xFFFF));
    put16le(b, int(v >> 16));
}

// Alias/Wavefront run-length file: a 10-byte header, then runs of
// (count, blue, green, red).
QByteArray makePix(const QImage &src)
{
    QByteArray b;
    // The five big-endian words make up the 10-byte header: width, height, two zero words and a
    // depth of 24.
    put16be(b, src.width());
    put16be(b, src.height());
    put16be(b, 0);
    put16be(b, 0);
    put16be(b, 24);
    for (int y = 0; y < src.height(); ++y) {
        int x = 0;
        while (x < src.width()) {
            const QRgb c = src.pixel(x, y);
            // A run is capped at 255 because its count is one byte, and it never crosses the end
            // of a row. A 64-pixel quadrant row gives two runs of 32.
            int n = 1;
            while (x + n < src.width() && n < 255 && src.pixel(x + n, y) == c)
                ++n;
            // Each run is a count followed by blue, green and red.
            b.append(char(n)).append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
            x += n;
        }
    }
    return b;
}

// A placeable Windows metafile of 640 x 480 units at 96 units per inch:
// a red filled rectangle over the whole frame.
QByteArray makeWmf()
{
    QByteArray body;
    auto rec = [&body](int func, std::initializer_list<int> params) {
        // The size of a record is in 16-bit words: two for the size itself, one for the function
        // and one per parameter. Rectangle, with four parameters, is 7 words.
        put32le(body, quint32(3 + params.size()));
        put16le(body, func);
        for (int p : params)
            put16le(body, p);
    };
    rec(0x020B, {0, 0});      // SetWindowOrg
    rec(0x020C, {480, 640});  // SetWindowExt
    // Written out by hand because its colour is a 32-bit value: 2 size words, 1 function word, 1
    // style word, 2 colour words and 1 hatch word make 7.
    put32le(body, 7);         // CreateBrushIndirect: solid, red
    put16le(body, 0x02FC);
    put16le(body, 0);
    put32le(body, 0x000000FF);
    put16le(body, 0);
    rec(0x012D, {0});                 // SelectObject
    // The parameters are given in reverse order, so 480 and 640 are the far corner; the rectangle
    // covers the whole 640 x 480 frame set by the window extent.
    rec(0x0418, {480, 640, 0, 0});    // Rectangle
    rec(0x0000, {});                  // end of file
    // Header of 9 words: type, header size, version, file size in words (18 header bytes plus the
    // records), one object for the brush, the largest record (7 words, both brush and rectangle)
    // and an unused word.
    QByteArray header;
    put16le(header, 1);
    put16le(header, 9);
    put16le(header, 0x300);
    put32le(header, quint32((18 + body.size()) / 2));
    put16le(header, 1);
    put32le(header, 7);
    put16le(header, 0);
    // The placeable header: a key, then six words (handle 0, a bounding box from 0,0 to 640,480
    // and 96 units per inch), a reserved 32-bit zero and a checksum.
    QByteArray placeable;
    put32le(placeable, 0x9AC6CDD7);
    for (int v : {0, 0, 0, 640, 480, 96})
        put16le(placeable, v);
    put32le(placeable, 0);
    // The checksum XORs the first ten little-endian words, bytes 0 to 19, which is everything
    // written before it.
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(uchar(placeable[i]) | (uchar(placeable[i + 1]) << 8));
    put16le(placeable, sum);
    return placeable + header + body;
}

// The 88-byte header of an enhanced metafile, enough to be recognised.
QByteArray makeEmf()
{
    QByteArray b;
    put32le(b, 1);    // EMR_HEADER
    put32le(b, 108);  // record size
    for (int i = 0; i < 8; ++i)
        put32le(b, 100);
    b.append(" EMF", 4);
    put32le(b, 0x10000);
    put32le(b, 108);
    put32le(b, 1);
    // The header record is padded to its stated 108 bytes, and a 20-byte end record closes the
    // file. With no drawing records, the format table expects this file to be refused.
    b.append(QByteArray(108 - b.size(), '\0'));
    put32le(b, 14);  // EMR_EOF
    put32le(b, 20);
    b.append(QByteArray(12, '\0'));
    return b;
}

// A small uncompressed DICOM file (explicit VR little endian, 8-bit RGB).
QByteArray makeDicomRgb(const QImage &src)
{
    // In explicit VR an OB element has two reserved bytes and then a 32-bit length; the other VRs
    // used here have a 16-bit length right after the two VR letters.
    auto element = [](QByteArray &b, int group, int elem, const char *vr, const QByteArray &value) {
        put16le(b, group);
        put16le(b, elem);
        b.append(vr, 2);
        if (qstrcmp(vr, "OB") == 0) {
            put16le(b, 0);
            put32le(b, quint32(value.size()));
        } else {
            put16le(b, int(value.size()));
        }
        b.append(value);
    };
    auto u16 = [](int v) {
        QByteArray b;
        put16le(b, v);
        return b;
    };
    QByteArray meta;
    // The UID is padded with a null byte to an even length of 20.
    element(meta, 2, 0x10, "UI", QByteArray("1.2.840.10008.1.2.1\0", 20));
    QByteArray metaLength;
    put32le(metaLength, quint32(meta.size()));
    // A 128-byte zero preamble, then the "DICM" magic.
    QByteArray all = QByteArray(128, '\0') + "DICM";
    // The group length counts the bytes of the meta elements that follow it, so those are built
    // first and measured.
    element(all, 2, 0, "UL", metaLength);
    all.append(meta);
    // Samples per pixel 3, photometric RGB, planar configuration 0 (interleaved), rows, columns, 8
    // bits allocated and stored, high bit 7, unsigned pixels.
    element(all, 0x28, 0x02, "US", u16(3));
    element(all, 0x28, 0x04, "CS", "RGB ");
    element(all, 0x28, 0x06, "US", u16(0));
    element(all, 0x28, 0x10, "US", u16(src.height()));
    element(all, 0x28, 0x11, "US", u16(src.width()));
    element(all, 0x28, 0x100, "US", u16(8));
    element(all, 0x28, 0x101, "US", u16(8));
    element(all, 0x28, 0x102, "US", u16(7));
    element(all, 0x28, 0x103, "US", u16(0));
    QByteArray pixels;
    // Pixels go row by row with R, G and B interleaved, matching planar configuration 0: 64 x 48 x
    // 3 = 9216 bytes.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            pixels.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        }
    element(all, 0x7FE0, 0x10, "OB", pixels);
    return all;
}

// What a test row needs to make its file: the path to write, the source
// picture already saved as PNG, and a scratch folder.
struct TMakeContext {
    // Path of the fixture to write; its extension is the one under test.
    QString target;
    // The same picture saved as PNG, used as input by the external tools.
    QString png;
    // The in-memory picture, used by the Qt and byte-building makers.
    QImage picture;
};
using TMaker = std::function<bool(const TMakeContext &)>;

TMaker byQt(const char *format)
{
    // Qt picks the writer from the format name, not from the target's extension, so ".jif" or
    // ".dib" files get real JPEG or BMP content.
    return [format](const TMakeContext &c) { return c.picture.save(c.target, format, 95); };
}

TMaker byConvert(const QString &prefix, QStringList extra = {})
{
    return [prefix, extra](const TMakeContext &c) {
        // Without convert the maker reports failure; the format test then skips or fails as
        // described there.
        if (!testutil::haveTool("convert"))
            return false;
        // The prefix names the output format for convert, so the content written does not depend
        // on how the tool reads the target's extension.
        return testutil::runTool("convert", QStringList{c.png} + extra + QStringList{prefix + c.target}) == 0;
    };
}

TMaker byOpenJpeg()
{
    return [](const TMakeContext &c) {
        // Reports failure when opj_compress is missing; otherwise it encodes the PNG copy to the
        // target path.
        return testutil::haveTool("opj_compress")
               && testutil::runTool("opj_compress", {"-i", c.png, "-o", c.target}) == 0;
    };
}

TMaker byBytes(std::function<QByteArray(const QImage &)> make)
{
    // makeEmf and makeWmf ignore the picture and build their own content; makePix and makeDicomRgb
    // encode it.
    return [make](const TMakeContext &c) { return writeBytes(c.target, make(c.picture)); };
}

struct TFormatRow {
    const char *ext;
    TMaker make;
    int tolerance;    // per channel; < 0: colours are not compared
    int wantWidth;    // 0: not compared (fax pages have their own width)
    int wantHeight;
    // False means both the decode and the header reading must refuse the file.
    bool readable = true;
};

std::ostream &operator<<(std::ostream &os, const TFormatRow &r)
{
    // gtest prints each row in messages by its extension.
    return os << r.ext;
}

std::vector<TFormatRow> formatRows()
{
    // Asks convert for 8-bit true colour; only the .psd row uses it.
    const QStringList fullColour{"-type", "TrueColor", "-depth", "8"};
    // The order matters, because CoversEveryPictureExtension compares this list with
    // PictureExtensions() element by element. Lossy JPEG and HEIF rows get a tolerance of 40. The
    // fax rows are bilevel, so their colours are not compared.
    return {
        {".jpg", byQt("jpg"), 40, kW, kH},
        {".jpeg", byQt("jpg"), 40, kW, kH},
        {".jif", byQt("jpg"), 40, kW, kH},
        {".jpe", byQt("jpg"), 40, kW, kH},
        {".bmp", byQt("bmp"), 0, kW, kH},
        {".emf", byBytes([](const QImage &) { return makeEmf(); }), -1, 0, 0, false},
        {".wmf", byBytes([](const QImage &) { return makeWmf(); }), -1, 640, 480},
        {".png", byQt("png"), 0, kW, kH},
        {".pcx", byConvert("pcx:"), 0, kW, kH},
        {".dcx", byConvert("dcx:"), 0, kW, kH},
        {".tif", byQt("tiff"), 0, kW, kH},
        {".tiff", byQt("tiff"), 0, kW, kH},
        {".fax", byConvert("fax:"), -1, 0, kH},
        {".g3n", byConvert("fax:"), -1, 0, 2 * kH},  // normal resolution: rows doubled
        {".g3f", byConvert("fax:"), -1, 0, kH},
        {".gif", byConvert("gif:"), 8, kW, kH},
        {".dib", byQt("bmp"), 0, kW, kH},
        {".rle", byConvert("bmp3:", {"-type", "Palette", "-compress", "RLE"}), 0, kW, kH},
        {".tga", byConvert("tga:"), 0, kW, kH},
        {".targa", byConvert("tga:"), 0, kW, kH},
        {".vda", byConvert("tga:"), 0, kW, kH},
        {".icb", byConvert("tga:"), 0, kW, kH},
        {".vst", byConvert("tga:"), 0, kW, kH},
        {".pix", byBytes(makePix), 0, kW, kH},
        {".jp2", byOpenJpeg(), 0, kW, kH},
        {".j2k", byOpenJpeg(), 0, kW, kH},
        {".jpc", byOpenJpeg(), 0, kW, kH},
        {".j2c", byOpenJpeg(), 0, kW, kH},
        {".dcm", byBytes(makeDicomRgb), 0, kW, kH},
        {".psd", byConvert("psd:", fullColour), 0, kW, kH},
        {".heif", byConvert("heic:"), 40, kW, kH},
        {".heic", byConvert("heic:"), 40, kW, kH},
    };
}

// Each row becomes one test, named by its extension without the dot.
class DecodeFormats : public ::testing::TestWithParam<TFormatRow> {};

TEST(DecodeFormatsTable, CoversEveryPictureExtension)
{
    QStringList covered;
    for (const TFormatRow &r : formatRows())
        covered << QString::fromLatin1(r.ext);
    // QStringList equality depends on order, so a new extension needs its row at the same place
    // PictureExtensions lists it.
    EXPECT_EQ(covered, PictureExtensions());
}

TEST_P(DecodeFormats, DecodesUprightWithItsColours)
{
    const TFormatRow &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TMakeContext c;
    c.picture = quadrants();
    c.png = dir.filePath("source.png");
    ASSERT_TRUE(c.picture.save(c.png, "png"));
    c.target = dir.filePath(QStringLiteral("picture") + QString::fromLatin1(row.ext));
    // An empty fixture counts as a failure to make it.
    if (!row.make(c) || !QFileInfo(c.target).size()) {
        // If either external tool is missing, the row is skipped, whichever maker it uses; only
        // with both tools installed does a failed fixture fail the test.
        if (!testutil::haveTool("convert") || !testutil::haveTool("opj_compress"))
            GTEST_SKIP() << "the tool that makes " << row.ext << " files is not installed";
        FAIL() << "could not make the " << row.ext << " fixture";
    }

    // A 0 x 0 hint asks for no reduction, as the first rows of the JPEG reduction table show.
    const TDecodedPicture d = LoadPictureBitmap(c.target, 0, 0, clWhite);
    const TPictureParams params = ReadPictureParams(c.target);
    // The refused rows (.emf) stop here once both refusals are checked.
    if (!row.readable) {
        EXPECT_TRUE(d.bitmap.isNull());
        EXPECT_FALSE(params.ok);
        return;
    }
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.bitmap.format(), QImage::Format_RGB888);
    // Without a hint no row may be reduced.
    EXPECT_EQ(d.reduction, 1);
    // A width of 0 marks the fax rows, whose page width is their own; the height is always
    // checked.
    if (row.wantWidth) {
        EXPECT_EQ(d.bitmap.width(), row.wantWidth);
    }
    EXPECT_EQ(d.bitmap.height(), row.wantHeight);
    EXPECT_TRUE(params.ok);
    EXPECT_GT(params.width, 0);
    // The product is checked rather than either factor, so any positive split of bits and samples
    // passes.
    EXPECT_GT(params.bitsPerSample * params.samplesPerPixel, 0);
    // The header size is checked only for rows whose colours are compared; the fax and WMF rows
    // are skipped.
    if (row.tolerance >= 0) {
        EXPECT_EQ(params.width, row.wantWidth);
        EXPECT_EQ(params.height, row.wantHeight);
        const int w = d.bitmap.width(), h = d.bitmap.height();
        // The quarter points are the centres of the quadrants, far from the edges that lossy
        // coding blurs; at 64 x 48 they are (16,12), (48,12), (16,36) and (48,36).
        EXPECT_TRUE(colourNear(d.bitmap, w / 4, h / 4, kTopLeft, row.tolerance));
        EXPECT_TRUE(colourNear(d.bitmap, 3 * w / 4, h / 4, kTopRight, row.tolerance));
        EXPECT_TRUE(colourNear(d.bitmap, w / 4, 3 * h / 4, kBottomLeft, row.tolerance));
        EXPECT_TRUE(colourNear(d.bitmap, 3 * w / 4, 3 * h / 4, kBottomRight, row.tolerance));
    }
}

// BMP files stored top-down (a negative height), as several programs write
// them, at the depths that allow it; written byte by byte from the quadrants.
TEST(DecodeFormats, TopDownBmpIsReadUpright)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage source = quadrants();
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        // BMP rows are padded to a multiple of 4 bytes. At 64 pixels both depths are already
        // aligned (192 and 256 bytes); a width of 63 at 24 bits would give (189 + 3) / 4 * 4 =
        // 192.
        const int rowBytes = (kW * bits / 8 + 3) / 4 * 4;
        QByteArray pixels;
        for (int y = 0; y < kH; ++y) {  // first row first
            QByteArray row;
            for (int x = 0; x < kW; ++x) {
                const QColor c = source.pixelColor(x, y);
                // BMP stores blue, green, red; at 32 bits a zero fourth byte follows.
                row.append(char(c.blue())).append(char(c.green())).append(char(c.red()));
                if (bits == 32)
                    row.append(char(0));
            }
            // Pads with zeros up to rowBytes; the row is never longer, so nothing is cut.
            pixels += row.leftJustified(rowBytes, '\0');
        }
        // 14-byte file header plus 40-byte info header; fields not set below stay zero, which
        // leaves compression at 0 (uncompressed) and the palette counts empty.
        QByteArray bmp(54, '\0');
        bmp[0] = 'B';
        bmp[1] = 'M';
        // Standard offsets: file size at 2, pixel offset at 10, info header size at 14, width at
        // 18, height at 22, planes at 26, bits at 28, image size at 34.
        qToLittleEndian<quint32>(quint32(54 + pixels.size()), bmp.data() + 2);
        qToLittleEndian<quint32>(54, bmp.data() + 10);
        qToLittleEndian<quint32>(40, bmp.data() + 14);
        qToLittleEndian<qint32>(kW, bmp.data() + 18);
        // A negative height marks rows stored top to bottom, as written above; read bottom-up, the
        // red quadrant would land at the bottom left.
        qToLittleEndian<qint32>(-kH, bmp.data() + 22);
        qToLittleEndian<quint16>(1, bmp.data() + 26);
        qToLittleEndian<quint16>(quint16(bits), bmp.data() + 28);
        qToLittleEndian<quint32>(quint32(pixels.size()), bmp.data() + 34);
        const QString path = dir.filePath(QStringLiteral("top-down-%1.bmp").arg(bits));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmp + pixels);
        f.close();

        const TDecodedPicture d = LoadPictureBitmap(path, 0, 0, clWhite);
        ASSERT_FALSE(d.bitmap.isNull());
        EXPECT_EQ(d.bitmap.size(), QSize(kW, kH));
        // Uncompressed data must come back exactly, so the tolerance is 0.
        EXPECT_TRUE(colourNear(d.bitmap, kW / 4, kH / 4, kTopLeft, 0));
        EXPECT_TRUE(colourNear(d.bitmap, 3 * kW / 4, 3 * kH / 4, kBottomRight, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(AllExtensions, DecodeFormats, ::testing::ValuesIn(formatRows()),
                         [](const ::testing::TestParamInfo<TFormatRow> &info) {
                             // Drops the leading dot, so the tests are named "jpg", "png" and so
                             // on.
                             return std::string(info.param.ext + 1);
                         });

TEST(DecodeMetafile, RendersAtTheHintedSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.wmf");
    ASSERT_TRUE(writeBytes(path, makeWmf()));
    // 640 x 480 units at 96 per inch; asked for 1280 x 900 the rendering
    // must cover both, keeping its proportions.
    const TDecodedPicture d = LoadPictureBitmap(path, 1280, 900, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    // 640 x 480 scaled by 2 is 1280 x 960 and covers both sides of 1280 x 900. Scaling by 900 /
    // 480 would give only 1200 wide. The margin of 2 allows for rounding.
    EXPECT_NEAR(d.bitmap.width(), 1280, 2);
    EXPECT_NEAR(d.bitmap.height(), 960, 2);
    // The frame's centre pixel lies inside the filled rectangle.
    EXPECT_TRUE(colourNear(d.bitmap, 640, 480, QColor(255, 0, 0), 8));
}

// ---------------------------------------------------------------------------
// JPEG flavours: colour models and codings the decoder must get right

struct TJpegVariantRow {
    const char *name;
    QStringList convertArgs;  // between the PNG source and the target
    int tolerance;
};

std::ostream &operator<<(std::ostream &os, const TJpegVariantRow &r)
{
    return os << r.name;
}

class DecodeJpegVariants : public ::testing::TestWithParam<TJpegVariantRow> {};

TEST_P(DecodeJpegVariants, KeepsTheColours)
{
    if (!testutil::haveTool("convert"))
        GTEST_SKIP() << "ImageMagick convert is not installed";
    QTemporaryDir dir;
    const QString png = dir.filePath("source.png");
    const QString path = dir.filePath("variant.jpg");
    ASSERT_TRUE(quadrants().save(png, "png"));
    // convertArgs sit between the source and the target, so they act as settings for the written
    // JPEG.
    ASSERT_EQ(testutil::runTool("convert", QStringList{png} + GetParam().convertArgs + QStringList{"jpg:" + path}), 0);
    // The samples as ImageMagick's plain conversion stored them: with
    // colour management a CMYK file goes through the standard CMYK profile
    // instead (colour_test.cpp).
    colour::SetEnabled(false);
    const TDecodedPicture d = LoadPictureBitmap(path, 0, 0, clWhite);
    colour::SetEnabled(true);
    ASSERT_FALSE(d.bitmap.isNull());
    ASSERT_EQ(d.bitmap.size(), QSize(kW, kH));
    const int t = GetParam().tolerance;
    EXPECT_TRUE(colourNear(d.bitmap, kW / 4, kH / 4, kTopLeft, t));
    EXPECT_TRUE(colourNear(d.bitmap, 3 * kW / 4, kH / 4, kTopRight, t));
    EXPECT_TRUE(colourNear(d.bitmap, kW / 4, 3 * kH / 4, kBottomLeft, t));
    EXPECT_TRUE(colourNear(d.bitmap, 3 * kW / 4, 3 * kH / 4, kBottomRight, t));
}

// NoSubsampling keeps full colour resolution and is held to 30. The CMYK conversion is allowed 48.
INSTANTIATE_TEST_SUITE_P(
    Flavours, DecodeJpegVariants,
    ::testing::Values(TJpegVariantRow{"Baseline", {"-quality", "95"}, 40},
                      TJpegVariantRow{"Progressive", {"-quality", "95", "-interlace", "Plane"}, 40},
                      TJpegVariantRow{"NoSubsampling", {"-quality", "95", "-sampling-factor", "1x1"}, 30},
                      // Adobe CMYK JPEGs store inverted ink values.
                      TJpegVariantRow{"Cmyk", {"-colorspace", "CMYK", "-quality", "95"}, 48},
                      TJpegVariantRow{"RestartMarkers", {"-quality", "95", "-define", "jpeg:restart-interval=1"}, 40}),
    [](const ::testing::TestParamInfo<TJpegVariantRow> &info) { return std::string(info.param.name); });

TEST(DecodeJpegVariants, GreyscaleComesOutGrey)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("grey.jpg");
    QImage grey(kW, kH, QImage::Format_Grayscale8);
    // A one-channel picture of grey 90; the decode must give equal channels near 90 within 3.
    grey.fill(QColor(90, 90, 90));
    ASSERT_TRUE(grey.save(path, "jpg", 95));
    const TDecodedPicture d = LoadPictureBitmap(path, 0, 0, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_TRUE(colourNear(d.bitmap, 10, 10, QColor(90, 90, 90), 3));
}

// A progressive JPEG of noise, so that every block has AC coefficients.
// Gradients with some noise; `dense`: noise in every channel at the
// highest quality, so that nearly every coefficient of every block is set.
void WriteProgressiveNoise(const QString &path, int width, int height, bool dense = false)
{
    QImage img(width, height, QImage::Format_RGB888);
    // A fixed seed and a linear congruential step give the same file on every run; the upper bits
    // of the seed are the ones used.
    quint32 seed = 7;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Dense: three independent noise bytes per pixel. Otherwise red is a ramp with noise
            // from 0 to 15, green a ramp and blue noise, which gives smoother blocks.
            if (dense)
                img.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 255, int(seed >> 8) & 255));
            else
                img.setPixel(x, y, qRgb((x + int(seed >> 28)) & 255, (y * 2) & 255, int(seed >> 24)));
        }
    QImageWriter w(path, "jpg");
    // Progressive scans are what DropAcScans and DcScanParts work on.
    w.setProgressiveScanWrite(true);
    w.setQuality(dense ? 100 : 90);
    ASSERT_TRUE(w.write(img));
}

// Writes the first two thirds of `from` to `to`: a progressive file cut
// short in the middle of its scans.
void WriteCutShort(const QString &from, const QString &to)
{
    QFile in(from);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QFile out(to);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Checking the written count makes a short write a fatal failure; callers wrap this in
    // ASSERT_NO_FATAL_FAILURE so the test stops too.
    ASSERT_EQ(out.write(bytes.left(bytes.size() * 2 / 3)), bytes.size() * 2 / 3);
}

// The stream the decoder reads when `parts` of `file` are read in order.
QByteArray JoinParts(const decode::TPictureFile &file, const std::vector<decode::TByteRange> &parts)
{
    // Reads the parts in order and joins them; a short read gives an empty array, which cannot
    // equal a real stream.
    QByteArray joined;
    for (const decode::TByteRange &r : parts) {
        // Left uninitialised because readAt fills it, and the length check below catches a short
        // fill.
        QByteArray piece(r.length, Qt::Uninitialized);
        if (file.readAt(r.offset, piece.data(), r.length) != r.length)
            return QByteArray();
        joined += piece;
    }
    return joined;
}

TEST(DecodeJpegVariants, ProgressiveAtOneEighthSkipsAcScansWithIdenticalResult)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("progressive.jpg");
    WriteProgressiveNoise(path, 400, 304);

    decode::TPictureFile file;
    ASSERT_TRUE(file.open(path));
    QByteArray whole, dcOnly;
    // The second argument is 1 << 20 here and 64 << 20 below, where the large file is checked to
    // exceed 1 << 20.
    ASSERT_TRUE(file.readAll(whole, 1 << 20));
    ASSERT_TRUE(decode::DropAcScans(whole, dcOnly));
    // Dropping the AC scans must remove more than half the bytes; otherwise there is little point
    // in skipping them.
    EXPECT_LT(dcOnly.size(), whole.size() / 2);
    // The decoder reads the same stream straight from the file. A file of
    // several megabytes has segments across the filter's read windows.
    const QString large = dir.filePath("large.jpg");
    WriteProgressiveNoise(large, 1600, 1200, true);
    // For both files the in-memory filter and the file-reading DcScanParts must give
    // byte-identical streams.
    for (const QString &p : {path, large}) {
        decode::TPictureFile f;
        ASSERT_TRUE(f.open(p));
        QByteArray bytes, copied;
        ASSERT_TRUE(f.readAll(bytes, 64 << 20));
        ASSERT_TRUE(decode::DropAcScans(bytes, copied));
        std::vector<decode::TByteRange> parts;
        ASSERT_TRUE(decode::DcScanParts(f, parts)) << qPrintable(p);
        EXPECT_GT(bytes.size(), p == large ? 1 << 20 : 0);
        EXPECT_EQ(JoinParts(f, parts), copied) << qPrintable(p);
    }

    // Both hints lead to 1/8: 400 / 8 = 50 and 304 / 8 = 38, and 1 x 1 cannot go deeper than 8. At
    // 1/8 each 8 x 8 block becomes one pixel from its DC coefficient, so skipping the AC scans
    // must not change a pixel.
    for (const QSize hint : {QSize(50, 38), QSize(1, 1)}) {
        const decode::TJpegPicture skipped = decode::DecodeJpeg(file, hint.width(), hint.height(), true);
        const decode::TJpegPicture full = decode::DecodeJpeg(file, hint.width(), hint.height(), false);
        ASSERT_FALSE(full.image.isNull());
        EXPECT_EQ(skipped.reduction, 8);
        EXPECT_EQ(skipped.image.size(), QSize(50, 38));
        EXPECT_TRUE(skipped.image == full.image) << "hint " << hint.width() << "x" << hint.height();
    }
    // A damaged stream is left to the ordinary decode.
    EXPECT_FALSE(decode::DropAcScans(whole.left(whole.size() - 100), dcOnly));
    const QString cut = dir.filePath("cut.jpg");
    ASSERT_NO_FATAL_FAILURE(WriteCutShort(large, cut));
    decode::TPictureFile cutFile;
    ASSERT_TRUE(cutFile.open(cut));
    std::vector<decode::TByteRange> parts;
    // On failure DcScanParts must also leave the list empty, so no caller gets a half-built list
    // of parts.
    EXPECT_FALSE(decode::DcScanParts(cutFile, parts));
    EXPECT_TRUE(parts.empty());
}

TEST(DecodeJpegVariants, CompactCoefficientStoreGivesTheLibrarysPixels)
{
    // The compact store packs each block down to its nonzero coefficients
    // (or keeps groups of dense blocks as they are), and each scan adds to
    // blocks it stored before: decoded through it, every scale, with or
    // without the AC scans, a file cut short in the middle of its scans and
    // one dense with coefficients give what the library's own arrays give.
    struct TResetStore {
        // The store choice is global. This guard puts back Reduced when the test ends, even
        // through a failed ASSERT, so later tests are not affected.
        ~TResetStore() { decode::SetCoefficientStore(decode::TCoefficientStore::Reduced); }
    } reset;
    QTemporaryDir dir;
    const QString path = dir.filePath("progressive.jpg");
    WriteProgressiveNoise(path, 400, 304);
    const QString cut = dir.filePath("cut.jpg");
    ASSERT_NO_FATAL_FAILURE(WriteCutShort(path, cut));
    const QString dense = dir.filePath("dense.jpg");
    WriteProgressiveNoise(dense, 400, 304, true);

    struct TRow {
        const char *name;
        const QString *path;
        QSize hint;
        bool skipAcScans;
        int reduction;
    };
    // The hints pick the reductions from 400 x 304: halves give 200 x 152, quarters 100 x 76,
    // eighths 50 x 38, and 0 x 0 means full size.
    const TRow rows[] = {
        {"1/8, AC scans dropped", &path, QSize(50, 38), true, 8},
        {"1/8, AC scans decoded", &path, QSize(50, 38), false, 8},
        {"1/4", &path, QSize(100, 76), false, 4},
        {"1/2", &path, QSize(200, 152), false, 2},
        {"full size", &path, QSize(0, 0), false, 1},
        {"cut short, 1/8", &cut, QSize(50, 38), true, 8},
        {"cut short, full size", &cut, QSize(0, 0), false, 1},
        {"dense blocks, full size", &dense, QSize(0, 0), false, 1},
        {"dense blocks, 1/4", &dense, QSize(100, 76), false, 4},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        decode::TPictureFile file;
        ASSERT_TRUE(file.open(*row.path));
        // Whole gives the reference pixels from the library's own arrays; Always forces the
        // compact store for the same file and arguments.
        decode::SetCoefficientStore(decode::TCoefficientStore::Whole);
        const decode::TJpegPicture library =
            decode::DecodeJpeg(file, row.hint.width(), row.hint.height(), row.skipAcScans);
        decode::SetCoefficientStore(decode::TCoefficientStore::Always);
        const decode::TJpegPicture compact =
            decode::DecodeJpeg(file, row.hint.width(), row.hint.height(), row.skipAcScans);
        ASSERT_FALSE(library.image.isNull());
        EXPECT_EQ(library.reduction, row.reduction);
        EXPECT_EQ(compact.reduction, library.reduction);
        // QImage equality compares every pixel, so the compact store must match exactly, not
        // within a tolerance.
        EXPECT_TRUE(compact.image == library.image);
    }
}

TEST(DecodeJpegVariants, OneEighthReservesWhatItsCoefficientsNeed)
{
    // A decode at 1/8 reserves room for the coefficients it keeps once the
    // AC scans are dropped. What its store then takes must stay within
    // that, also where colour is subsampled and keeps its AC scans.
    QTemporaryDir dir;
    struct TRow {
        const char *name;
        bool dense;
    };
    for (const TRow row : {TRow{"gradients", false}, TRow{"noise at the highest quality", true}}) {
        SCOPED_TRACE(row.name);
        // The files p0.jpg and p1.jpg stay in dir; p0.jpg is cut short further down.
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(int(row.dense)));
        WriteProgressiveNoise(path, 1600, 1200, row.dense);
        decode::TPictureFile file;
        ASSERT_TRUE(file.open(path));
        const decode::TJpegHeader h = decode::ReadJpegHeader(file);
        ASSERT_TRUE(h.progressive);
        // The last argument is the room given to the decode: the header's estimate for the
        // coefficients kept once the AC scans are dropped.
        const decode::TJpegPicture pic = decode::DecodeJpeg(file, 200, 150, true, h.dcScanCoefficientBytes);
        ASSERT_FALSE(pic.image.isNull());
        EXPECT_EQ(pic.reduction, 8);
        EXPECT_GT(decode::LastCoefficientStoreBytes(), 0);
        EXPECT_LE(decode::LastCoefficientStoreBytes(), h.dcScanCoefficientBytes);
        // The estimate must be under half of the whole arrays, or reserving it would save little.
        EXPECT_LT(h.dcScanCoefficientBytes, h.coefficientBytes / 2);
    }

    // When the AC scans stay after all (the file is cut short, so they
    // cannot be filtered), a decode whose room does not hold the whole
    // arrays is not run; given any room, it decodes as usual.
    const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
    // The source is the gradients file written by the loop above.
    ASSERT_NO_FATAL_FAILURE(WriteCutShort(dir.filePath(QStringLiteral("p0.jpg")), cut));
    decode::TPictureFile file;
    ASSERT_TRUE(file.open(cut));
    const decode::TJpegHeader h = decode::ReadJpegHeader(file);
    // Cut short, the file keeps its AC scans and needs the whole arrays, more than the room given,
    // so the decode is refused with needsRoom set and no image.
    const decode::TJpegPicture refused = decode::DecodeJpeg(file, 200, 150, true, h.dcScanCoefficientBytes);
    EXPECT_TRUE(refused.needsRoom);
    EXPECT_TRUE(refused.image.isNull());
    // Without a room argument the decode runs, and since the AC scans cannot be dropped, its
    // pixels must equal those of the decode that keeps them.
    const decode::TJpegPicture anyRoom = decode::DecodeJpeg(file, 200, 150, true);
    const decode::TJpegPicture allScans = decode::DecodeJpeg(file, 200, 150, false);
    EXPECT_FALSE(anyRoom.needsRoom);
    ASSERT_FALSE(anyRoom.image.isNull());
    EXPECT_TRUE(anyRoom.image == allScans.image);
}

TEST(DecodeJpegVariants, CompactStoreGivesBackWhatEarlierScansWrote)
{
    // Every scan writes each row of blocks again, packed anew; the store
    // must give back the room the earlier scans' rows took, so that it
    // never holds much more than the library's arrays (a few partly
    // filled chunks of each component), however many scans the file has.
    struct TResetStore {
        ~TResetStore() { decode::SetCoefficientStore(decode::TCoefficientStore::Reduced); }
    } reset;
    decode::SetCoefficientStore(decode::TCoefficientStore::Always);
    QTemporaryDir dir;
    // One MiB allowed above the library's arrays for partly filled chunks.
    constexpr qint64 kChunkSlack = 1 << 20;
    struct TRow {
        const char *name;
        bool dense;
        QSize hint;
    };
    for (const TRow row : {TRow{"gradients, 1/4", false, QSize(400, 300)},
                           TRow{"noise at the highest quality, full size", true, QSize(1600, 1200)},
                           TRow{"noise at the highest quality, 1/4", true, QSize(400, 300)}}) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(int(row.dense)));
        // Rows of the same density share one file; the two dense rows write it once.
        if (!QFileInfo::exists(path))
            WriteProgressiveNoise(path, 1600, 1200, row.dense);
        decode::TPictureFile file;
        ASSERT_TRUE(file.open(path));
        const decode::TJpegHeader h = decode::ReadJpegHeader(file);
        const decode::TJpegPicture pic = decode::DecodeJpeg(file, row.hint.width(), row.hint.height(), false);
        ASSERT_FALSE(pic.image.isNull());
        EXPECT_GT(decode::LastCoefficientStoreBytes(), 0);
        // The store may take no more than the whole arrays plus the slack, however many scans
        // rewrote the blocks.
        EXPECT_LE(decode::LastCoefficientStoreBytes(), h.coefficientBytes + kChunkSlack);
    }
}

TEST(DecodeJpegVariants, ProgressiveThatNeedsMoreThanItsEstimateDecodesAlone)
{
    // Cut short, a large progressive file keeps its AC scans at 1/8 and
    // needs its whole coefficient arrays, far beyond what its decode
    // reserved: it runs again alone, holding the whole budget, and decodes.
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("large.jpg"));
    // Large enough that its whole coefficient arrays lie far beyond what a 1/8 decode reserves.
    WriteProgressiveNoise(whole, 4000, 3000);
    const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
    ASSERT_NO_FATAL_FAILURE(WriteCutShort(whole, cut));

    TDecodeBudget &shared = TDecodeBudget::Shared();
    // Clears the peak so PeakReserved reflects only the decode below.
    shared.ResetPeak();
    // 500 x 375 is 4000 / 8 by 3000 / 8, so 1/8 covers the hint.
    const TDecodedPicture d = LoadPictureBitmap(cut, 500, 375, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_FALSE(d.outOfMemory);
    EXPECT_EQ(d.reduction, 8);
    // A peak equal to the total shows that the retry held the whole shared budget.
    EXPECT_EQ(shared.PeakReserved(), shared.Total()) << "it did not run alone";
}

// ---------------------------------------------------------------------------
// DICOM greyscale: stored values go through rescale and window

struct TDicomGreyRow {
    const char *name;
    const char *photometric;
    int bits;
    bool withWindow;
    int wantLeft, wantMiddle, wantRight;  // grey levels at stored values 0, 3/7 and 7/7 of the range
};

std::ostream &operator<<(std::ostream &os, const TDicomGreyRow &r)
{
    return os << r.name;
}

class DecodeDicomGrey : public ::testing::TestWithParam<TDicomGreyRow> {};

TEST_P(DecodeDicomGrey, MapsStoredValuesToGreys)
{
    const TDicomGreyRow &row = GetParam();
    auto element = [](QByteArray &b, int group, int elem, const QByteArray &value) {
        // Implicit VR after the meta group: no VR letters, and every length is 32 bits.
        put16le(b, group);  // implicit VR: tag, 32-bit length, value
        put16le(b, elem);
        put32le(b, quint32(value.size()));
        b.append(value);
    };
    auto u16 = [](int v) {
        QByteArray b;
        put16le(b, v);
        return b;
    };
    QByteArray meta;
    // The meta element is written with "UI" and a 16-bit length, padded to 18 bytes. Unlike
    // makeDicomRgb, no group length element comes before it.
    const QByteArray syntax("1.2.840.10008.1.2\0", 18);
    put16le(meta, 2);
    put16le(meta, 0x10);
    meta.append("UI", 2);
    put16le(meta, int(syntax.size()));
    meta.append(syntax);
    QByteArray file = QByteArray(128, '\0') + "DICM" + meta;
    element(file, 0x28, 0x02, u16(1));
    // Photometric padded with spaces to 12 characters: MONOCHROME1 becomes "MONOCHROME1 ".
    element(file, 0x28, 0x04, QByteArray(row.photometric).leftJustified(12, ' '));
    // 4 rows of 8 columns.
    element(file, 0x28, 0x10, u16(4));
    element(file, 0x28, 0x11, u16(8));
    // 16-bit rows store 12 bits, 8-bit rows 8; pixel representation 0 means unsigned.
    element(file, 0x28, 0x100, u16(row.bits));
    element(file, 0x28, 0x101, u16(row.bits == 16 ? 12 : 8));
    element(file, 0x28, 0x103, u16(0));
    if (row.withWindow) {
        // Window and rescale values are decimal strings; "1 " is padded to an even length.
        element(file, 0x28, 0x1050, "1024");  // centre
        element(file, 0x28, 0x1051, "2048");  // width: 0..2047 maps to black..white
        element(file, 0x28, 0x1052, "-1024");  // intercept
        element(file, 0x28, 0x1053, "1 ");     // slope
    }
    QByteArray pixels;
    const int maxValue = row.bits == 16 ? 4095 : 255;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Column x holds x * max / 7. At 12 bits column 3 is 1755 and column 7 is 4095; at 8
            // bits they are 109 and 255.
            const int v = x * maxValue / 7;
            if (row.bits == 16)
                put16le(pixels, v);
            else
                pixels.append(char(v));
        }
    element(file, 0x7FE0, 0x10, pixels);

    QTemporaryDir dir;
    const QString path = dir.filePath("slice.dcm");
    ASSERT_TRUE(writeBytes(path, file));
    const TDecodedPicture d = LoadPictureBitmap(path, 0, 0, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.bitmap.size(), QSize(8, 4));
    // Columns 0, 3 and 7 of row 1. Inverted8 gives 255 - 109 = 146 in the middle; Grey12AutoRange
    // maps 0..4095 to 0..255, so 1755 gives about 109.
    EXPECT_NEAR(QColor(d.bitmap.pixel(0, 1)).red(), row.wantLeft, 2);
    EXPECT_NEAR(QColor(d.bitmap.pixel(3, 1)).red(), row.wantMiddle, 2);
    EXPECT_NEAR(QColor(d.bitmap.pixel(7, 1)).red(), row.wantRight, 2);
    const TPictureParams p = ReadPictureParams(path);
    // The header reports the bits stored (12), not the 16 allocated.
    EXPECT_EQ(p.bitsPerSample, row.bits == 16 ? 12 : 8);
    EXPECT_EQ(p.samplesPerPixel, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeDicomGrey,
    ::testing::Values(TDicomGreyRow{"Grey8", "MONOCHROME2", 8, false, 0, 109, 255},
                      TDicomGreyRow{"Inverted8", "MONOCHROME1", 8, false, 255, 146, 0},
                      TDicomGreyRow{"Grey12AutoRange", "MONOCHROME2", 16, false, 0, 109, 255},
                      // modality value = stored - 1024, window 0..2047: stored 1755
                      // gives 731, about 91; the ends fall outside and clip
                      TDicomGreyRow{"Grey12Windowed", "MONOCHROME2", 16, true, 0, 91, 255}),
    [](const ::testing::TestParamInfo<TDicomGreyRow> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// EXIF orientation

struct TOrientationRow {
    int orientation;
    QColor topLeft;
    QColor topRight;
    bool turned;  // width and height exchanged
};

std::ostream &operator<<(std::ostream &os, const TOrientationRow &r)
{
    return os << "orientation " << r.orientation;
}

class DecodeOrientation : public ::testing::TestWithParam<TOrientationRow> {};

TEST_P(DecodeOrientation, TurnsTheJpegUpright)
{
    const TOrientationRow &row = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("turned.jpg");
    // The JPEG is saved upright; the orientation tag is added afterwards, so the stored pixels
    // never change.
    ASSERT_TRUE(quadrants().save(path, "jpg", 95));
    {
        // The block ends the Exiv2 image before the decoder opens the file.
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        ASSERT_TRUE(image.get());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.Image.Orientation"] = uint16_t(row.orientation);
        image->setExifData(exif);
        image->writeMetadata();
    }
    const TDecodedPicture d = LoadPictureBitmap(path, 0, 0, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.bitmap.width(), row.turned ? kH : kW);
    EXPECT_EQ(d.bitmap.height(), row.turned ? kW : kH);
    // Samples 2 pixels in from the top corners, away from the quadrant boundary; 40 allows for
    // JPEG loss.
    EXPECT_TRUE(colourNear(d.bitmap, 2, 2, row.topLeft, 40));
    EXPECT_TRUE(colourNear(d.bitmap, d.bitmap.width() - 3, 2, row.topRight, 40));

    // The header facts stay as stored.
    const TPictureParams p = ReadPictureParams(path);
    EXPECT_EQ(p.width, kW);
    EXPECT_EQ(p.height, kH);
}

// Worked example: orientation 6 turns the stored picture clockwise, so the top row becomes the
// stored left column read upwards; the top left shows the stored bottom left and the top right the
// stored top left.
INSTANTIATE_TEST_SUITE_P(AllEight, DecodeOrientation,
                         ::testing::Values(TOrientationRow{1, kTopLeft, kTopRight, false},
                                           TOrientationRow{2, kTopRight, kTopLeft, false},
                                           TOrientationRow{3, kBottomRight, kBottomLeft, false},
                                           TOrientationRow{4, kBottomLeft, kBottomRight, false},
                                           TOrientationRow{5, kTopLeft, kBottomLeft, true},
                                           TOrientationRow{6, kBottomLeft, kTopLeft, true},
                                           TOrientationRow{7, kBottomRight, kTopRight, true},
                                           TOrientationRow{8, kTopRight, kBottomRight, true}));

TEST(DecodeOrientationFit, UprightBoxFitsThePictureAsItStands)
{
    // A 1600 x 800 file with orientation 6 stands 800 x 1600. In a box of
    // 200 x 400 already turned as the page draws it, it is drawn 200 x 400:
    // 1/4 serves (400 x 200 as stored). Taking the stored sides as they
    // stand would give 1/8, half the pixels drawn.
    QTemporaryDir dir;
    QImage img(1600, 800, QImage::Format_RGB888);
    img.fill(QColor(200, 40, 40));
    const QString plain = dir.filePath("plain.jpg");
    const QString turned = dir.filePath("turned.jpg");
    ASSERT_TRUE(img.save(plain, "jpg", 90));
    ASSERT_TRUE(img.save(turned, "jpg", 90));
    {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(turned).toStdString());
        ASSERT_TRUE(image.get());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.Image.Orientation"] = uint16_t(6);
        image->setExifData(exif);
        image->writeMetadata();
    }
    // Both calls pass the same arguments, so the orientation tag is the only difference between
    // them.
    const TDecodedPicture d = LoadPictureBitmap(turned, 200, 400, clWhite, true, nullptr, nullptr, true);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.reduction, 4);
    // 1/4 of 1600 x 800 is 400 x 200 as stored, which stands 200 x 400 once turned.
    EXPECT_EQ(d.bitmap.size(), QSize(200, 400));
    // Without an orientation the picture stands as stored: 200 x 100 drawn.
    const TDecodedPicture p = LoadPictureBitmap(plain, 200, 400, clWhite, true, nullptr, nullptr, true);
    // Stored 1600 x 800 fits the 200 x 400 box at 200 x 100, limited by its width, so 1/8 already
    // gives every pixel drawn.
    EXPECT_EQ(p.reduction, 8);
    EXPECT_EQ(p.bitmap.size(), QSize(200, 100));
}

// ---------------------------------------------------------------------------
// Reduction while decoding

struct TReductionRow {
    int width, height;  // picture
    int hintW, hintH;
    int factor;
    int outW, outH;
};

std::ostream &operator<<(std::ostream &os, const TReductionRow &r)
{
    return os << r.width << "x" << r.height << " hinted " << r.hintW << "x" << r.hintH;
}

class DecodeJpegReduction : public ::testing::TestWithParam<TReductionRow> {};

TEST_P(DecodeJpegReduction, TakesTheLargestReductionStillCoveringTheHint)
{
    const TReductionRow &r = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    // Saved at quality 90; only the sizes are compared, so the JPEG loss does not matter here.
    ASSERT_TRUE(quadrants(r.width, r.height).save(path, "jpg", 90));
    const TDecodedPicture d = LoadPictureBitmap(path, r.hintW, r.hintH, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.reduction, r.factor);
    EXPECT_EQ(d.bitmap.size(), QSize(r.outW, r.outH));
}

// A zero or negative side in the hint, or a hint at least the picture's size, gives 1. Otherwise
// the largest of 2, 4 and 8 is taken whose sides still cover the hint: 401 x 300 needs 401, but
// halving gives 400, so 1. For 801 x 601 sides round up: 1/8 is 101 x 76 (601 / 8 = 75.1), and 102
// wide falls back to 1/4, giving 201 x 151.
INSTANTIATE_TEST_SUITE_P(Hints, DecodeJpegReduction,
                         ::testing::Values(TReductionRow{800, 600, 0, 0, 1, 800, 600},
                                           TReductionRow{800, 600, -5, 100, 1, 800, 600},
                                           TReductionRow{800, 600, 100, 0, 1, 800, 600},
                                           TReductionRow{800, 600, 800, 600, 1, 800, 600},
                                           TReductionRow{800, 600, 2000, 2000, 1, 800, 600},
                                           TReductionRow{800, 600, 400, 300, 2, 400, 300},
                                           TReductionRow{800, 600, 401, 300, 1, 800, 600},
                                           TReductionRow{800, 600, 400, 301, 1, 800, 600},
                                           TReductionRow{800, 600, 399, 10, 2, 400, 300},
                                           TReductionRow{800, 600, 200, 150, 4, 200, 150},
                                           TReductionRow{800, 600, 100, 75, 8, 100, 75},
                                           TReductionRow{800, 600, 1, 1, 8, 100, 75},
                                           // sides that do not divide: rounded up
                                           TReductionRow{801, 601, 101, 76, 8, 101, 76},
                                           TReductionRow{801, 601, 102, 76, 4, 201, 151}));

struct TJp2ReductionRow {
    int levels;  // resolution levels in the codestream
    int hintW, hintH;
    int factor;
};

std::ostream &operator<<(std::ostream &os, const TJp2ReductionRow &r)
{
    return os << r.levels << " levels, hinted " << r.hintW << "x" << r.hintH;
}

class DecodeJp2Reduction : public ::testing::TestWithParam<TJp2ReductionRow> {};

TEST_P(DecodeJp2Reduction, ReducesByResolutionLevels)
{
    const TJp2ReductionRow &r = GetParam();
    if (!testutil::haveTool("opj_compress"))
        GTEST_SKIP() << "opj_compress (libopenjp2-tools) is not installed";
    QTemporaryDir dir;
    const QString png = dir.filePath("source.png");
    const QString path = dir.filePath("photo.jp2");
    ASSERT_TRUE(quadrants(256, 192).save(png, "png"));
    // -n sets the number of resolution levels; each level beyond the first allows one more
    // halving.
    ASSERT_EQ(testutil::runTool("opj_compress", {"-i", png, "-o", path, "-n", QString::number(r.levels)}), 0);
    const TDecodedPicture d = LoadPictureBitmap(path, r.hintW, r.hintH, clWhite);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.reduction, r.factor);
    // 256 and 192 divide by every factor used, so the sizes are exact. 65 wide needs 2, since 256
    // / 4 = 64. With 6 levels a 10 x 10 hint still stops at 8.
    EXPECT_EQ(d.bitmap.size(), QSize(256 / r.factor, 192 / r.factor));
    EXPECT_TRUE(colourNear(d.bitmap, d.bitmap.width() / 4, d.bitmap.height() / 4, kTopLeft, 8));
}

INSTANTIATE_TEST_SUITE_P(Hints, DecodeJp2Reduction,
                         ::testing::Values(TJp2ReductionRow{6, 0, 0, 1}, TJp2ReductionRow{6, 128, 96, 2},
                                           TJp2ReductionRow{6, 64, 48, 4}, TJp2ReductionRow{6, 65, 48, 2},
                                           TJp2ReductionRow{6, 10, 10, 8},
                                           // only two levels: no deeper than half size
                                           TJp2ReductionRow{2, 10, 10, 2}));

// ---------------------------------------------------------------------------
// Alpha flattening onto the paper colour

struct TAlphaRow {
    const char *ext;
    TMaker make;
    bool partialAlpha;  // the format keeps 50 % alpha (GIF keeps only on/off)
};

std::ostream &operator<<(std::ostream &os, const TAlphaRow &r)
{
    return os << r.ext;
}

class DecodeAlpha : public ::testing::TestWithParam<TAlphaRow> {};

TEST_P(DecodeAlpha, FlattensOntoThePaperColour)
{
    const TAlphaRow &row = GetParam();
    QTemporaryDir dir;
    // Left half opaque red, right top half-transparent blue, right bottom clear.
    QImage img(kW, kH, QImage::Format_ARGB32);
    // Starts fully transparent; the bottom right is left clear.
    img.fill(Qt::transparent);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (x < kW / 2)
                img.setPixel(x, y, qRgba(255, 0, 0, 255));
            else if (y < kH / 2)
                img.setPixel(x, y, qRgba(0, 0, 255, 128));
        }
    TMakeContext c;
    c.picture = img;
    c.png = dir.filePath("source.png");
    ASSERT_TRUE(img.save(c.png, "png"));
    c.target = dir.filePath(QStringLiteral("alpha") + QString::fromLatin1(row.ext));
    // Only convert or opj_compress can be missing; a Qt maker failing here also skips.
    if (!row.make(c))
        GTEST_SKIP() << "could not make the " << row.ext << " fixture (tool missing?)";

    // Half-transparent blue over this paper: red 0 x 128/255 + 0x40 x 127/255 is about 0x20, green
    // 0x80 x 127/255 is about 0x40, and blue is 0xFF either way, which is the colour checked
    // below.
    const TColor paper = 0x00FF8040;  // blue FF, green 80, red 40
    const QColor paperColour(0x40, 0x80, 0xFF);
    const TDecodedPicture d = LoadPictureBitmap(c.target, 0, 0, paper);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.bitmap.format(), QImage::Format_RGB888);
    // Opaque red must come out unchanged, whatever the paper colour.
    EXPECT_TRUE(colourNear(d.bitmap, kW / 4, kH / 2, QColor(255, 0, 0), 2));
    // The clear quarter must show the paper colour itself.
    EXPECT_TRUE(colourNear(d.bitmap, 3 * kW / 4, 3 * kH / 4, paperColour, 2));
    if (row.partialAlpha) {
        // GIF keeps only on/off transparency, so the half-blend check applies only to formats with
        // partial alpha.
        EXPECT_TRUE(colourNear(d.bitmap, 3 * kW / 4, kH / 4, QColor(0x20, 0x40, 0xFF), 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeAlpha,
                         ::testing::Values(TAlphaRow{".png", byQt("png"), true},
                                           TAlphaRow{".gif", byConvert("gif:"), false},
                                           TAlphaRow{".tga", byConvert("tga:"), true},
                                           TAlphaRow{".tif", byQt("tiff"), true},
                                           TAlphaRow{".psd", byConvert("psd:", {"-depth", "8"}), true},
                                           TAlphaRow{".jp2", byOpenJpeg(), true}),
                         [](const ::testing::TestParamInfo<TAlphaRow> &info) {
                             return std::string(info.param.ext + 1);
                         });

// ---------------------------------------------------------------------------
// Camera raw files

// A little-endian TIFF with the given first IFD and one optional sub-IFD.
QByteArray tiffWith(const QList<QPair<int, quint32>> &ifd0, const QList<QPair<int, quint32>> &sub = {},
                    const QByteArray &at8 = QByteArray())
{
    // Little-endian TIFF magic, then IFD0 at offset 16. Bytes 8 to 15 hold at8, padded with zeros,
    // which the CR2 row uses for its marker.
    QByteArray b("II*\0", 4);
    put32le(b, 16);
    b.append(at8.leftJustified(8, '\0'));
    // Each entry is 12 bytes: a tag, type LONG, count 1 and the value inline. A zero next-IFD
    // offset ends the directory.
    auto writeIfd = [&b](QList<QPair<int, quint32>> entries) {
        put16le(b, int(entries.size()));
        for (const auto &[tag, value] : entries) {
            put16le(b, tag);
            put16le(b, 4);  // LONG
            put32le(b, 1);
            put32le(b, value);
        }
        put32le(b, 0);
    };
    QList<QPair<int, quint32>> first = ifd0;
    if (!sub.isEmpty())
        first.append({330, quint32(16 + 2 + 12 * (first.size() + 1) + 4)});
    writeIfd(first);
    if (!sub.isEmpty())
        writeIfd(sub);
    // The file ends with 256 zero bytes after the directories.
    return b.append(QByteArray(256, '\0'));
}

struct TRawRow {
    const char *name;
    QByteArray bytes;
};

std::ostream &operator<<(std::ostream &os, const TRawRow &r)
{
    return os << r.name;
}

class DecodeCameraRaw : public ::testing::TestWithParam<TRawRow> {};

TEST_P(DecodeCameraRaw, IsDetectedAndLeftUndecoded)
{
    QTemporaryDir dir;
    // The extension says JPEG: detection goes by content.
    const QString path = dir.filePath("photo.jpg");
    ASSERT_TRUE(writeBytes(path, GetParam().bytes));
    EXPECT_TRUE(IsCameraRawFile(path));
    // A raw file must be neither decoded nor have its header facts read, even though it is
    // detected.
    EXPECT_TRUE(LoadPictureBitmap(path, 0, 0, clWhite).bitmap.isNull());
    EXPECT_FALSE(ReadPictureParams(path).ok);
}

// A small uncompressed RGB thumbnail directory: 160 x 120, 8 bits, compression 1, photometric 2, 3
// samples.
const QList<QPair<int, quint32>> kThumbIfd = {{256, 160}, {257, 120}, {258, 8}, {259, 1}, {262, 2}, {277, 3}};

// The TIFF-based rows put camera-specific tags in IFD0 or a sub-IFD; the others are short headers
// followed by zeros.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeCameraRaw,
    ::testing::Values(
        TRawRow{"CR2", tiffWith(kThumbIfd, {}, QByteArray("CR\x02\0", 4))},
        TRawRow{"NEF", tiffWith(kThumbIfd, {{256, 4000}, {257, 3000}, {259, 34713}, {262, 32803}})},
        TRawRow{"ARW", tiffWith(kThumbIfd, {{256, 6000}, {257, 4000}, {259, 32767}})},
        TRawRow{"DNG", tiffWith(kThumbIfd + QList<QPair<int, quint32>>{{50706, 0x00000401}})},
        TRawRow{"PEF", tiffWith({{256, 6000}, {257, 4000}, {259, 65535}, {262, 32803}})},
        TRawRow{"ORF", QByteArray("IIRO\x08\0\0\0", 8) + QByteArray(64, '\0')},
        TRawRow{"RW2", QByteArray("IIU\0\x08\0\0\0", 8) + QByteArray(64, '\0')},
        TRawRow{"RAF", QByteArray("FUJIFILMCCD-RAW 0201FF383501") + QByteArray(64, '\0')},
        TRawRow{"CRW", QByteArray("II\x1a\0\0\0HEAPCCDR", 14) + QByteArray(64, '\0')},
        TRawRow{"CR3", QByteArray("\0\0\0\x18" "ftypcrx \0\0\0\x01" "crx isom", 24) + QByteArray(64, '\0')}),
    [](const ::testing::TestParamInfo<TRawRow> &info) { return std::string(info.param.name); });

TEST(DecodeCameraRaw, OrdinaryTiffFromACameraIsNotRaw)
{
    // A TIFF saved by an editor keeps the camera's Make tag; it is a normal picture.
    QTemporaryDir dir;
    const QString path = dir.filePath("edited.tif");
    ASSERT_TRUE(quadrants().save(path, "tiff"));
    {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        // Only a Make tag is added; the file stays an ordinary RGB TIFF, so detection must not go
        // by the maker.
        exif["Exif.Image.Make"] = "NIKON CORPORATION";
        image->setExifData(exif);
        image->writeMetadata();
    }
    EXPECT_FALSE(IsCameraRawFile(path));
    EXPECT_FALSE(LoadPictureBitmap(path, 0, 0, clWhite).bitmap.isNull());
}

// ---------------------------------------------------------------------------
// Header facts

struct TParamsRow {
    const char *name;
    std::function<bool(const QString &)> make;
    int bitsPerSample, samplesPerPixel;
};

std::ostream &operator<<(std::ostream &os, const TParamsRow &r)
{
    return os << r.name;
}

// Makes the file from the quadrant picture with ImageMagick.
std::function<bool(const QString &)> viaConvert(const QString &prefix, const QStringList &extra = {})
{
    return [prefix, extra](const QString &p) {
        // The PNG source goes beside the target with ".png" appended; the prefix sets the written
        // format.
        const QString png = p + ".png";
        return quadrants().save(png, "png")
               && testutil::runTool("convert", QStringList{png} + extra + QStringList{prefix + p}) == 0;
    };
}

class DecodeHeaderFacts : public ::testing::TestWithParam<TParamsRow> {};

TEST_P(DecodeHeaderFacts, GivesBitsAndSamples)
{
    QTemporaryDir dir;
    // The path has no extension, so the facts must come from the file's content.
    const QString path = dir.filePath("picture");
    ASSERT_TRUE(GetParam().make(path));
    const TPictureParams p = ReadPictureParams(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.width, kW);
    EXPECT_EQ(p.height, kH);
    EXPECT_EQ(p.bitsPerSample, GetParam().bitsPerSample);
    EXPECT_EQ(p.samplesPerPixel, GetParam().samplesPerPixel);
}

// Palette and grey pictures report one sample. GIF is expected to report 2 bits, enough for the
// four quadrant colours; PNG with alpha reports 4 samples.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodeHeaderFacts,
    ::testing::Values(
        TParamsRow{"Png24", [](const QString &p) { return quadrants().save(p, "png"); }, 8, 3},
        TParamsRow{"PngIndexed",
                   [](const QString &p) {
                       return quadrants().convertToFormat(QImage::Format_Indexed8).save(p, "png");
                   },
                   8, 1},
        TParamsRow{"PngGrey16",
                   [](const QString &p) {
                       return quadrants().convertToFormat(QImage::Format_Grayscale16).save(p, "png");
                   },
                   16, 1},
        TParamsRow{"PngAlpha",
                   [](const QString &p) {
                       return quadrants().convertToFormat(QImage::Format_ARGB32).save(p, "png");
                   },
                   8, 4},
        TParamsRow{"Bmp24", [](const QString &p) { return quadrants().save(p, "bmp"); }, 8, 3},
        TParamsRow{"JpegGrey",
                   [](const QString &p) {
                       return quadrants().convertToFormat(QImage::Format_Grayscale8).save(p, "jpg");
                   },
                   8, 1},
        TParamsRow{"Jpeg", [](const QString &p) { return quadrants().save(p, "jpg"); }, 8, 3},
        TParamsRow{"Tiff", [](const QString &p) { return quadrants().save(p, "tiff"); }, 8, 3},
        TParamsRow{"Gif", viaConvert("gif:"), 2, 1},
        TParamsRow{"PsdRgb", viaConvert("psd:", {"-type", "TrueColor", "-depth", "8"}), 8, 3},
        TParamsRow{"Pcx24", viaConvert("pcx:", {"-type", "TrueColor"}), 8, 3},
        TParamsRow{"PcxPalette", viaConvert("pcx:", {"-type", "Palette"}), 8, 1},
        TParamsRow{"DcxPalette", viaConvert("dcx:", {"-type", "Palette"}), 8, 1}),
    [](const ::testing::TestParamInfo<TParamsRow> &info) { return std::string(info.param.name); });

}  // namespace
