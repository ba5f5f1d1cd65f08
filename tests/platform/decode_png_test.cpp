// PNG pictures too large to decode whole are read row by row and reduced on
// the way; the result must be what reducing the whole picture would give.
#include "platform/decode_common.h"
#include "platform/decode_png.h"
#include "platform/decode_qt.h"
#include "platform/picturedecode.h"
#include <QImage>
#include <QTemporaryDir>
#include <png.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using RowFn = std::function<void(int y, std::vector<png_byte> &row)>;

// Writes a PNG through libpng, one row at a time, so tests can make
// pictures of any colour type, interlaced ones, and ones larger than memory
// would comfortably hold as a bitmap.
bool WritePng(const QString &path, int w, int h, int colorType, int depth, bool interlaced, const RowFn &rowFn,
              const std::vector<png_color> &palette = {})
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error after this point jumps back here: both structs are destroyed and the file
    // is closed, so a failed write returns false and the test fails its ASSERT.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    // The lowest nonzero compression level keeps writing fast, which matters for the
    // 11000-pixel-square scan. PNG is lossless, so the level cannot change the decoded pixels.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Only palette pictures get a PLTE chunk. The other colour types ignore the palette argument,
    // which defaults to empty.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    // The grey 16 row function stores samples through a quint16 pointer, so each sample's two
    // bytes are in host order; png_set_swap makes libpng exchange them when it writes each row.
    if (depth == 16)
        png_set_swap(png);  // rows are given in the machine's byte order
    // One buffer, sized by libpng from width, depth and colour type, is reused for every row and
    // pass. For example, 37 RGB pixels at 8 bits take 111 bytes, and 37 palette pixels at 4 bits
    // take 19.
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    // For Adam7 libpng reports 7 passes and expects every full row once per pass, taking from it
    // the pixels each pass needs. Without interlacing it reports 1, so rowFn runs h times.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            // rowFn must set every byte it relies on, because the buffer still holds the previous
            // row; the palette case clears it itself before OR-ing in nibbles.
            rowFn(y, row);
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The result of fclose counts too, so a failed flush of the last buffered bytes also fails the
    // fixture.
    return std::fclose(f) == 0;
}

// Takes the row-by-row reducing path. It gives a null image when the file does not open, which the
// refusal test cannot tell apart from a refused decode.
QImage DecodeReduced(const QString &path, int factor)
{
    decode::TPictureFile file;
    return file.open(path) ? decode::DecodePngReduced(file, factor, 0xFFFFFF) : QImage();
}

// The reference path: Qt decodes the whole picture and ReduceRgb888 shrinks it by the same factor.
// Both paths get the same colour argument, so alpha in the rgba case is treated alike.
QImage DecodeWholeThenReduce(const QString &path, int factor)
{
    decode::TPictureFile file;
    if (!file.open(path))
        return QImage();
    return decode::ReduceRgb888(decode::DecodeWithQt(file, "png", 0xFFFFFF), factor);
}

TEST(DecodePngReduced, MatchesReducingTheWholePictureForEveryColourType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Odd sizes, so the last blocks at the right and bottom are partial.
    const int w = 37, h = 29;
    // The pattern changes with every pixel and channel, so a block boundary off by one pixel or a
    // swapped channel shows. For example, value(1, 0, 2) = (7 + 142) & 0xFF = 149.
    auto value = [](int x, int y, int c) { return png_byte((x * 7 + y * 13 + c * 71) & 0xFF); };
    // Sixteen entries cover every index the 4-bit palette case writes, since (x + y) & 15 is
    // always between 0 and 15.
    std::vector<png_color> palette(16);
    for (int i = 0; i < 16; ++i)
        palette[size_t(i)] = png_color{png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
    struct Case {
        const char *name;
        int colorType;
        int depth;
        RowFn row;
    };
    const Case cases[] = {
        {"rgb", PNG_COLOR_TYPE_RGB, 8,
         [&](int y, std::vector<png_byte> &r) {
             for (int x = 0; x < w; ++x)
                 for (int c = 0; c < 3; ++c)
                     r[size_t(x * 3 + c)] = value(x, y, c);
         }},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8,
         [&](int y, std::vector<png_byte> &r) {
             for (int x = 0; x < w; ++x) {
                 for (int c = 0; c < 3; ++c)
                     r[size_t(x * 4 + c)] = value(x, y, c);
                 // Alpha follows its own pattern, independent of the colour values, so flattening
                 // is tested at many different alpha levels.
                 r[size_t(x * 4 + 3)] = png_byte((x * 31 + y * 3) & 0xFF);
             }
         }},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8,
         [&](int y, std::vector<png_byte> &r) {
             for (int x = 0; x < w; ++x)
                 r[size_t(x)] = value(x, y, 0);
         }},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16,
         [&](int y, std::vector<png_byte> &r) {
             // Multiplying by 257 repeats the 8-bit value in both bytes (0x9A becomes 0x9A9A), so
             // scaling back to 8 bits lands on or next to the original value.
             auto *p = reinterpret_cast<quint16 *>(r.data());
             for (int x = 0; x < w; ++x)
                 p[x] = quint16(value(x, y, 0) * 257);
         }},
        {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4,
         [&](int y, std::vector<png_byte> &r) {
             // Two pixels share a byte, the even-numbered one in the high nibble. For example, x =
             // 3 on row 0 puts index 3 into the low nibble of byte 1. Clearing first drops the
             // bits of the previous row.
             std::fill(r.begin(), r.end(), 0);
             for (int x = 0; x < w; ++x)
                 r[size_t(x / 2)] |= png_byte(((x + y) & 15) << (x % 2 ? 0 : 4));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".png");
        // Every case writes its own non-interlaced file; the palette argument goes to all of them
        // but is used only by the palette case.
        ASSERT_TRUE(WritePng(path, w, h, c.colorType, c.depth, false, c.row, palette));
        // Factor 1 checks the pass-through. At 8 the last block column holds 5 pixels (37 = 4 x 8
        // + 5) and the last block row holds 5 rows (29 = 3 x 8 + 5).
        for (int factor : {1, 2, 4, 8}) {
            SCOPED_TRACE(factor);
            const QImage expected = DecodeWholeThenReduce(path, factor);
            const QImage got = DecodeReduced(path, factor);
            ASSERT_FALSE(expected.isNull());
            ASSERT_EQ(got.size(), expected.size());
            // The comparison loop indexes 3 bytes per pixel, so the reduced path must give RGB888.
            ASSERT_EQ(got.format(), QImage::Format_RGB888);
            // Qt may round 16-bit samples and palette entries a step differently.
            int worst = 0;
            // Only width * 3 bytes of each scanline are compared, so any padding at the end of a
            // QImage row is left out.
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width() * 3; ++x)
                    worst = std::max(worst, std::abs(int(got.constScanLine(y)[x]) - int(expected.constScanLine(y)[x])));
            // Only the 16-bit case may be off, and by at most one level; all the 8-bit and palette
            // cases must match exactly.
            EXPECT_LE(worst, c.depth == 16 ? 1 : 0);
        }
    }
}

