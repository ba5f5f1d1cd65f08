// Cell renderer: placement, cropping, rotation, captions, shadows and frame,
// checked on pages of solid-colour pictures drawn at 96 dpi.
#include "engine/tags.h"
#include "render_fixture.h"
#include <QFile>
#include <QFontInfo>

using namespace rendertest;

namespace {

// Each test picture is filled with one of these colours so that BoundsOf and Near can find it on
// the rendered page by colour alone.
const QColor kRed(255, 0, 0), kGreen(0, 160, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

// Adds nothing to RenderTest. The app state and the Add, Render, Preview and BoundsOf helpers used
// below all come from that fixture.
class CellRender : public RenderTest {};

// ---------------------------------------------------------------------------
// Fit, grow and baseline

struct FitCase {
    const char *name;
    // All sizes are in pixels. The page is rendered at picW by picH for the picture and pageW by
    // pageH for the output.
    int picW, picH, pageW, pageH;
    // These map straight onto the GrowToFit and AlignBaseline settings.
    bool grow, baseline;
    QRect expected;  // where the picture lands
};

class CellFit : public RenderTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CellFit, PictureLandsInExpectedRectangle)
{
    // The single picture fills the page's only cell here. The expected rectangle is therefore in
    // page pixels.
    const FitCase &c = GetParam();
    app.settings.GrowToFit = c.grow;
    app.settings.AlignBaseline = c.baseline;
    Add(Picture("p.png", c.picW, c.picH, kRed));
    const QImage img = Render(c.pageW, c.pageH);
    EXPECT_EQ(BoundsOf(img, kRed), c.expected);
}

// Without grow, the aspect ratio is kept and the picture is centred. WideInSquare scales 200x100
// by 2 to 400x200, so the top is (400-200)/2 = 100. SmallPictureIsEnlarged scales 20x10 by 20 to
// 400x200 in a 300-high page, so the top is 50. Baseline moves the leftover 200 pixels above the
// picture. With grow, the cell is filled and baseline has no effect.
INSTANTIATE_TEST_SUITE_P(
    Modes, CellFit,
    ::testing::Values(
        FitCase{"WideInSquare", 200, 100, 400, 400, false, false, QRect(0, 100, 400, 200)},
        FitCase{"TallInSquare", 100, 200, 400, 400, false, false, QRect(100, 0, 200, 400)},
        FitCase{"SmallPictureIsEnlarged", 20, 10, 400, 300, false, false, QRect(0, 50, 400, 200)},
        FitCase{"BaselineSitsOnBottom", 200, 100, 400, 400, false, true, QRect(0, 200, 400, 200)},
        FitCase{"BaselineLeavesTallAlone", 100, 200, 400, 400, false, true,
                QRect(100, 0, 200, 400)},
        FitCase{"GrowFillsCell", 200, 100, 400, 400, true, false, QRect(0, 0, 400, 400)},
        FitCase{"GrowIgnoresBaseline", 200, 100, 400, 300, true, true, QRect(0, 0, 400, 300)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellRender, BaselineSharesBottomLineAcrossShapes)
{
    // Three shapes, one wide, one tall and one medium, must still share a bottom edge when
    // AlignBaseline is on. The first must also touch the page's last row, 399.
    app.settings.Columns = 3;
    app.settings.AlignBaseline = true;
    Add(Picture("a.png", 300, 100, kRed));
    Add(Picture("b.png", 100, 150, kBlue));
    Add(Picture("c.png", 200, 100, kGreen));
    const QImage img = Render(600, 400);
    const int bottom = BoundsOf(img, kRed).bottom();
    EXPECT_EQ(bottom, 399);
    EXPECT_EQ(BoundsOf(img, kBlue).bottom(), bottom);
    EXPECT_EQ(BoundsOf(img, kGreen).bottom(), bottom);
}

// ---------------------------------------------------------------------------
// Zoom and pan

struct ZoomCase {
    const char *name;
    // zoom is the zoomfactor. panH and panV are the pan offsets written into the picture record
    // before rendering.
    double zoom, panH, panV;
    bool grow;
    // Colours expected at the centres of the four quadrants of the page.
    QColor tl, tr, bl, br;
};

class CellZoom : public RenderTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(CellZoom, CropWindowFollowsZoomAndPan)
{
    // The picture is 200x200, the same size as the page. At zoom 1, each page pixel therefore
    // matches one picture pixel.
    const ZoomCase &c = GetParam();
    // Quadrants: red, green / blue, yellow.
    QImage q(200, 200, QImage::Format_RGB32);
    {
        QPainter p(&q);
        p.fillRect(0, 0, 100, 100, kRed);
        p.fillRect(100, 0, 100, 100, kGreen);
        p.fillRect(0, 100, 100, 100, kBlue);
        p.fillRect(100, 100, 100, 100, kYellow);
    }
    app.settings.GrowToFit = c.grow;
    // Add returns the record. Zoom and pan are set on it before Render, so they apply to this
    // render.
    PPictureRec rec = Add(Save(q, "q.png"));
    rec->zoomfactor = c.zoom;
    rec->panHorizontal = c.panH;
    rec->panVertical = c.panV;
    const QImage img = Render(200, 200);
    // The picture area does not grow with the zoom.
    EXPECT_EQ(BoundsOf(img, Qt::white, 0), QRect());
    // Near allows a tolerance for scaling blur. On failure, the actual colour's name is streamed
    // into the message.
    EXPECT_TRUE(Near(img.pixel(50, 50), c.tl)) << QColor(img.pixel(50, 50)).name().toStdString();
    EXPECT_TRUE(Near(img.pixel(150, 50), c.tr)) << QColor(img.pixel(150, 50)).name().toStdString();
    EXPECT_TRUE(Near(img.pixel(50, 150), c.bl)) << QColor(img.pixel(50, 150)).name().toStdString();
    EXPECT_TRUE(Near(img.pixel(150, 150), c.br)) << QColor(img.pixel(150, 150)).name().toStdString();
}

// Zoom 2 shows a 100x100 window of the picture. Centred, that window spans 50..150, so page point
// (50,50) samples picture (75,75), which is red. Pan +100 pushes the window to 100..200. Page x 50
// and x 150 then sample picture x 125 and x 175, both in the right half. Zoom 4 shows a 50x50
// window, and a full right and down pan lands it inside the yellow quadrant.
INSTANTIATE_TEST_SUITE_P(
    Windows, CellZoom,
    ::testing::Values(
        ZoomCase{"NoZoom", 1, 0, 0, false, kRed, kGreen, kBlue, kYellow},
        // Zoom 2 keeps the centre: each quadrant now fills a quadrant.
        ZoomCase{"Zoom2Centred", 2, 0, 0, false, kRed, kGreen, kBlue, kYellow},
        // Pan +100 moves the window right as far as it goes: right half only.
        ZoomCase{"PanRight", 2, 100, 0, false, kGreen, kGreen, kYellow, kYellow},
        ZoomCase{"PanLeft", 2, -100, 0, false, kRed, kRed, kBlue, kBlue},
        ZoomCase{"PanDown", 2, 0, 100, false, kBlue, kYellow, kBlue, kYellow},
        ZoomCase{"PanUpLeft", 2, -30, -100, false, kRed, kRed, kRed, kRed},
        ZoomCase{"Zoom4PanRightDown", 4, 100, 100, true, kYellow, kYellow, kYellow, kYellow}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellRender, FullPanReachesLastColumnOfPicture)
{
    // A 1-pixel marker column at the right edge must survive a full pan.
    QImage pic(200, 200, QImage::Format_RGB32);
    pic.fill(kRed);
    // The temporary QPainter is destroyed at the end of this statement, which ends painting before
    // pic is saved. It paints a blue column at x 199, the picture's last column.
    QPainter(&pic).fillRect(199, 0, 1, 200, kBlue);
    PPictureRec rec = Add(Save(pic, "edge.png"));
    // At zoom 2 with pan 100, the window is picture columns 100..199. Column 199 maps to the
    // page's right edge, and the tolerance of 60 allows for the blur from 2x scaling.
    rec->zoomfactor = 2;
    rec->panHorizontal = 100;
    const QImage img = Render(200, 200);
    EXPECT_TRUE(Near(img.pixel(199, 100), kBlue, 60));
}

// ---------------------------------------------------------------------------
// Rotation

struct RotationCase {
    const char *name;
    int picW, picH;
    // These map to RotateBestFit and CounterClockwise.
    bool bestFit, ccw;
    // In the cases below, -1 leaves the choice to best fit. Otherwise the value is the turn the
    // user chose, and the test names treat 1 as a quarter turn and 2 as a half turn.
    int rotateset;
    const char *redSide;  // where the picture's left half ends up
};

class CellRotation : public RenderTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(CellRotation, PictureTurnsAsExpected)
{
    const RotationCase &c = GetParam();
    app.settings.RotateBestFit = c.bestFit;
    app.settings.CounterClockwise = c.ccw;
    // Halves gives a picture whose left half is red and right half is blue. Where red lands
    // relative to blue shows which way it turned.
    PPictureRec rec = Add(Halves("h.png", c.picW, c.picH, kRed, kBlue));
    rec->rotateset = c.rotateset;
    // A landscape 300x200 picture in this 200x400 cell turns under best fit. A clockwise quarter
    // turn brings its left half to the top, and a counter-clockwise one brings it to the bottom.
    const QImage img = Render(200, 400);  // a portrait cell
    const QRect red = BoundsOf(img, kRed), blue = BoundsOf(img, kBlue);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    // The final else handles "right". Any other string would also be checked as "right".
    const std::string side = c.redSide;
    if (side == "top")
        EXPECT_LT(red.bottom(), blue.top());
    else if (side == "bottom")
        EXPECT_GT(red.top(), blue.bottom());
    else if (side == "left")
        EXPECT_LT(red.right(), blue.left());
    else
        EXPECT_GT(red.left(), blue.right());
}

INSTANTIATE_TEST_SUITE_P(
    Turns, CellRotation,
    ::testing::Values(RotationCase{"BestFitClockwise", 300, 200, true, false, -1, "top"},
                      RotationCase{"BestFitCounterClockwise", 300, 200, true, true, -1, "bottom"},
                      RotationCase{"UserHalfTurnWinsOverShape", 300, 200, true, false, 2, "right"},
                      RotationCase{"UserQuarterWithoutBestFit", 300, 200, false, false, 1, "top"},
                      RotationCase{"SquareNeverTurns", 200, 200, true, false, -1, "left"},
                      RotationCase{"SameShapeNotTurned", 200, 300, true, false, -1, "left"},
                      RotationCase{"BestFitOff", 300, 200, false, false, -1, "left"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Spans

TEST_F(CellRender, SpanningCellIncludesGapsBetweenCells)
{
    app.settings.Columns = 2;
    app.settings.Rows = 2;
    // The expected rectangles show a 10-pixel gap on the page edges as well: 10 + 190 + 10 + 190 +
    // 10 = 410.
    app.settings.Spacing = 0.1;  // 0.1 inch: 10 pixels at 96 dpi
    app.settings.SpacingUnit = luInch;
    // With GrowToFit, each picture fills its whole cell, so its bounds equal the cell rectangle.
    app.settings.GrowToFit = true;
    PPictureRec wide = Add(Picture("w.png", 400, 200, kRed));
    // The first picture spans both columns of row one. That pushes the next picture to the first
    // cell of row two, at y 210.
    wide->ncols = 2;
    Add(Picture("b.png", 100, 100, kBlue));
    const QImage img = Render(410, 410);
    // Cells of 190 with 10-pixel gaps; the span covers two cells and the gap.
    EXPECT_EQ(BoundsOf(img, kRed), QRect(10, 10, 390, 190));
    EXPECT_EQ(BoundsOf(img, kBlue), QRect(10, 210, 190, 190));
}

// ---------------------------------------------------------------------------
// Captions

struct CaptionCase {
    const char *name;
    // footer selects the footer settings (FontCF, TextCF2); otherwise the header ones (FontCH,
    // TextCH2) are used.
    bool footer;
    TCaptionPlacement placement;
    bool shadow;
};

class CellCaption : public RenderTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CellCaption, BandGoesWherePlacementSays)
{
    const CaptionCase &c = GetParam();
    TLayoutSettings &s = app.settings;
    // The caption is drawn in green, so its ink can be found apart from the red picture.
    TFontRecord font{QStringLiteral("Arial"), 14, TColorFromColor(kGreen), 0};
    if (c.footer) {
        s.setFooterPlacement(c.placement);
        s.FontCF = font;
        s.TextCF2 = QStringLiteral("Caption");
    } else {
        s.setHeaderPlacement(c.placement);
        s.FontCH = font;
        s.TextCH2 = QStringLiteral("Caption");
    }
    s.DropShadow = c.shadow;
    // A 1-pixel frame insets the picture by one pixel. That inset is the gap used below when there
    // is no shadow.
    s.PictureBorder = 1;
    Add(Picture("p.png", 200, 100, kRed));
    const QImage img = Render(400, 400);
    // The band height depends on the font and on the caption occupying the second text slot.
    // Measuring a placeholder "x" there gives the same height as the real caption.
    const int band = MeasureCaptionBand(96, pmColumnsRows, font, QString(), QStringLiteral("x"),
                                        QString(), false);
    ASSERT_GT(band, 0);
    const QRect pic = BoundsOf(img, kRed);
    // A tolerance of 60 also catches the anti-aliased edges of the glyphs.
    const QRect text = BoundsOf(img, kGreen, 60);
    ASSERT_FALSE(pic.isEmpty());
    ASSERT_FALSE(text.isEmpty());
    const int gap = c.shadow ? ShadowMarginFor(96) : 1;  // shadow margin, or the frame's inset
    switch (c.placement) {
    // The band is reserved at the cell's outer edge, 400 - band for a footer or 0..band for a
    // header. The picture is fitted into the remaining space.
    case cpCellBorder:
        if (c.footer) {
            EXPECT_GE(text.top(), 400 - band);
            EXPECT_LT(pic.bottom(), 400 - band);
        } else {
            EXPECT_LT(text.bottom(), band);
            EXPECT_GE(pic.top(), band);
        }
        // The picture is centred in what the band leaves, not against it.
        EXPECT_FALSE(pic.intersects(text));
        break;
    // The caption sits just outside the picture edge, past the gap, within one band height.
    case cpPictureBorder:
        if (c.footer) {
            EXPECT_GE(text.top(), pic.bottom() + gap);
            EXPECT_LE(text.bottom(), pic.bottom() + gap + band);
        } else {
            EXPECT_LE(text.bottom(), pic.top() - gap);
            EXPECT_GE(text.top(), pic.top() - gap - band);
        }
        break;
    // The caption is drawn over the picture, inside a band-high strip at its top or bottom edge.
    case cpInsidePicture:
        EXPECT_TRUE(pic.contains(text));
        if (c.footer)
            EXPECT_GE(text.top(), pic.bottom() - band);
        else
            EXPECT_LE(text.bottom(), pic.top() + band);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, CellCaption,
    ::testing::Values(CaptionCase{"HeaderCellBorder", false, cpCellBorder, false},
                      CaptionCase{"HeaderPictureBorder", false, cpPictureBorder, false},
                      CaptionCase{"HeaderPictureBorderShadow", false, cpPictureBorder, true},
                      CaptionCase{"HeaderInside", false, cpInsidePicture, false},
                      CaptionCase{"FooterCellBorder", true, cpCellBorder, false},
                      CaptionCase{"FooterPictureBorder", true, cpPictureBorder, false},
                      CaptionCase{"FooterPictureBorderShadow", true, cpPictureBorder, true},
                      CaptionCase{"FooterInside", true, cpInsidePicture, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellRender, ManualLabelOverridesTagText)
{
    // The expectation below shows the \F tag expanding to the picture's file name, "p.png".
    app.settings.TextCH1 = QStringLiteral("\\F");
    app.settings.FontCH.Color = TColorFromColor(kGreen);
    PPictureRec rec = Add(Picture("p.png", 200, 100, kRed));
    const TCellTexts auto_ = ExpandCellTexts(app.settings, *rec, 0, 1, QLocale());
    EXPECT_EQ(auto_[0], QStringLiteral("p.png"));
    // A text set on the record replaces the tag-expanded text for that slot.
    rec->texth1 = QStringLiteral("Holiday");
    const TCellTexts manual = ExpandCellTexts(app.settings, *rec, 0, 1, QLocale());
    EXPECT_EQ(manual[0], QStringLiteral("Holiday"));
    // The preview remembers the texts it drew.
    SetDevice(400, 400, 96);
    CountingSource src;
    // Preview fills app.cellCache. The entry is looked up by record and cell rectangle, and keeps
    // the expanded texts along with the parsed flag.
    Preview(400, 400, 96, &src);
    PScreenCellData e = app.cellCache.Find(rec, QRect(0, 0, 400, 400));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ctextch1, QStringLiteral("Holiday"));
    EXPECT_TRUE(e->cellparsed);
}

struct BandCase {
    const char *name;
    TPageMode mode;
    QString t1, t2, t3;
    bool multiline;
    // This is the number of font lines the band should hold, with L being the height of one line.
    int lines;  // band height in lines of the font
};

class CaptionBand : public RenderTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(CaptionBand, HeightCountsLines)
{
    const BandCase &c = GetParam();
    const TFontRecord font{QStringLiteral("Arial"), 12, clBlack, 0};
    QImage img = BlankPage(300, 200, 96);
    QPainter p(&img);
    // L is the height of a one-line band, measured with a single visible character.
    const int L = MeasureCaptionBand(96, pmColumnsRows, font, QStringLiteral("x"), {}, {}, false);
    ASSERT_GT(L, 0);
    // DrawCaptionBand in cmMeasure mode must return the same height as MeasureCaptionBand. For
    // example, "a", "", "c" with multiline set counts two non-empty texts, giving 2L. A lone space
    // counts as text, and only pmColumnsRows gets a band at all.
    EXPECT_EQ(DrawCaptionBand(p, c.mode, font, img.rect(), c.t1, c.t2, c.t3, c.multiline, acLeft,
                              cmMeasure),
              L * c.lines);
    EXPECT_EQ(MeasureCaptionBand(96, c.mode, font, c.t1, c.t2, c.t3, c.multiline), L * c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CaptionBand,
    ::testing::Values(BandCase{"AllEmpty", pmColumnsRows, "", "", "", false, 0},
                      BandCase{"BlankTagLine", pmColumnsRows, " ", "", "", false, 1},
                      BandCase{"ThreeOnOneLine", pmColumnsRows, "a", "b", "c", false, 1},
                      BandCase{"MultilineCountsTexts", pmColumnsRows, "a", "", "c", true, 2},
                      BandCase{"OnlyInGridMode", pmFullsize, "a", "b", "c", false, 0},
                      BandCase{"NoneInFixedSize", pmDimension, "a", "", "", true, 0}),
    [](const auto &info) { return std::string(info.param.name); });

struct WrapCase {
    const char *name;
    int align;
};

class CaptionWrap : public RenderTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(CaptionWrap, StacksAtMostThreeAlignedLines)
{
    const TFontRecord font{QStringLiteral("Arial"), 12, TColorFromColor(kGreen), 0};
    QImage img = BlankPage(200, 300, 96);
    QPainter p(&img);
    const QString longText = QStringLiteral("one two three four five six seven eight nine ten "
                                            "eleven twelve thirteen fourteen fifteen sixteen");
    // Multiline with two non-empty texts makes the returned band two lines high. The long first
    // text still wraps across the full 300-pixel rectangle.
    const int band = DrawCaptionBand(p, pmColumnsRows, font, QRect(0, 0, 200, 300), longText,
                                     QStringLiteral("second"), QString(), true, GetParam().align,
                                     cmTop);
    p.end();
    const int L = band / 2;  // two non-empty texts
    // A tolerance of 80 keeps faint anti-aliased pixels out of the bounds.
    const QRect text = BoundsOf(img, kGreen, 80);
    ASSERT_FALSE(text.isEmpty());
    // The first text takes all three lines; the second has no room left.
    EXPECT_GT(text.bottom(), 2 * L);
    EXPECT_LT(text.bottom(), 3 * L);
    EXPECT_GE(text.left(), 0);
    EXPECT_LE(text.right(), 199);
    // Left and right alignment must bring the ink within 4 pixels of that edge. Centre alignment
    // is only checked to stay within the 200-pixel width.
    if (GetParam().align == acLeft) {
        EXPECT_LT(text.left(), 4);
    } else if (GetParam().align == acRight) {
        EXPECT_GT(text.right(), 195);
    }
}

INSTANTIATE_TEST_SUITE_P(Aligns, CaptionWrap,
                         ::testing::Values(WrapCase{"Left", acLeft}, WrapCase{"Right", acRight},
                                           WrapCase{"Centre", acCenter}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellRender, SingleLineCaptionIsCutToItsWidth)
{
    const TFontRecord font{QStringLiteral("Arial"), 12, TColorFromColor(kGreen), 0};
    QImage img = BlankPage(300, 100, 96);
    QPainter p(&img);
    // The rectangle spans x 50..149 and y 10..89, so the text must be cut to those 100 pixels.
    // cmBottom draws it in the lower part, below y 50.
    DrawCaptionBand(p, pmColumnsRows, font, QRect(50, 10, 100, 80),
                    QStringLiteral("a caption far too long for the hundred pixels it has"), {}, {},
                    false, acLeft, cmBottom);
    p.end();
    const QRect text = BoundsOf(img, kGreen, 80);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.left(), 50);
    EXPECT_LE(text.right(), 149);
    EXPECT_GT(text.top(), 50);  // drawn at the bottom of the rectangle
}

// ---------------------------------------------------------------------------
// Shadows and frame

class CellShadow : public RenderTest, public ::testing::WithParamInterface<TOutputKind> {};

TEST_P(CellShadow, ShadowFallsRightAndDown)
{
    // Each output kind is checked: preview goes through Preview with a CountingSource, and the
    // others go through Render with that kind.
    app.settings.DropShadow = true;
    Add(Picture("p.png", 200, 200, kRed));
    SetDevice(400, 400, 96);
    CountingSource src;
    const QImage img = GetParam() == okPreview ? Preview(400, 400, 96, &src)
                                               : Render(400, 400, 96, GetParam());
    // The shadow margin at 96 dpi is 12 pixels. The 200x200 picture in a 400x400 cell is inset by
    // that amount on all four sides, spanning about 12..387.
    const int m = ShadowMarginFor(96);
    EXPECT_EQ(m, 12);
    const QRect pic = BoundsOf(img, kRed, 60);
    EXPECT_NEAR(pic.left(), m, 1);
    EXPECT_NEAR(pic.top(), m, 1);
    EXPECT_NEAR(pic.right(), 399 - m, 1);
    EXPECT_NEAR(pic.bottom(), 399 - m, 1);
    // Beside the picture: dark on the right and below, light on the left and above.
    const int right = qGray(img.pixel(400 - m + 2, 200));
    const int below = qGray(img.pixel(200, 400 - m + 2));
    const int left = qGray(img.pixel(m - 3, 200));
    EXPECT_LT(right, 150);
    EXPECT_LT(below, 150);
    EXPECT_GT(left, right + 40);
    // The corners of the cell stay paper.
    EXPECT_GT(qGray(img.pixel(1, 1)), 240);
    // The top-right corner gets a looser bound than the top-left one.
    EXPECT_GT(qGray(img.pixel(398, 1)), 200);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CellShadow,
                         ::testing::Values(okPrinter, okPreview, okPdf, okImage));

TEST_F(CellRender, ShadowOverBackgroundKeepsBackground)
{
    // Printing over a background picture: the shadow is composed onto the
    // background copy, so the cell shows background, not white, around it.
    app.settings.DropShadow = true;
    Add(Picture("p.png", 200, 200, kRed));
    // The background is light blue. A white corner would show that the shadow step had painted
    // over it.
    QImage bg = BlankPage(400, 400, 96, QColor(150, 200, 255));
    // The background image is passed as the last argument for printer output.
    const QImage img = Render(400, 400, 96, okPrinter, nullptr, 0, &bg);
    const QColor corner = ColorAt(img, 2, 2);
    EXPECT_TRUE(Near(corner.rgb(), QColor(150, 200, 255), 10)) << corner.name().toStdString();
    // x 390 lies in the shadow to the right of the picture, which must be darker than the plain
    // background.
    EXPECT_LT(qGray(img.pixel(390, 200)), qGray(bg.pixel(2, 2)));
}

TEST_F(CellRender, FrameSurroundsInsetPicture)
{
    app.settings.PictureBorder = 1;
    // The picture fits 398 wide inside the 1-pixel frame, so it is 199 high. Its top is
    // (400-199)/2, which truncates to 100.
    Add(Picture("p.png", 200, 100, kRed));
    const QImage img = Render(400, 400);
    const QRect pic = BoundsOf(img, kRed);
    // The picture keeps one pixel off the cell edge for the frame.
    EXPECT_EQ(pic, QRect(1, 100, 398, 199));
    // Each point lies one pixel outside the picture on one side and must be black frame.
    for (QPoint pt : {QPoint(pic.left() - 1, 200), QPoint(pic.right() + 1, 200),
                      QPoint(200, pic.top() - 1), QPoint(200, pic.bottom() + 1)})
        EXPECT_TRUE(Near(img.pixel(pt), Qt::black, 10)) << pt.x() << "," << pt.y();
}

// ---------------------------------------------------------------------------
// Preview bookkeeping

TEST_F(CellRender, PreviewRecordsPrintedSizeAndResolution)
{
    // Preview at 80 dpi of a 300 dpi device page of 1500 x 1500 pixels.
    Add(Picture("p.png", 600, 300, kRed));
    // 1500 pixels at 300 dpi is 5 inches, the same as the 400-pixel preview at 80 dpi.
    SetDevice(1500, 1500, 300);
    app.metrics.scrDpi = 80;
    CountingSource src;
    Preview(400, 400, 80, &src);
    ASSERT_EQ(app.cellCache.Count(), 1);
    const TScreenCellData &e = *app.cellCache.Items(0);
    // The 600x300 picture is fitted by width to 400x200 and centred at y 100. On the device, that
    // becomes 1500x750.
    EXPECT_EQ(e.ImageRect, QRect(0, 100, 400, 200));
    EXPECT_EQ(e.Width, 1500);
    EXPECT_EQ(e.Height, 750);
    EXPECT_EQ(e.Dpi, 120);  // 300 source rows over 2.5 printed inches
    // Stretch is the preview width over the source width. Without zoom, there is nothing to pan,
    // so the maximum pan is 0.
    EXPECT_DOUBLE_EQ(e.BitmapStretch, 400.0 / 600.0);
    EXPECT_DOUBLE_EQ(e.BitmapMaxHPan, 0.0);
}

struct PanTurnCase {
    int from, to;
    // v0 and h0 are the pan before the turn; v1 and h1 are the pan Preview must leave after it.
    double v0, h0, v1, h1;
};

class PanTurn : public RenderTest, public ::testing::WithParamInterface<PanTurnCase> {};

TEST_P(PanTurn, PanTurnsWithRotationOnPreview)
{
    const PanTurnCase &c = GetParam();
    PPictureRec rec = Add(Picture("p.png", 200, 200, kRed));
    rec->rotateset = c.from;
    // lastRotateSet equals rotateset here, so the setup itself records no turn.
    rec->lastRotateSet = c.from;
    rec->panVertical = c.v0;
    rec->panHorizontal = c.h0;
    rec->zoomfactor = 2;
    SetDevice(400, 400, 96);
    CountingSource src;
    // Changing rotateset only now leaves a difference from lastRotateSet. Preview turns the pan by
    // that difference and then records the new value.
    rec->rotateset = c.to;
    Preview(400, 400, 96, &src);
    EXPECT_DOUBLE_EQ(rec->panVertical, c.v1);
    EXPECT_DOUBLE_EQ(rec->panHorizontal, c.h1);
    EXPECT_EQ(rec->lastRotateSet, c.to);
}

// A forward quarter turn maps (v,h) to (h,-v), so 3→0 gives (10,5)→(5,-10), the same as 0→1. A
// half turn negates both values, and three quarter turns give (-h,v). When there is no difference,
// the pan stays as it was.
INSTANTIATE_TEST_SUITE_P(Turns, PanTurn,
                         ::testing::Values(PanTurnCase{0, 1, 10, 0, 0, -10},
                                           PanTurnCase{0, 2, 10, 5, -10, -5},
                                           PanTurnCase{0, 3, 10, 5, -5, 10},
                                           PanTurnCase{3, 0, 10, 5, 5, -10},
                                           PanTurnCase{2, 2, 10, 5, 10, 5}));

TEST_F(CellRender, UndecodablePictureLeavesCellEmpty)
{
    const QString bad = QDir(dir.path()).filePath("broken.jpg");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has a .jpg name but cannot be decoded as a picture.
    f.write("\xFF\xD8\xFF\xE0 not really a jpeg");
    f.close();
    // Add takes a path directly here, with no helper-made picture.
    Add(bad);
    Add(Picture("ok.png", 100, 100, kBlue));
    app.settings.Columns = 2;
    const QImage img = Render(400, 200);
    // A tolerance of 0 and an exact count of 40000 require the left cell to be pure white
    // everywhere. The second picture must still render in its cell.
    EXPECT_EQ(CountOf(img, Qt::white, QRect(0, 0, 200, 200), 0), 200 * 200);
    EXPECT_FALSE(BoundsOf(img, kBlue).isEmpty());
}


// ---------------------------------------------------------------------------
// Fonts

struct FontCase {
    const char *name;
    const char *family;
    // This is a substring the resolved family name must contain; it is not the full name.
    const char *resolvedContains;
};

class CaptionFont : public RenderTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(CaptionFont, LayoutFamiliesResolveToSansFonts)
{
    const QFont f =
        FontFromRecord(TFontRecord{QString::fromLatin1(GetParam().family), 12, clBlack, 0});
    // QFontInfo reports the family the font system actually chose, after substitution.
    const QString resolved = QFontInfo(f).family();
    EXPECT_TRUE(resolved.contains(QLatin1String(GetParam().resolvedContains)))
        << resolved.toStdString();
}

// Each family listed, including an unknown one, must resolve to a family whose name contains the
// given text.
INSTANTIATE_TEST_SUITE_P(Families, CaptionFont,
                         ::testing::Values(FontCase{"Arial", "Arial", "Liberation Sans"},
                                           FontCase{"ArialBlack", "Arial Black", "Sans"},
                                           FontCase{"Unknown", "No Such Family 42", "Sans"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CellRender, HeavyFamilyDrawsHeavierThanRegular)
{
    auto ink = [&](const QString &family) {
        QImage img = BlankPage(400, 60, 96);
        QPainter p(&img);
        DrawCaptionBand(p, pmColumnsRows, TFontRecord{family, 20, clBlack, 0}, img.rect(),
                        QStringLiteral("Sheetcrafter"), {}, {}, false, acLeft, cmTop);
        p.end();
        // The count covers near-black pixels with a tolerance of 100, so anti-aliased edges add to
        // the ink.
        return CountOf(img, Qt::black, img.rect(), 100);
    };
    // The same word in the heavy family must lay down more than 5/4 of the regular family's ink.
    // Integer division truncates that threshold.
    EXPECT_GT(ink(QStringLiteral("Arial Black")), ink(QStringLiteral("Arial")) * 5 / 4);
}

}  // namespace
