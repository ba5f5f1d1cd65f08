// The strip-parallel PNG writer: whatever the cut into strips, the file
// reads back (through libpng and through Qt) to exactly the page's pixels.
#include "output/imagewriter.h"
#include <QColorSpace>
#include <QImage>
#include <gtest/gtest.h>
#include <png.h>

namespace {

QImage page(int w, int h, QImage::Format format, quint32 seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Flat bands with noise in between, as a page of photos has.
            const int band = (x / 7 + y / 5) % 3;
            row[x] = band == 0 ? qRgb(255, 255, 255) : qRgb(int(seed >> 24), (x * 3 + y) & 255, int(seed >> 16) & 255);
        }
    }
    return img.convertToFormat(format);
}

QImage readWithLibpng(const QByteArray &data, bool grey)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.constData(), size_t(data.size())))
        return QImage();
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    QImage out(int(image.width), int(image.height), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (!png_image_finish_read(&image, nullptr, out.bits(), int(out.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return QImage();
    }
    return out;
}

struct TPageRow {
    const char *name;
    int width;
    int height;
    QImage::Format format;
    int strips;
};

class PngStrips : public ::testing::TestWithParam<TPageRow> {};

TEST_P(PngStrips, ReadsBackToThePagePixels)
{
    const TPageRow &row = GetParam();
    const QImage src = page(row.width, row.height, row.format, quint32(row.width * 31 + row.height));
    QByteArray png;
    QString error;
    ASSERT_TRUE(EncodePngStrips(src, 300, row.strips, png, error)) << error.toStdString();
    const bool grey = row.format == QImage::Format_Grayscale8;
    const QImage want = grey ? src : src.convertToFormat(QImage::Format_RGB888);

    const QImage viaLibpng = readWithLibpng(png, grey);
    ASSERT_FALSE(viaLibpng.isNull()) << "libpng refused the file";
    EXPECT_TRUE(viaLibpng == want) << "libpng read other pixels";

    QImage viaQt;
    ASSERT_TRUE(viaQt.loadFromData(png, "png"));
    EXPECT_EQ(viaQt.colorSpace(), QColorSpace(QColorSpace::SRgb)) << "the page is not declared sRGB";
    viaQt.setColorSpace(QColorSpace());  // the pixels are compared
    EXPECT_TRUE(viaQt.convertToFormat(want.format()) == want) << "Qt read other pixels";
    EXPECT_EQ(viaQt.dotsPerMeterX(), 11811);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PngStrips,
    ::testing::Values(TPageRow{"RgbOddHeight", 301, 97, QImage::Format_RGB32, 8},
                      TPageRow{"RgbOneRow", 257, 1, QImage::Format_RGB32, 4},
                      TPageRow{"MoreStripsThanRows", 40, 3, QImage::Format_RGB32, 16},
                      TPageRow{"OneStrip", 64, 50, QImage::Format_RGB32, 1},
                      TPageRow{"Rgb888Page", 33, 71, QImage::Format_RGB888, 5},
                      TPageRow{"GreyOddHeight", 199, 123, QImage::Format_Grayscale8, 7},
                      TPageRow{"GreyOneColumn", 1, 40, QImage::Format_Grayscale8, 3},
                      // Compressed to more than one IDAT chunk, whose bounds
                      // fall inside strips.
                      TPageRow{"SeveralDataChunks", 1200, 900, QImage::Format_RGB32, 7}),
    [](const ::testing::TestParamInfo<TPageRow> &info) { return std::string(info.param.name); });

TEST(PngStripsPage, ExportWritesThroughIt)
{
    // A page large enough to be cut into many strips, through the export's
    // encoder entry: same pixels as the page.
    const QImage src = page(1240, 1754, QImage::Format_RGB32, 9);
    QByteArray png;
    QString error;
    ASSERT_TRUE(EncodeImage(src, TImageFileFormat::Png, 150, png, error));
    QImage back;
    ASSERT_TRUE(back.loadFromData(png, "png"));
    back.setColorSpace(QColorSpace());  // declared sRGB; the pixels are compared
    EXPECT_TRUE(back.convertToFormat(QImage::Format_RGB888) == src.convertToFormat(QImage::Format_RGB888));
}

}  // namespace

// The options of a format change what is written, never what reads back:
// for each, the setting that should make the file smaller does, and both
// files hold the page (exactly where the format is lossless).
TEST(ImageEncodeOptions, EachOptionShapesItsFormat)
{
    const QImage src = page(300, 200, QImage::Format_RGB32, 11);
    struct Case {
        const char *name;
        TImageFileFormat format;
        TImageEncodeOptions larger, smaller;
        bool lossless;
    };
    TImageEncodeOptions q95, q10, png0, png9, tiffPlain, tiffLzw;
    q95.jpegQuality = 95;
    q10.jpegQuality = 10;
    png0.pngLevel = 0;
    png9.pngLevel = 9;
    tiffPlain.tiffLzw = false;
    tiffLzw.tiffLzw = true;
    const Case cases[] = {
        {"jpeg quality", TImageFileFormat::Jpeg, q95, q10, false},
        {"png level", TImageFileFormat::Png, png0, png9, true},
        {"tiff compression", TImageFileFormat::Tiff, tiffPlain, tiffLzw, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray big, small;
        QString error;
        ASSERT_TRUE(EncodeImage(src, c.format, 150, big, error, c.larger)) << error.toStdString();
        ASSERT_TRUE(EncodeImage(src, c.format, 150, small, error, c.smaller)) << error.toStdString();
        EXPECT_LT(small.size(), big.size());
        for (const QByteArray *data : {&big, &small}) {
            const QImage back = QImage::fromData(*data).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(back.size(), src.size());
            if (c.lossless) {
                int differ = 0;
                for (int y = 0; y < src.height(); ++y)
                    for (int x = 0; x < src.width(); ++x)
                        differ += back.pixel(x, y) != src.pixel(x, y);
                EXPECT_EQ(differ, 0);
            }
        }
    }
}
