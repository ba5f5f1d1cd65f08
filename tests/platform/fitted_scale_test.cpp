// The decode scale chosen from the picture fitted into its cell: never fewer
// pixels than are drawn, whichever way the picture is turned.
#include "platform/decode_common.h"
#include "platform/picturedecode.h"
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using decode::ChooseReduction;
using decode::FittedDecodeHints;
using decode::ReducedSide;

struct TShapeRow {
    const char *name;
    int width, height;  // picture as stored
    int boxW, boxH;     // cell it is fitted into
    int wantFactor;     // the reduction the fitted size allows
};

// Size of a w x h picture fitted inside the box, as the cell renderer
// places it (rounded to whole pixels).
QSize drawn(double w, double h, int boxW, int boxH)
{
    const double s = std::min(boxW / w, boxH / h);
    return QSize(int(std::lround(w * s)), int(std::lround(h * s)));
}

TEST(FittedDecodeScale, NeverFewerPixelsThanDrawn)
{
    const TShapeRow rows[] = {
        // A 24-megapixel photo in a contact-sheet cell: 1/8 instead of the
        // 1/4 the cell box alone would give.
        {"landscape photo, portrait cell", 6000, 4000, 595, 640, 8},
        {"portrait photo, portrait cell", 4000, 6000, 595, 640, 8},
        {"panorama in a square cell", 8000, 1000, 500, 500, 8},
        // Turned a quarter it would fill the cell's width.
        {"tall strip in a wide cell", 300, 5000, 900, 200, 4},
        {"exact fit", 1600, 1200, 200, 150, 8},
        {"one pixel short of 1/8", 1600, 1200, 201, 151, 4},
        {"small picture", 120, 90, 600, 600, 1},
        {"odd sizes", 4001, 2999, 333, 777, 8},
        {"square picture, thin cell", 3000, 3000, 1500, 10, 8},
    };
    for (const TShapeRow &row : rows) {
        SCOPED_TRACE(row.name);
        const QSize hint = FittedDecodeHints(row.width, row.height, row.boxW, row.boxH);
        const int f = ChooseReduction(row.width, row.height, hint.width(), hint.height());
        EXPECT_EQ(f, row.wantFactor);
        const int rw = ReducedSide(row.width, f), rh = ReducedSide(row.height, f);
        // Upright and turned a quarter (EXIF orientation or a turn on the page).
        for (int quarter = 0; quarter < 2; ++quarter) {
            const int pw = quarter ? row.height : row.width, ph = quarter ? row.width : row.height;
            const int bw = quarter ? rh : rw, bh = quarter ? rw : rh;
            const QSize need = drawn(pw, ph, row.boxW, row.boxH);
            EXPECT_GE(bw, std::min(need.width(), pw)) << "quarter " << quarter;
            EXPECT_GE(bh, std::min(need.height(), ph)) << "quarter " << quarter;
        }
        // Never more reduced than the whole-box rule would ask for more.
        EXPECT_GE(f, ChooseReduction(row.width, row.height, row.boxW, row.boxH));
    }
}

TEST(FittedDecodeScale, JpegDecodedFittedCoversTheFittedSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.jpg");
    QImage img(1600, 400, QImage::Format_RGB888);
    img.fill(QColor(40, 120, 200));
    ASSERT_TRUE(img.save(path, "jpg", 90));
    // Cell 300 x 300: the fitted picture is 300 x 75, so 1/4 (400 x 100)
    // serves, where covering the whole box would need full size.
    const TDecodedPicture fitted = LoadPictureBitmap(path, 300, 300, clWhite, true);
    const TDecodedPicture covered = LoadPictureBitmap(path, 300, 300, clWhite);
    ASSERT_FALSE(fitted.bitmap.isNull());
    EXPECT_EQ(fitted.reduction, 4);
    EXPECT_EQ(covered.reduction, 1);
    EXPECT_GE(fitted.bitmap.width(), 300);
    EXPECT_GE(fitted.bitmap.height(), 75);
}

}  // namespace

namespace {

TEST(FittedDecodeScale, FullSizeFormatsAreReducedToTheHintsByBlockMeans)
{
    // A large PNG is decoded whole, then reduced inside the decode so that
    // the bitmap kept for drawing is about the drawn size.
    QTemporaryDir dir;
    const QString path = dir.filePath("scan.png");
    QImage img(5002, 4801, QImage::Format_RGB888);  // edges with partial blocks
    for (int y = 0; y < img.height(); ++y) {
        uchar *p = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x, p += 3) {
            p[0] = uchar((x % 4) * 60);
            p[1] = uchar((y % 4) * 60);
            p[2] = x >= 5000 ? 255 : 0;
        }
    }
    QImageWriter writer(path, "png");
    writer.setCompression(1);
    ASSERT_TRUE(writer.write(img));

    const TDecodedPicture d = LoadPictureBitmap(path, 1000, 1000, clWhite, true);
    ASSERT_FALSE(d.bitmap.isNull());
    EXPECT_EQ(d.reduction, 4);  // fitted: 1000 x 960 drawn, 1/4 gives 1251 x 1201
    EXPECT_EQ(d.bitmap.size(), QSize(1251, 1201));
    // A whole 4 x 4 block: the mean of 0, 60, 120, 180 is 90 in both
    // directions; the last column holds only the two blue columns.
    EXPECT_EQ(d.bitmap.pixel(10, 10), qRgb(90, 90, 0));
    EXPECT_EQ(d.bitmap.pixel(1250, 10), qRgb(30, 90, 255));
    EXPECT_EQ(d.bitmap.pixel(10, 1200), qRgb(90, 0, 0));

    // Without hints, or with hints the picture barely exceeds, it stays whole.
    EXPECT_EQ(LoadPictureBitmap(path, 0, 0, clWhite).reduction, 1);
    EXPECT_EQ(LoadPictureBitmap(path, 3000, 3000, clWhite, true).bitmap.size(), QSize(5002, 4801));
}

}  // namespace
