// Pictures read turned, cut and shrunk row by row, and the JPEG encoder
// reading them that way.
#include "platform/jpegencode.h"
#include "platform/turnedrows.h"
#include <QBuffer>
#include <QRandomGenerator>
#include <QTransform>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Every pixel different, so a pixel read from the wrong place shows.
QImage Noise(int w, int h, QImage::Format format = QImage::Format_RGB888)
{
    QImage img(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(w * 1000 + h);
    for (int y = 0; y < h; ++y) {
        uchar *p = img.scanLine(y);
        for (int x = 0; x < 3 * w; ++x)
            p[x] = uchar(rng.bounded(256));
    }
    return img.convertToFormat(format);
}

// A smooth picture: shrinking it by any two area filters gives nearly the
// same result.
QImage Smooth(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(255 * x / w, 255 * y / h, (x + y) * 255 / (w + h)));
    return img;
}

// What the page drawing did before: the whole picture turned, then the
// window copied out of it.
QImage TurnThenCut(const QImage &src, int q, QRect window)
{
    QImage turned = src.transformed(QTransform().rotate(90.0 * q));
    if (!window.isEmpty())
        turned = turned.copy(window.intersected(turned.rect()));
    return turned.convertToFormat(QImage::Format_RGB888);
}

// Largest difference of any sample, and the mean difference.
std::pair<int, double> Difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    double sum = 0;
    for (int r = 0; r < x.height(); ++r) {
        const uchar *p = x.constScanLine(r), *q = y.constScanLine(r);
        for (int i = 0; i < 3 * x.width(); ++i) {
            const int d = std::abs(int(p[i]) - int(q[i]));
            worst = std::max(worst, d);
            sum += d;
        }
    }
    return {worst, sum / (3.0 * x.width() * x.height())};
}

// Turning is a move of pixels: the window read turned must be exactly the
// window of the turned picture, for every turn and for windows at the edges,
// inside, one pixel wide, and across the bands the turned rows are made in.
TEST(TurnedRows, WindowEqualsTurningThenCutting)
{
    const QImage src = Noise(71, 45);  // turned, 71 rows: more than one band
    const QRect windows[] = {QRect(), QRect(0, 0, 10, 71), QRect(5, 3, 30, 60),
                             QRect(44, 0, 1, 71), QRect(0, 40, 45, 31), QRect(3, 33, 40, 1),
                             QRect(20, 20, 500, 500)};
    for (int q = 0; q < 4; ++q) {
        for (const QRect &w : windows) {
            // Windows are given in turned coordinates; those made for a
            // quarter turn are turned for the others.
            const QRect window = q % 2 ? w : w.transposed();
            SCOPED_TRACE(testing::Message() << "turn " << q << ", window " << window.x() << ","
                                            << window.y() << " " << window.width() << "x"
                                            << window.height());
            const QImage expected = TurnThenCut(src, q, window);
            const QImage got = TurnedWindow(src, q, window);
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_TRUE(got == expected);
        }
    }
    // Other formats are read as 24-bit RGB.
    const QImage rgb32 = Noise(33, 40, QImage::Format_RGB32);
    EXPECT_TRUE(TurnedWindow(rgb32, 1, QRect()) == TurnThenCut(rgb32, 1, QRect()));
    // A window outside the picture gives nothing.
    EXPECT_TRUE(TurnedWindow(src, 0, QRect(100, 100, 5, 5)).isNull());
}

// Shrinking by area averaging: whole factors give the exact mean of each
// block; other sizes stay within a grey level or two of Qt's area filter on
// a smooth picture; the window's own size is returned unchanged.
TEST(ShrunkRows, AveragesTheAreaEachPixelCovers)
{
    const QImage src = Noise(40, 30);
    {
        TTurnedRows rows(src, 0);
        TShrunkRows half(rows, QSize(20, 15));
        ASSERT_EQ(half.Width(), 20);
        for (int y = 0; y < 15; ++y) {
            const uchar *out = half.Row(y);
            for (int x = 0; x < 20; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int sum = src.constScanLine(2 * y)[6 * x + c] +
                                    src.constScanLine(2 * y)[6 * x + 3 + c] +
                                    src.constScanLine(2 * y + 1)[6 * x + c] +
                                    src.constScanLine(2 * y + 1)[6 * x + 3 + c];
                    ASSERT_NEAR(out[3 * x + c], sum / 4.0, 0.5) << x << "," << y;
                }
            }
        }
    }
    {
        TTurnedRows rows(src, 0);
        TShrunkRows same(rows, src.size());
        for (int y = 0; y < src.height(); ++y)
            ASSERT_EQ(std::memcmp(same.Row(y), src.constScanLine(y), size_t(3 * src.width())), 0);
    }
    struct Case {
        QSize from, to;
        int turns;
    };
    const Case cases[] = {{{300, 200}, {149, 99}, 0},
                          {{300, 200}, {67, 101}, 1},
                          {{257, 131}, {256, 130}, 2},
                          {{500, 333}, {37, 23}, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width() << "x" << c.from.height() << " -> "
                                        << c.to.width() << "x" << c.to.height());
        const QImage smooth = Smooth(c.from.width(), c.from.height());
        TTurnedRows rows(smooth, c.turns);
        TShrunkRows shrunk(rows, c.to);
        QImage got(c.to, QImage::Format_RGB888);
        for (int y = 0; y < c.to.height(); ++y)
            std::memcpy(got.scanLine(y), shrunk.Row(y), size_t(3 * c.to.width()));
        const QImage qt = TurnThenCut(smooth, c.turns, QRect())
                              .scaled(c.to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const auto [worst, mean] = Difference(got, qt);
        EXPECT_LE(worst, 3);
        EXPECT_LT(mean, 1.0);
    }
    EXPECT_FALSE(CanShrink(QSize(10, 10), QSize(11, 10)));
    EXPECT_FALSE(CanShrink(QSize(10, 10), QSize(0, 5)));
    EXPECT_TRUE(CanShrink(QSize(10, 10), QSize(10, 1)));
}

// The encoder reads the picture turned, cut and shrunk: the JPEG has the
// window's (or the shrunk) size and shows that window, within JPEG's loss.
TEST(EncodeJpegTurned, EncodesTheTurnedCutAndShrunkWindow)
{
    const QImage src = Smooth(240, 160);
    struct Case {
        int turns;
        QRect window;
        QSize size;
    };
    const Case cases[] = {{0, QRect(), QSize()},
                          {1, QRect(), QSize()},
                          {3, QRect(10, 20, 100, 150), QSize()},
                          {1, QRect(0, 0, 160, 240), QSize(80, 120)},
                          {2, QRect(40, 0, 200, 100), QSize(150, 75)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turns);
        QByteArray jpeg;
        QString error;
        ASSERT_TRUE(EncodeJpegTurned(src, c.turns, c.window, c.size, 75, &jpeg, &error))
            << error.toStdString();
        QImage expected = TurnThenCut(src, c.turns, c.window);
        if (c.size.isValid())
            expected = expected.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage got = QImage::fromData(jpeg, "JPEG");
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_LT(Difference(got, expected).second, 3.0);
    }
    QByteArray jpeg;
    EXPECT_FALSE(EncodeJpegTurned(src, 0, QRect(), QSize(300, 100), 75, &jpeg));
    EXPECT_TRUE(jpeg.isEmpty());
}

}  // namespace
