// Page renderer: logo, page header and footer, cut marks, preview
// placeholders, background and the prefetch requests.
#include "render_fixture.h"
#include <QPageSize>
#include <QPdfWriter>

using namespace rendertest;

namespace {

// Colours far enough apart that BoundsOf, with its default tolerance of 40, never confuses one
// with another. The preview tests count kSilver pixels as the hatching of blank cells and the
// outlines of empty slots.
const QColor kRed(255, 0, 0), kGreen(0, 160, 0), kBlue(0, 0, 255), kSilver(192, 192, 192);

// Adds nothing to RenderTest, so each plain test starts from its set-up: one cell, no spacing,
// frame, shadow, rotation or page texts.
class PageRender : public RenderTest {};

// ---------------------------------------------------------------------------
// Logo

struct LogoCase {
    const char *name;
    // One of the lp* logo positions.
    int position;
    // LogoHeight, read in the unit given by `unit` (luPercent or luInch in the cases below).
    double height;
    int unit;
    // Size of the solid blue logo picture; its aspect ratio sets the logo width from the height.
    int logoW, logoH;
    int pageW, pageH;
    QRect logo;     // where the logo lands
    QRect picture;  // a filling picture shows the cell area left over
};

// Each LogoCase below runs once through this suite, named by its `name` field.
class PageLogo : public RenderTest, public ::testing::WithParamInterface<LogoCase> {};

TEST_P(PageLogo, LogoTakesItsBandAndPosition)
{
    const LogoCase &c = GetParam();
    TLayoutSettings &s = app.settings;
    s.UseImageAsLogo = true;
    s.ImageFilename = Picture("logo.png", c.logoW, c.logoH, kBlue);
    s.LogoPosition = c.position;
    s.LogoHeight = c.height;
    s.LogoHeightUnit = c.unit;
    // GrowToFit makes the red picture fill whatever cell area the logo band leaves, so
    // BoundsOf(kRed) measures the band.
    s.GrowToFit = true;
    Add(Picture("p.png", 100, 100, kRed));
    // The first Render in a test calls SetDevice, because app.metrics.dpiY is still 0, so the
    // device is the 400 x 600 page at 96 dpi.
    const QImage img = Render(c.pageW, c.pageH);
    // BoundsOf builds an inclusive rectangle from the extreme pixels, so this compares exact pixel
    // edges. For example, 80 x 40 at the origin spans x 0..79 and y 0..39.
    EXPECT_EQ(BoundsOf(img, kBlue), c.logo);
    EXPECT_EQ(BoundsOf(img, kRed), c.picture);
}

// Centred logos start at (400 - 80) / 2 = 160 and right ones at 400 - 80 = 320. Bottom logos start
// at 600 - 40 = 560, and the cells keep y 0..558, 559 rows.
INSTANTIATE_TEST_SUITE_P(
    Positions, PageLogo,
    ::testing::Values(
        // 10 % of the 400-pixel side: 40 high, 80 wide; the band takes one more pixel.
        LogoCase{"TopLeft", lpTopLeft, 10, luPercent, 100, 50, 400, 600, QRect(0, 0, 80, 40),
                 QRect(0, 41, 400, 559)},
        LogoCase{"TopCenter", lpTopCenter, 10, luPercent, 100, 50, 400, 600,
                 QRect(160, 0, 80, 40), QRect(0, 41, 400, 559)},
        LogoCase{"TopRight", lpTopRight, 10, luPercent, 100, 50, 400, 600,
                 QRect(320, 0, 80, 40), QRect(0, 41, 400, 559)},
        LogoCase{"BottomLeft", lpBottomLeft, 10, luPercent, 100, 50, 400, 600,
                 QRect(0, 560, 80, 40), QRect(0, 0, 400, 559)},
        LogoCase{"BottomCenter", lpBottomCenter, 10, luPercent, 100, 50, 400, 600,
                 QRect(160, 560, 80, 40), QRect(0, 0, 400, 559)},
        LogoCase{"BottomRight", lpBottomRight, 10, luPercent, 100, 50, 400, 600,
                 QRect(320, 560, 80, 40), QRect(0, 0, 400, 559)},
        // 1600 x 2400 at 10 %: 160 high, the cells start 161 lower.
        LogoCase{"LargePage", lpTopCenter, 10, luPercent, 400, 100, 1600, 2400,
                 QRect(480, 0, 640, 160), QRect(0, 161, 1600, 2239)},
        // 0.5 inch at 96 dpi.
        LogoCase{"Inches", lpTopLeft, 0.5, luInch, 100, 50, 400, 600, QRect(0, 0, 96, 48),
                 QRect(0, 49, 400, 551)},
        // 25 inches is limited to half the area's height (300), and then the
        // width to the area's width: 400 wide, 200 high.
        LogoCase{"TooTallThenTooWide", lpTopLeft, 25, luInch, 100, 50, 400, 600,
                 QRect(0, 0, 400, 200), QRect(0, 201, 400, 399)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageRender, LogoAndBackgroundOnlyInGridMode)
{
    TLayoutSettings &s = app.settings;
    s.UseImageAsLogo = true;
    s.ImageFilename = Picture("logo.png", 100, 50, kBlue);
    s.LogoPosition = lpTopLeft;
    s.PageMode = pmFullsize;
    Add(Picture("p.png", 100, 100, kRed));
    // In pmFullsize, no blue pixel at all means the logo was not drawn.
    const QImage img = Render(400, 600);
    EXPECT_TRUE(BoundsOf(img, kBlue).isEmpty());
    // With UseImageAsLogo set, the image file is a logo and never a background, so this is false
    // in any page mode.
    EXPECT_FALSE(HasPageBackground(app));
    s.PageMode = pmColumnsRows;
    s.UseImageAsLogo = false;
    // In grid mode with the logo option off, the same ImageFilename now counts as a page
    // background.
    EXPECT_TRUE(HasPageBackground(app));
    s.ImageFilename = QDir(dir.path()).filePath("missing.png");
    // A background file that does not exist does not count as a background.
    EXPECT_FALSE(HasPageBackground(app));
}

// ---------------------------------------------------------------------------
// Page header and footer

struct BandsCase {
    const char *name;
    // Which page header part, page footer part and bottom logo each case turns on.
    bool header, footer, bottomLogo;
};

class PageBands : public RenderTest, public ::testing::WithParamInterface<BandsCase> {};

TEST_P(PageBands, HeaderAndFooterReserveTheirBands)
{
    const BandsCase &c = GetParam();
    TLayoutSettings &s = app.settings;
    // Header and footer share this font, so one measured band height serves for both.
    const TFontRecord font{QStringLiteral("Arial"), 16, TColorFromColor(kGreen), 0};
    s.FontPH = font;
    s.FontPF = font;
    if (c.header)
        s.TextPH2 = QStringLiteral("Page &n of &N");
    if (c.footer)
        s.TextPF3 = QStringLiteral("Footer");
    if (c.bottomLogo) {
        s.UseImageAsLogo = true;
        s.ImageFilename = Picture("logo.png", 100, 50, kBlue);
        s.LogoPosition = lpBottomLeft;
        // 10 % of the 400-pixel side gives a 40-pixel logo. Its band ends the cell area at 600 -
        // 41 = 559.
        s.LogoHeight = 10;  // 40 pixels, band 41
    }
    s.GrowToFit = true;
    Add(Picture("p.png", 100, 100, kRed));
    const QImage img = Render(400, 600);
    // Measures a one-line band in the same font at 96 dpi. The test expects the header and footer
    // bands to have exactly this height, whatever text they hold.
    const int band = MeasureCaptionBand(96, pmColumnsRows, font, QStringLiteral("x"), {}, {},
                                        false);
    const int hh = c.header ? band : 0;
    const int hf = c.footer ? band : 0;
    // The cell area ends here: 600, or 559 above a bottom logo band.
    const int bottom = 600 - (c.bottomLogo ? 41 : 0);
    // The filling red picture spans from the header band's end to the footer band's start. With a
    // footer over the logo, that is 0 to 559 - band.
    EXPECT_EQ(BoundsOf(img, kRed), QRect(0, hh, 400, bottom - hh - hf));
    // A wider tolerance of 60 also catches the anti-aliased glyph edges that blend green with
    // white.
    const QRect text = BoundsOf(img, kGreen, 60);
    if (!c.header && !c.footer) {
        EXPECT_TRUE(text.isEmpty());
        return;
    }
    ASSERT_FALSE(text.isEmpty());
    if (c.header)
        EXPECT_GE(text.top(), 0);
    else
        EXPECT_GE(text.top(), bottom - hf);
    if (c.footer) {
        // A footer must stay above the bottom logo band when there is one.
        EXPECT_LT(text.bottom(), bottom);
        EXPECT_GT(text.right(), 300);  // the third part is right-aligned
    } else {
        EXPECT_LT(text.bottom(), hh);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PageBands,
                         ::testing::Values(BandsCase{"None", false, false, false},
                                           BandsCase{"HeaderOnly", true, false, false},
                                           BandsCase{"FooterOnly", false, true, false},
                                           BandsCase{"Both", true, true, false},
                                           BandsCase{"FooterAboveBottomLogo", false, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Cut marks

TEST_F(PageRender, CutMarksCrossEveryPhotoCornerButNotEmptySlots)
{
    TLayoutSettings &s = app.settings;
    s.PageMode = pmDimension;
    s.DimOrientation = doPortrait;
    s.DimWidth = 1;
    // One-inch square photos at 96 dpi, laid out by size rather than by columns and rows.
    s.DimHeight = 1;  // 96 x 96 at 96 dpi
    s.DrawCutLines = true;
    Add(Picture("p.png", 100, 100, kRed));
    // Only one picture is added, so the second and third slots on the row stay empty.
    const QImage img = Render(300, 300);
    // Three photos a row with gaps of round((300 - 288) / 4) = 3.
    const QRect photo = BoundsOf(img, kRed);
    ASSERT_EQ(photo, QRect(3, 3, 96, 96));
    const int L = 12;  // 1/8 inch
    // The marks run through the pixels just outside each photo edge: x 2 and 99, y 2 and 99.
    const int x1 = photo.left() - 1, x2 = photo.right() + 1;
    const int y1 = photo.top() - 1, y2 = photo.bottom() + 1;
    // Each arm end lies L = 12 pixels from a corner. Ends off the page or inside the photo are
    // skipped, so only arms pointing away from the photo are checked.
    for (QPoint corner : {QPoint(x1, y1), QPoint(x2, y1), QPoint(x1, y2), QPoint(x2, y2)}) {
        for (QPoint arm : {QPoint(L, 0), QPoint(-L, 0), QPoint(0, L), QPoint(0, -L)}) {
            const QPoint pt = corner + arm;
            if (img.rect().contains(pt) && !photo.contains(pt)) {
                EXPECT_TRUE(Near(img.pixel(pt), Qt::black, 10)) << pt.x() << "," << pt.y();
            }
        }
    }
    // Nothing beyond the arms, and no marks around the empty second slot.
    EXPECT_TRUE(Near(img.pixel(x2 + L + 2, y1), Qt::white, 0));
    // Columns 120..299 lie past the first photo's right arm, which ends at 99 + 12 = 111. They
    // cover both empty slots, where no black pixel may show.
    EXPECT_EQ(CountOf(img, Qt::black, QRect(120, 0, 180, 300)), 0);
}

TEST_F(PageRender, NoCutMarksWithoutTheOption)
{
    TLayoutSettings &s = app.settings;
    s.PageMode = pmDimension;
    s.DimOrientation = doPortrait;
    s.DimWidth = 1;
    s.DimHeight = 1;
    Add(Picture("p.png", 100, 100, kRed));
    const QImage img = Render(300, 300);
    // The same layout without DrawCutLines leaves not one black pixel anywhere on the page.
    EXPECT_EQ(CountOf(img, Qt::black, img.rect()), 0);
}

// ---------------------------------------------------------------------------
// Lines in a PDF: one pixel of the PDF's resolution, not a hairline

struct PdfLineCase {
    const char *name;
    // pmDimension for the cut mark case, pmColumnsRows for the frame case.
    TPageMode mode;
    // Column to scan, relative to the picture's bounds: left of the picture
    // (through a cut mark's horizontal arm) or through its middle (the frame).
    bool leftOfPicture;
};

// Renders to a real PDF and rasterises it with pdftoppm, so line widths are measured as a PDF
// viewer shows them.
class PdfLine : public RenderTest, public ::testing::WithParamInterface<PdfLineCase> {};

TEST_P(PdfLine, KeepsOnePixelOfThePdfResolution)
{
    // Skipped, not failed, where the rasteriser is missing.
    if (!testutil::haveTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "pdftoppm is not installed";
    const PdfLineCase &c = GetParam();
    TLayoutSettings &s = app.settings;
    s.PageMode = c.mode;
    s.DimOrientation = doPortrait;
    // 0.6 inch cells are 90 pixels at the 150 dpi device.
    s.DimWidth = s.DimHeight = 0.6;
    s.DrawCutLines = true;
    // A one-pixel frame gives the Frame case a line to scan above the picture's middle.
    s.PictureBorder = 1;
    Add(Picture("p.png", 200, 100, kRed));

    // A 2 x 2 inch page at 150 dpi, rasterised at 600 dpi: a line one PDF
    // pixel wide is 4 pixels thick there, a hairline 1.
    const int dpi = 150, size = 300;
    // The device is set and the layout rebuilt by hand because DrawPage goes straight to the PDF
    // painter here, not through Render.
    SetDevice(size, size, dpi);
    Rebuild();
    const QString pdfPath = QDir(dir.path()).filePath("lines.pdf");
    {
        QPdfWriter pdf(pdfPath);
        pdf.setResolution(dpi);
        pdf.setPageSize(QPageSize(QSizeF(2, 2), QPageSize::Inch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&pdf);
        DrawPage(p, QRect(0, 0, size, size), 0, nullptr, clWhite, okPdf, app);
    }
    const QString base = QDir(dir.path()).filePath("lines");
    // With -singlefile, pdftoppm writes exactly base + ".png", which is what is loaded next.
    ASSERT_EQ(testutil::runTool(QStringLiteral("pdftoppm"),
                                {"-r", "600", "-png", "-singlefile", pdfPath, base}),
              0);
    const QImage img(base + ".png");
    ASSERT_FALSE(img.isNull());
    const QRect pic = BoundsOf(img, kRed);
    ASSERT_FALSE(pic.isEmpty());

    // 20 pixels at 600 dpi is 5 at 150 dpi: just left of the picture, across the cut mark's
    // horizontal arm.
    const int x = c.leftOfPicture ? pic.left() - 20 : pic.center().x();
    int longest = 0, run = 0;
    // Scans up to 160 rows at 600 dpi (40 PDF pixels) above the picture, where the cut mark arm or
    // the frame's top line lies.
    for (int y = std::max(0, pic.top() - 160); y < pic.top(); ++y) {
        const QRgb px = img.pixel(x, y);
        // A dark pixel extends the current run and anything lighter resets it. `longest` ends as
        // the thickest dark line crossed.
        run = qRed(px) < 128 && qGreen(px) < 128 && qBlue(px) < 128 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // One PDF pixel is 600 / 150 = 4 raster pixels. The range 3..6 leaves room for anti-aliasing
    // but rejects a one-pixel hairline.
    EXPECT_GE(longest, 3);
    EXPECT_LE(longest, 6);
}

INSTANTIATE_TEST_SUITE_P(Lines, PdfLine,
                         ::testing::Values(PdfLineCase{"CutMark", pmDimension, true},
                                           PdfLineCase{"Frame", pmColumnsRows, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Blank cells and empty slots

TEST_F(PageRender, BlankCellIsHatchedOnPreviewOnly)
{
    app.settings.Columns = 2;
    // An empty path adds a blank cell, which takes the first of the two columns.
    Add(QString());  // blank cell
    Add(Picture("p.png", 100, 100, kRed));
    // SetDevice runs before Preview so the cache budget and the layout use the same 400 x 200
    // device.
    SetDevice(400, 200, 96);
    CountingSource src;
    const QImage preview = Preview(400, 200, 96, &src);
    const QRect blank(0, 0, 200, 200);
    const int hatch = CountOf(preview, kSilver, blank);
    // Above 1000 silver pixels shows hatching was drawn. Below half of the 40 000 pixels shows it
    // is lines, not a solid fill.
    EXPECT_GT(hatch, 1000);
    EXPECT_LT(hatch, 200 * 200 / 2);  // hatching, not a fill
    // One key in the count map: only p.png went through the source.
    EXPECT_EQ(src.count.size(), 1u);  // the blank cell decodes nothing
    // The blank cell is in the cache for hit-testing until the next painting.
    EXPECT_EQ(app.cellCache.Count(), 2);
    // The next painting's trim drops the blank cell's entry and keeps the decoded picture.
    app.cellCache.Clear(PreviewCacheBudget);
    EXPECT_EQ(app.cellCache.Count(), 1);

    for (TOutputKind kind : {okPrinter, okPdf, okImage}) {
        const QImage out = Render(400, 200, 96, kind);
        // For printer, PDF and image output, all 40 000 pixels of the blank cell stay pure white
        // (tolerance 0).
        EXPECT_EQ(CountOf(out, Qt::white, blank, 0), 200 * 200) << kind;
    }
}

TEST_F(PageRender, EmptySlotOutlinesSkipCoveredPositions)
{
    app.settings.Columns = 2;
    app.settings.Rows = 2;
    app.settings.GrowToFit = true;
    PPictureRec wide = Add(Picture("w.png", 200, 100, kRed));
    // The wide picture spans both columns, so it covers the upper right position.
    wide->ncols = 2;
    SetDevice(400, 400, 96);
    CountingSource src;
    const QImage preview = Preview(400, 400, 96, &src);
    // GrowToFit makes the span fill the whole top row, 400 x 200.
    EXPECT_EQ(BoundsOf(preview, kRed), QRect(0, 0, 400, 200));
    // Both lower slots are outlined, the covered upper right position is not.
    EXPECT_GT(CountOf(preview, kSilver, QRect(0, 200, 200, 200)), 100);
    EXPECT_GT(CountOf(preview, kSilver, QRect(200, 200, 200, 200)), 100);
    EXPECT_EQ(CountOf(preview, kSilver, QRect(0, 0, 400, 200)), 0);
    // An outline, not a fill.
    EXPECT_TRUE(Near(preview.pixel(300, 300), Qt::white, 0));

    const QImage printed = Render(400, 400, 96, okPrinter);
    // Printer output draws no slot outlines at all.
    EXPECT_EQ(CountOf(printed, kSilver, printed.rect()), 0);
}

TEST_F(PageRender, EmptyListShowsOnlyTheFrame)
{
    // A header text alone, with no pictures, checks that the page frame and texts still draw on an
    // empty list.
    app.settings.TextPH2 = QStringLiteral("Title");
    app.settings.FontPH.Color = TColorFromColor(kGreen);
    SetDevice(400, 400, 96);
    CountingSource src;
    const QImage img = Preview(400, 400, 96, &src);
    EXPECT_FALSE(BoundsOf(img, kGreen, 60).isEmpty());
    // No slots are outlined and no decode is asked for when the list is empty.
    EXPECT_EQ(CountOf(img, kSilver, img.rect()), 0);
    EXPECT_EQ(src.total(), 0);
}

// ---------------------------------------------------------------------------
// Background

struct BackgroundCase {
    const char *name;
    QColor picture;
    // Percent of the picture mixed over the paper: 100 shows the picture alone.
    int opacity;
    // Paper colour as a TColor, not a QColor.
    TColor paper;
    QColor expected;
};

class PageBackground : public RenderTest, public ::testing::WithParamInterface<BackgroundCase> {
};

TEST_P(PageBackground, BlendsWithPaperByOpacity)
{
    const BackgroundCase &c = GetParam();
    app.settings.ImageFilename = Picture("bg.png", 60, 40, c.picture);
    app.settings.BackgroundOpacity = c.opacity;
    const QImage bg = RenderBackground(app, 60, 40, c.paper);
    ASSERT_FALSE(bg.isNull());
    // The middle pixel, away from any scaled edge.
    const QColor got = ColorAt(bg, 30, 20);
    EXPECT_EQ(got, c.expected) << got.name().toStdString();
}

// FaintOnWhite: 10 % black over white is 255 * 0.9 = 229.5, which rounds to the even 230. The
// expected colour on coloured paper implies that 0x00FF0000 gives blue 255 and red 0: red 200 *
// 0.5 = 100, green 50, blue 127.5 -> 128.
INSTANTIATE_TEST_SUITE_P(
    Opacity, PageBackground,
    ::testing::Values(
        // Halves go to the even neighbour: 127.5 + 0 gives 128.
        BackgroundCase{"HalfOnWhite", QColor(255, 0, 0), 50, clWhite, QColor(255, 128, 128)},
        BackgroundCase{"Opaque", QColor(10, 20, 30), 100, clWhite, QColor(10, 20, 30)},
        BackgroundCase{"FaintOnWhite", QColor(0, 0, 0), 10, clWhite, QColor(230, 230, 230)},
        BackgroundCase{"OnColouredPaper", QColor(200, 100, 0), 50, 0x00FF0000,
                       QColor(100, 50, 128)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageRender, BackgroundIsCroppedAboutItsCentre)
{
    // Blue | red | blue thirds: a square area keeps only the red middle.
    QImage pic(300, 100, QImage::Format_RGB32);
    pic.fill(kBlue);
    QPainter(&pic).fillRect(100, 0, 100, 100, kRed);
    app.settings.ImageFilename = Save(pic, "bg.png");
    app.settings.BackgroundOpacity = 100;
    // A 100 x 100 target cut about the centre of the 300 x 100 picture keeps columns 100..199, the
    // red third.
    const QImage bg = RenderBackground(app, 100, 100, clWhite);
    ASSERT_FALSE(bg.isNull());
    EXPECT_EQ(bg.width(), bg.height());
    // Red covering the whole result shows that neither blue third leaked in.
    EXPECT_EQ(BoundsOf(bg, kRed), bg.rect());

    app.settings.UseImageAsLogo = true;
    // Once the same file serves as the logo, no background is produced.
    EXPECT_TRUE(RenderBackground(app, 100, 100, clWhite).isNull());
}

// ---------------------------------------------------------------------------
// Prefetch requests

TEST_F(PageRender, RequestsMatchWhatThePageDecodes)
{
    TLayoutSettings &s = app.settings;
    s.Columns = 3;
    s.Rows = 2;
    s.Spacing = 5;
    // RotateBestFit makes both size hints equal, as checked below.
    s.RotateBestFit = true;
    s.TextPH2 = QStringLiteral("Header");
    s.TextPF1 = QStringLiteral("Footer");
    s.UseImageAsLogo = true;
    s.ImageFilename = Picture("logo.png", 300, 50, kBlue);
    s.LogoPosition = lpTopCenter;
    Add(Picture("a.png", 300, 200, kRed));
    // Blank cell: it takes a position but yields no request.
    Add(QString());
    PPictureRec big = Add(Picture("b.png", 200, 300, kRed));
    // Spans two columns and is zoomed, so its request differs from a plain cell's.
    big->ncols = 2;
    big->zoomfactor = 1.5;
    // Page 0 holds a, the blank, b over two positions, c0 and c1. c2..c4 go to page 1.
    for (int i = 0; i < 5; ++i)
        Add(Picture(QStringLiteral("c%1.png").arg(i), 120, 80, kGreen));
    CountingSource src;
    Render(600, 800, 150, okPdf, &src, 0);
    std::vector<TCellRequest> drawn;
    // Only requests that carry a picture record are compared. The logo's request is the one this
    // leaves out (see the size check on page 1).
    for (const TCellRequest &r : src.requests)
        if (r.rec)
            drawn.push_back(r);
    const std::vector<TCellRequest> announced =
        PageCellRequests(app, 0, QRect(0, 0, 600, 800), 150, clWhite);
    EXPECT_EQ(announced.size(), 4u);  // six positions, one blank, one covered by the span
    // Same requests in the same order: the prefetch list must predict each decode exactly.
    EXPECT_EQ(announced, drawn);
    // With rotation for best fit both hints are the larger one.
    for (const TCellRequest &r : announced)
        EXPECT_EQ(r.widthHint, r.heightHint);

    // The second page holds the rest.
    CountingSource src2;
    Render(600, 800, 150, okPdf, &src2, 1);
    // Page 1 draws c2..c4 plus the logo, so it makes one more decode than the three announced
    // requests.
    EXPECT_EQ(PageCellRequests(app, 1, QRect(0, 0, 600, 800), 150, clWhite).size(),
              src2.requests.size() - 1);  // less the logo
}

TEST_F(PageRender, PlannedDecodeCoversTheDrawnPictureOnly)
{
    // Outputs decode a picture for the box it is drawn in (its area inside
    // the frame, turned as the plan turns it), not for its whole cell with
    // the caption bands and either way round. The decoded window must still
    // hold at least every pixel drawn.
    struct TRow {
        const char *name;
        bool captions;
        // rotateset is -1 in the rows that are not turned by hand.
        int rotateset;
        double zoom;
        bool bestFit;
        bool grow;
    };
    const TRow rows[] = {
        {"caption bands", true, -1, 1.0, false, false},
        {"turned a quarter by hand", false, 1, 1.0, false, false},
        {"zoomed, with a frame", false, -1, 1.5, false, false},
        {"turned for the best fit", true, -1, 1.0, true, false},
        {"filling the area", true, -1, 1.0, false, true},
    };
    // A large JPEG, so a reduced decode (1/4, 1/8) is possible and visible in `reduction`.
    const QString photo = testutil::writeSolidPicture(dir.path(), QStringLiteral("photo.jpg"), 1600, 1200,
                                                      kRed, "jpg");
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        TLayoutSettings &s = app.settings;
        s.TextCH1 = row.captions ? QStringLiteral("Header") : QString();
        s.TextCF1 = row.captions ? QStringLiteral("Footer") : QString();
        // A frame only in the zoomed row.
        s.PictureBorder = row.zoom != 1.0 ? 1 : 0;
        s.RotateBestFit = row.bestFit;
        s.GrowToFit = row.grow;
        // Each row starts from a list holding only this one photo.
        app.pictures.Clear();
        PPictureRec rec = Add(photo);
        rec->rotateset = row.rotateset;
        rec->zoomfactor = row.zoom;
        // Rendering rebuilds the layout that PageCellRequests reads next.
        Render(200, 300, 150, okPdf);
        const std::vector<TCellRequest> reqs = PageCellRequests(app, 0, QRect(0, 0, 200, 300), 150, clWhite);
        ASSERT_EQ(reqs.size(), 1u);
        const TCellPicture pic = PrepareCellRequest(reqs[0], 0);
        ASSERT_TRUE(pic.prepared);
        const TCellPictureFit &fit = pic.ready.fit;
        ASSERT_TRUE(fit.drawn);
        // The decoded crop must be at least as large as the drawn picture in each direction, or
        // drawn pixels would be missing.
        EXPECT_GE(fit.crop.width(), fit.picture.width());
        EXPECT_GE(fit.crop.height(), fit.picture.height());
        if (row.captions && !row.bestFit && !row.grow) {
            // 200 x 150 drawn: 1/8 serves, where the cell box turned either
            // way asked for 1/4.
            EXPECT_EQ(pic.decoded.reduction, 8);
        }
    }
}

}  // namespace