TEST(DecodePngReduced, RefusesWhatItCannotReadInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto grey = [](int, std::vector<png_byte> &r) { std::fill(r.begin(), r.end(), 128); };
    const QString interlaced = dir.filePath("interlaced.png");
    // Adam7 stores the pixels in seven passes, so the rows cannot be read top to bottom in a
    // single sweep; the reduced decoder must give a null picture.
    ASSERT_TRUE(WritePng(interlaced, 40, 40, PNG_COLOR_TYPE_GRAY, 8, true, grey));
    EXPECT_TRUE(DecodeReduced(interlaced, 2).isNull());

    const QString whole = dir.filePath("whole.png");
    ASSERT_TRUE(WritePng(whole, 400, 400, PNG_COLOR_TYPE_GRAY, 8, false, grey));
    QFile f(whole);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Cutting the file to half its size ends the pixel data part way, so the later rows are
    // missing. The test expects a null picture rather than a partial one.
    ASSERT_TRUE(f.resize(f.size() / 2));
    f.close();
    EXPECT_TRUE(DecodeReduced(whole, 2).isNull());
}

// An RGB scan whose whole decode exceeds the per-decode memory limit used to
// come back empty ("cannot be read as a picture") and leave its cell blank.
TEST(DecodePngReduced, OversizedScanDecodesReducedToTheHints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int side = 11000;  // 121 million pixels: 847 MB through Qt's reader
    const QString path = dir.filePath("scan.png");
    ASSERT_TRUE(WritePng(path, side, side, PNG_COLOR_TYPE_RGB, 8, false, [&](int y, std::vector<png_byte> &r) {
        for (int x = 0; x < side; ++x) {
            // Top-left and bottom-right quadrants are red, the other two blue. At 1/8 the colour
            // boundary falls at 687.5 reduced pixels, so the sampled points 10 and 1360 lie well
            // inside pure blocks.
            const bool red = (x < side / 2) == (y < side / 2);
            r[size_t(x * 3)] = red ? 255 : 0;
            r[size_t(x * 3 + 1)] = 0;
            r[size_t(x * 3 + 2)] = red ? 0 : 255;
        }
    }));
    // For a 1000 x 1000 hint, reduction 8 gives 11000 / 8 = 1375 on each side, which still covers
    // the hint. The test expects that result and no out-of-memory flag, not an empty picture.
    const TDecodedPicture pic = LoadPictureBitmap(path, 1000, 1000, 0xFFFFFF);
    ASSERT_FALSE(pic.bitmap.isNull());
    EXPECT_FALSE(pic.outOfMemory);
    EXPECT_EQ(pic.reduction, 8);
    EXPECT_EQ(pic.bitmap.size(), QSize(1375, 1375));
    EXPECT_EQ(pic.bitmap.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(pic.bitmap.pixelColor(1360, 10), QColor(Qt::blue));
    EXPECT_EQ(pic.bitmap.pixelColor(1360, 1360), QColor(Qt::red));
}

}  // namespace
