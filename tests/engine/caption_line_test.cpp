// One-line captions: the left, centre and right parts share the band without
// drawing over each other.
#include "engine/cellrender.h"
#include "engine/geometry.h"
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TFontRecord TestFont(int size = 10)
{
    TFontRecord f;
    f.Name = QStringLiteral("DejaVu Sans");
    f.Size = size;
    f.Color = clBlack;
    return f;
}

QImage Canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    const int dpm = RoundHalfEven(96 / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}

const QString kLong = QStringLiteral("IMG_20260704_153012_holiday_at_the_lake_with_everyone.jpg");

enum TExpect { exWhole, exCut, exNone };

struct LineCase {
    const char *name;
    int width;
    QString t1, t2, t3;
    TExpect e1, e2, e3;
};

class CaptionLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CaptionLine, PartsShareTheBandWithoutOverlap)
{
    const LineCase &c = GetParam();
    QImage img = Canvas(10, 10);
    const QFontMetrics fm(FontFromRecord(TestFont()), &img);
    const auto parts = LayoutCaptionLine(fm, c.width, c.t1, c.t2, c.t3);
    const QString texts[3] = {c.t1, c.t2, c.t3};
    const TExpect expect[3] = {c.e1, c.e2, c.e3};
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TCaptionPart &p = parts[size_t(i)];
        switch (expect[i]) {
        case exWhole:
            EXPECT_EQ(p.shown, texts[i]);
            break;
        case exCut:
            EXPECT_FALSE(p.shown.isEmpty());
            EXPECT_NE(p.shown, texts[i]);
            EXPECT_TRUE(p.shown.endsWith(QChar(0x2026))) << p.shown.toStdString();
            break;
        case exNone:
            EXPECT_TRUE(p.shown.isEmpty());
            break;
        }
        if (p.shown.isEmpty())
            continue;
        EXPECT_EQ(p.width, fm.horizontalAdvance(p.shown));
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x + p.width, c.width);
    }
    // Shown parts keep at least a space between them, in their order.
    int lastRight = -1;
    for (const TCaptionPart &p : parts) {
        if (p.shown.isEmpty())
            continue;
        if (lastRight >= 0) {
            EXPECT_GE(p.x, lastRight + gap);
        }
        lastRight = p.x + p.width;
    }
    // A centre part shown whole sits in the middle of the band.
    if (c.e2 == exWhole) {
        EXPECT_EQ(parts[1].x, (c.width - fm.horizontalAdvance(c.t2)) / 2);
    }
    // A left part starts at the left edge, a right part ends at the right edge.
    if (!parts[0].shown.isEmpty()) {
        EXPECT_EQ(parts[0].x, 0);
    }
    if (!parts[2].shown.isEmpty()) {
        EXPECT_EQ(parts[2].x + parts[2].width, c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bands, CaptionLine,
    ::testing::Values(
        LineCase{"AllShort", 400, "left", "mid", "right", exWhole, exWhole, exWhole},
        LineCase{"LongLeftBesideCentre", 300, kLong, "12", "", exCut, exWhole, exNone},
        LineCase{"LongSidesBesideCentre", 300, kLong, "Page 1", kLong, exCut, exWhole, exCut},
        LineCase{"LongRightBesideCentre", 300, "", "12", kLong, exNone, exWhole, exCut},
        LineCase{"LeftAloneUsesWholeBand", 420, kLong.left(40), "", "", exWhole, exNone, exNone},
        LineCase{"LeftAloneTooLong", 150, kLong, "", "", exCut, exNone, exNone},
        LineCase{"RightAloneUsesWholeBand", 420, "", "", kLong.left(40), exNone, exNone, exWhole},
        LineCase{"CentreAloneTooLong", 150, "", kLong, "", exNone, exCut, exNone},
        LineCase{"CentreWiderThanBandKeepsShortSides", 150, "a", kLong, "b", exWhole, exCut, exWhole},
        LineCase{"LongCentreBetweenLongSides", 300, "Alpha beta gamma", kLong, "Delta epsilon",
                 exCut, exCut, exCut},
        LineCase{"ShortLeftLongRight", 200, "A", "", kLong, exWhole, exNone, exCut},
        LineCase{"LongLeftShortRight", 200, kLong, "", "9", exCut, exNone, exWhole},
        LineCase{"BothSidesLong", 200, kLong, "", kLong, exCut, exNone, exCut},
        LineCase{"NoRoomAtAll", 0, "a", "b", "c", exNone, exNone, exNone}),
    [](const auto &info) { return std::string(info.param.name); });

// Beside a long centre part each side part keeps at least its first word.
TEST(CaptionLineWords, SidesKeepTheirFirstWordBesideALongCentre)
{
    QImage img = Canvas(10, 10);
    const QFontMetrics fm(FontFromRecord(TestFont()), &img);
    const auto parts = LayoutCaptionLine(fm, 300, QStringLiteral("Alpha beta gamma"), kLong,
                                         QStringLiteral("Delta epsilon"));
    EXPECT_TRUE(parts[0].shown.startsWith(QLatin1String("Alpha"))) << parts[0].shown.toStdString();
    EXPECT_TRUE(parts[2].shown.startsWith(QLatin1String("Delta"))) << parts[2].shown.toStdString();
}

// Pixels: with a long left part the centre part looks exactly as when it is
// alone, and no ink of the left part reaches into it. The same drawing serves
// cell captions and page headers and footers on every output.
TEST(CaptionBand, LongLeftPartStopsBeforeTheCentre)
{
    const TFontRecord font = TestFont(14);
    const QRect band(10, 5, 320, 40);
    QImage both = Canvas(340, 50), alone = Canvas(340, 50);
    {
        QPainter p(&both);
        DrawCaptionBand(p, pmColumnsRows, font, band, kLong, QStringLiteral("\u00a7 12"), QString(),
                        false, 0, cmTop);
    }
    {
        QPainter p(&alone);
        DrawCaptionBand(p, pmColumnsRows, font, band, QString(), QStringLiteral("\u00a7 12"),
                        QString(), false, 0, cmTop);
    }
    const QFontMetrics fm(FontFromRecord(font), &both);
    const auto parts = LayoutCaptionLine(fm, band.width(), kLong, QStringLiteral("\u00a7 12"), {});
    const QRect centre(band.x() + parts[1].x, band.y(), parts[1].width, fm.height());
    ASSERT_GT(centre.width(), 0);
    EXPECT_EQ(both.copy(centre), alone.copy(centre));

    // Ink of the left part: everything the centre-only drawing lacks.
    int inkRight = -1;
    for (int y = 0; y < both.height(); ++y)
        for (int x = 0; x < both.width(); ++x)
            if (both.pixel(x, y) != alone.pixel(x, y))
                inkRight = std::max(inkRight, x);
    ASSERT_GE(inkRight, 0) << "the left part was not drawn";
    EXPECT_LT(inkRight, centre.x());
}

}  // namespace
