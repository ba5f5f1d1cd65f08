// TIFF files in CMYK, plain and with JPEG compression inside, decode with
// their colours instead of being refused.
#include "common/testutil.h"
#include "platform/colour.h"
#include "platform/picturedecode.h"
#include <QScopeGuard>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The plain conversion of the inks (colour management off): the colours
// come out as the ImageMagick conversion that made the files put them in.
// With colour management on they go through the standard CMYK profile
// instead (colour_test.cpp).
TEST(DecodeCmykTiff, VariantsKeepTheirColours)
{
    colour::SetEnabled(false);
    const auto restore = qScopeGuard([] { colour::SetEnabled(true); });
    if (!testutil::haveTool("convert"))
        GTEST_SKIP() << "ImageMagick convert is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage source(120, 80, QImage::Format_RGB32);
    source.fill(QColor(200, 30, 40));
    for (int y = 0; y < 80; ++y)
        for (int x = 60; x < 120; ++x)
            source.setPixelColor(x, y, QColor(20, 60, 210));
    const QString png = dir.filePath("source.png");
    ASSERT_TRUE(source.save(png));

    struct Case {
        const char *name;
        QStringList args;
    };
    const Case cases[] = {
        {"8 bits", {"-colorspace", "CMYK", "-depth", "8"}},
        {"16 bits", {"-colorspace", "CMYK", "-depth", "16"}},
        {"JPEG inside", {"-colorspace", "CMYK", "-depth", "8", "-compress", "JPEG"}},
        {"16 bits, deflate", {"-colorspace", "CMYK", "-depth", "16", "-compress", "Zip"}},
    };
    auto near = [](const QImage &img, int x, int y, QColor want) {
        const QColor c = img.pixelColor(x, y);
        return std::abs(c.red() - want.red()) <= 24 && std::abs(c.green() - want.green()) <= 24 &&
               std::abs(c.blue() - want.blue()) <= 24;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString tif = dir.filePath(QStringLiteral("%1.tif").arg(c.name).replace(' ', '_'));
        ASSERT_EQ(testutil::runTool("convert", QStringList{png} + c.args + QStringList{"tiff:" + tif}), 0);
        const TDecodedPicture d = LoadPictureBitmap(tif, 0, 0, clWhite);
        ASSERT_FALSE(d.bitmap.isNull());
        EXPECT_EQ(d.bitmap.size(), QSize(120, 80));
        EXPECT_TRUE(near(d.bitmap, 20, 40, QColor(200, 30, 40))) << d.bitmap.pixelColor(20, 40).name().toStdString();
        EXPECT_TRUE(near(d.bitmap, 100, 40, QColor(20, 60, 210))) << d.bitmap.pixelColor(100, 40).name().toStdString();
    }
}

}  // namespace
