/*
 * Tests the page geometry and the layout status: half-to-even rounding, margin rectangles, how the
 * preview fits its panel, PDF, image and printer metrics, cell sizes and rectangles, and which
 * status the layout flags produce. Most tests build a TPageMetrics by hand, often from
 * LetterAt600, call one function and check fields against numbers worked out beside them.
 * LayoutRun chains the calls in order: RebuildLayout, the margin rectangle copied into
 * devPageWidth and devPageHeight, then BeginPreviewPass, PlacePreview and ComputeDeviceCells, and
 * finally ShowLayoutStatus. The LayoutRebuild tests use it to show how flags set in early steps
 * decide what later steps measure and which reason the status names.
 */
#include "common/fakeprinter.h"
#include "engine/geometry.h"
#include "engine/layoutstatus.h"
#include <QLocale>
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Letter paper at 600 dpi with a 100-pixel unprintable border on the left and
// top (the printer of TFakePrinter).
TPageMetrics LetterAt600()
{
    // 8.5 x 11 inches at 600 dpi is 5100 x 6600; the printable area is the total less the
    // 100-pixel offset on each side, 4900 x 6400.
    TPageMetrics m;
    m.dpiX = m.dpiY = 600;
    m.devTotalWidth = 5100;
    m.devTotalHeight = 6600;
    m.devOffX = m.devOffY = 100;
    m.devPrintableWidth = 4900;
    m.devPrintableHeight = 6400;
    return m;
}

}  // namespace

TEST(Geometry, RoundHalfEvenAndOutOfRange)
{
    // Exact halves go to the even neighbour, while 401.55 is not a half and rounds up. NaN becomes
    // 0, and values beyond int are held at INT_MAX or INT_MIN.
    struct Case { double v; int expected; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {401.55, 402}, {12.5, 12},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {1e300, INT_MAX}, {-1e300, INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MAX},
        // Halves that floating point delivers a hair off (51 x 1.27 / 2.54,
        // 75 x 3.81 / 2.54) still go to the even neighbour.
        {51 * 1.27 / 2.54, 26}, {75 * 3.81 * (1 / 2.54), 112}, {0.49999999, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundHalfEven(c.v), c.expected) << c.v;
}

TEST(Geometry, MarginRectByUnit)
{
    const QRect paper(0, 0, 5100, 6600), printable(100, 100, 4900, 6400);
    struct Case {
        const char *what;
        double margin;
        int unit;
        int left, top, right, bottom;  // exclusive right and bottom
        // Every case uses 600 dpi unless it names another.
        int dpi = 600;
    } cases[] = {
        {"1 inch", 1.0, luInch, 600, 600, 4500, 6000},
        {"0.1 inch: the printable edge wins", 0.1, luInch, 100, 100, 5000, 6500},
        {"10 % of the printable width, from its edges", 10.0, luPercent, 590, 590, 4510, 6010},
        {"2.54 cm is one inch", 2.54, luCm, 600, 600, 4500, 6000},
        {"zero", 0.0, luPercent, 100, 100, 5000, 6500},
        {"negative margins count as none", -3.0, luInch, 100, 100, 5000, 6500},
        {"6.35 cm at 51 dpi is 127.5 pixels: to the even 128", 6.35, luCm, 128, 128, 4972, 6472,
         51},
    };
    // 1 inch is 600 pixels in from the paper edge, so the right edge is 5100 - 600 = 4500. Margins
    // smaller than the printable offset stop at it. Percent is taken of the printable width on all
    // four sides: 490 from 4900, giving a top of 100 + 490 = 590 rather than using 10 % of the
    // height.
    for (const Case &c : cases) {
        TLayoutSettings s;
        s.MarginL = s.MarginT = s.MarginR = s.MarginB = c.margin;
        s.MarginUnit = c.unit;
        // The same dpi is passed for both axes, so the horizontal and vertical results differ only
        // through the paper and printable sizes.
        const QRect r = MarginRect(paper, printable, c.dpi, c.dpi, s);
        EXPECT_EQ(r.x(), c.left) << c.what;
        EXPECT_EQ(r.y(), c.top) << c.what;
        EXPECT_EQ(RectRight(r), c.right) << c.what;
        EXPECT_EQ(RectBottom(r), c.bottom) << c.what;
    }
}

TEST(Geometry, MarginsExceededBelowATenthOfThePrintableArea)
{
    // 45 % of 4900 is 2205 per side, leaving 490, one tenth of the printable width, which is
    // enough. At 4 inches, 5100 - 4800 = 300 is left, which is below 490.
    struct Case { double margin; int unit; bool exceeded; } cases[] = {
        {10.0, luPercent, false},
        {45.0, luPercent, false},  // 4900 - 2 x 2205 = 490: exactly a tenth is enough
        {46.0, luPercent, true},   // 392 left
        {99.0, luPercent, true},   // negative width
        {4.0, luInch, true},       // nothing left across the 8.5 inch width
        {3.8, luInch, false},      // 5100 - 2 x 2280 = 540 >= 490
    };
    for (const Case &c : cases) {
        TLayoutSettings s;
        s.MarginL = s.MarginT = s.MarginR = s.MarginB = c.margin;
        s.MarginUnit = c.unit;
        TPageMetrics m = LetterAt600();
        const QRect r = DeviceMarginRect(m, s);
        // MarginsExceeded reads the page size from the metrics, so the margin rectangle is copied
        // in before the check.
        m.devPageWidth = r.width();
        m.devPageHeight = r.height();
        EXPECT_EQ(MarginsExceeded(m), c.exceeded) << c.margin << " unit " << c.unit;
    }
}

TEST(Geometry, PreviewPlacement)
{
    struct Case {
        const char *what;
        int clientW, clientH, devW, devH;
        QRect expected;
        int scrDpi;
    } cases[] = {
        // Usable area 617 x 568 (client less 10 each way).
        {"portrait page, height bound", 627, 578, 4960, 7016, QRect(112, 5, 402, 568), 49},
        {"landscape page, width bound", 627, 578, 7016, 4960, QRect(5, 71, 617, 436), 53},
    };
    for (const Case &c : cases) {
        TPageMetrics m;
        m.dpiX = m.dpiY = 600;
        m.devTotalWidth = m.devPrintableWidth = c.devW;
        m.devTotalHeight = m.devPrintableHeight = c.devH;
        PlacePreview(m, c.clientW, c.clientH);
        EXPECT_EQ(m.previewRect, c.expected) << c.what;
        EXPECT_EQ(m.scrDpi, c.scrDpi) << c.what;
        // The scale is the preview width over the device width, so screen lengths are device
        // lengths times screenScaleX.
        EXPECT_DOUBLE_EQ(m.screenScaleX, double(c.expected.width()) / c.devW) << c.what;
        EXPECT_EQ(m.scrPrintableWidth, c.expected.width()) << c.what;
    }
}

TEST(Geometry, PreviewPlacementOfPrintableAreaAndDegenerateSizes)
{
    TPageMetrics m = LetterAt600();
    PlacePreview(m, 520, 670);  // 510 x 660: exactly 1/10 of the device page
    EXPECT_EQ(m.previewRect, QRect(5, 5, 510, 660));
    // At scale 0.1 the 100-pixel device offset becomes 10, and the printable 4900 x 6400 becomes
    // 490 x 640 at 60 dpi.
    EXPECT_EQ(m.scrOffX, 10);
    EXPECT_EQ(m.scrPrintableWidth, 490);
    EXPECT_EQ(m.scrPrintableHeight, 640);
    EXPECT_EQ(m.scrDpi, 60);

    // A panel smaller than its 5-pixel border, or no device page: no preview,
    // no division by zero.
    for (QSize client : {QSize(10, 10), QSize(3, 500), QSize(500, -4)}) {
        TPageMetrics d = LetterAt600();
        PlacePreview(d, client.width(), client.height());
        EXPECT_TRUE(d.previewRect.isEmpty());
        EXPECT_EQ(d.scrDpi, 0);
    }
    // Default metrics with no device page leave the scale at zero and no preview.
    TPageMetrics none;
    PlacePreview(none, 600, 600);
    EXPECT_TRUE(none.previewRect.isEmpty());
    EXPECT_EQ(none.screenScaleX, 0.0);
}

TEST(Geometry, PdfAndImageOutputMetrics)
{
    struct Case {
        const char *what;
        TActiveOutput which;
        int sizeIndex, dpi;
        bool landscape;
        int w, h;
        TColor paper;
    } cases[] = {
        {"A4 at 150 dpi", aoPdf, 1, 150, false, 1240, 1754, clWhite},
        {"A4 landscape", aoPdf, 1, 150, true, 1754, 1240, clWhite},
        {"Legal at 72 dpi", aoPdf, 9, 72, false, 612, 1008, clWhite},
        {"custom 8 x 11 inch at 300", aoPdf, 10, 300, false, 2400, 3300, clWhite},
        {"unknown resolution reads as 150", aoPdf, 7, 0, false, 1275, 1650, clWhite},
        {"image follows portrait", aoImage, 1, 150, false, 768, 1024, 0x00112233},
        {"image follows landscape", aoImage, 1, 150, true, 1024, 768, 0x00112233},
    };
    for (const Case &c : cases) {
        TOutputSettings out;
        out.PDFSizeIndex = c.sizeIndex;
        out.PdfDpi = c.dpi;
        out.OutImageColor = 0x00112233;
        TLayoutSettings s;
        s.Landscape = c.landscape;
        TPageMetrics m = LetterAt600();
        // PDF and image output have no unprintable border, so the printable area equals the whole
        // page and the offsets are 0.
        ComputeOutputMetrics(m, out, s, c.which, nullptr);
        EXPECT_EQ(m.devTotalWidth, c.w) << c.what;
        EXPECT_EQ(m.devTotalHeight, c.h) << c.what;
        EXPECT_EQ(m.devPrintableWidth, c.w) << c.what;
        EXPECT_EQ(m.devPrintableHeight, c.h) << c.what;
        EXPECT_EQ(m.devOffX, 0) << c.what;
        EXPECT_EQ(m.devOffY, 0) << c.what;
        EXPECT_EQ(m.PaperColor, c.paper) << c.what;
        if (c.which == aoImage) {
            // Image output is measured at 96 dpi whatever PdfDpi says.
            EXPECT_EQ(m.dpiX, 96) << c.what;
            // The settings themselves follow the orientation.
            EXPECT_EQ(out.OutImageWidth, c.w) << c.what;
        }
    }
}

TEST(Geometry, ImageSizeSwapIsReportedAndCustomPdfInCentimetres)
{
    TOutputSettings out;
    out.OutImageWidth = 1024;
    out.OutImageHeight = 768;
    TLayoutSettings s;  // portrait
    TPageMetrics m;
    bool swapped = false;
    // PDF output also puts the image size into portrait, turning 1024 x 768 into 768 x 1024, and
    // reports the swap.
    ComputeOutputMetrics(m, out, s, aoPdf, nullptr, &swapped);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(out.OutImageWidth, 768);
    // The size is already portrait, so no swap is reported.
    ComputeOutputMetrics(m, out, s, aoImage, nullptr, &swapped);
    EXPECT_FALSE(swapped);

    out.PDFSizeIndex = PdfCustomSizeIndex;
    out.CustomPdfInches = false;
    out.CustomPdfWidth = 10.0;
    out.CustomPdfHeight = 15.0;
    out.PdfDpi = 300;
    ComputeOutputMetrics(m, out, s, aoPdf, nullptr);
    EXPECT_EQ(m.devTotalWidth, 1181);   // 10 / 2.54 x 300 = 1181.1
    EXPECT_EQ(m.devTotalHeight, 1772);  // 1771.65

    // A damaged custom size is held between 1 unit and 200 inches.
    out.CustomPdfInches = true;
    out.CustomPdfWidth = 0.0;
    out.CustomPdfHeight = 1e12;
    out.PdfDpi = 72;
    ComputeOutputMetrics(m, out, s, aoPdf, nullptr);
    // A width of 0 becomes 1 inch, 72 pixels; a height of 1e12 becomes 200 inches, 200 x 72 =
    // 14400.
    EXPECT_EQ(m.devTotalWidth, 72);
    EXPECT_EQ(m.devTotalHeight, 14400);
}

TEST(Geometry, PrinterMetrics)
{
    TFakePrinter p;
    TOutputSettings out;
    TLayoutSettings s;
    TPageMetrics m;
    // The fake printer's default is the letter page at 600 dpi from LetterAt600.
    ComputeOutputMetrics(m, out, s, aoPrinter, &p);
    EXPECT_EQ(m.dpiX, 600);
    EXPECT_EQ(m.devTotalWidth, 5100);
    EXPECT_EQ(m.devOffY, 100);
    EXPECT_EQ(m.devPrintableHeight, 6400);

    // A 1200 dpi printer is rendered at 600 dpi with every length halved.
    p.resolution = QSize(1200, 1200);
    p.physicalSize = QSize(10200, 13200);
    p.physicalOffset = QPoint(201, 200);
    p.printableSize = QSize(9800, 12800);
    ComputeOutputMetrics(m, out, s, aoPrinter, &p);
    EXPECT_EQ(m.dpiX, 600);
    EXPECT_EQ(m.dpiY, 600);
    EXPECT_EQ(m.devTotalWidth, 5100);
    EXPECT_EQ(m.devTotalHeight, 6600);
    EXPECT_EQ(m.devOffX, 100);  // 100.5 rounds to even
    EXPECT_EQ(m.devPrintableWidth, 4900);

    // A printable area reaching beyond the paper is cut to it.
    p.resolution = QSize(300, 300);
    // At 300 dpi an offset of 50 plus a printable width of 2550 would reach 2600, past the
    // 2550-pixel paper, so the printable area is cut to 2500 x 3250.
    p.physicalSize = QSize(2550, 3300);
    p.physicalOffset = QPoint(50, 50);
    p.printableSize = QSize(2550, 3300);
    ComputeOutputMetrics(m, out, s, aoPrinter, &p);
    EXPECT_EQ(m.devPrintableWidth, 2500);
    EXPECT_EQ(m.devPrintableHeight, 3250);
}

TEST(Geometry, PrinterErrorsLeaveTheMetricsUnchanged)
{
    TOutputSettings out;
    TLayoutSettings s;
    const TPageMetrics before = LetterAt600();

    TFakePrinter failing;
    failing.failWith = QStringLiteral("The printer is offline.");
    TFakePrinter zero;
    zero.resolution = QSize(0, 0);
    TFakePrinter noPaper;
    noPaper.physicalSize = QSize(0, 6600);
    // No printer, a printer reporting an error, zero resolution and zero paper width each throw
    // before any field of the metrics is written.
    for (const TPrinterCaps *p : {static_cast<const TPrinterCaps *>(nullptr),
                                  static_cast<const TPrinterCaps *>(&failing),
                                  static_cast<const TPrinterCaps *>(&zero),
                                  static_cast<const TPrinterCaps *>(&noPaper)}) {
        TPageMetrics m = before;
        EXPECT_THROW(ComputeOutputMetrics(m, out, s, aoPrinter, p), EPrinterError);
        EXPECT_EQ(m.devTotalWidth, before.devTotalWidth);
        EXPECT_EQ(m.dpiX, before.dpiX);
    }
    TPageMetrics m = before;
    try {
        ComputeOutputMetrics(m, out, s, aoPrinter, &failing);
    } catch (const EPrinterError &e) {
        // The printer's own error text is passed through unchanged.
        EXPECT_EQ(e.Message(), QStringLiteral("The printer is offline."));
    }
}

TEST(Geometry, CellMetricsAndCellRectangles)
{
    TLayoutSettings s;
    TLayoutState st;
    st.GridColumns = 2;
    st.GridRows = 3;
    st.UseSpacing = 10.0;
    st.UseSpacingUnit = luPercent;
    // The target area whose position and size every cell rectangle below is measured from.
    const QRect T(100, 100, 2000, 3000);

    TCellMetrics cm = CellMetrics(T, 600, 0, 0, s, st);
    // 10 % spacing is taken of the target width, 2000, for both gaps, even though the target is
    // 3000 high.
    EXPECT_EQ(cm.GapX, 200);
    EXPECT_EQ(cm.GapY, 200);
    EXPECT_EQ(cm.CellWidth, 700);  // (2000 - 3 x 200) / 2
    // Gaps lie outside the outer cells as well as between them, so 2 columns have 3 gaps and 3
    // rows have 4.
    EXPECT_EQ(cm.CellHeight, 733); // (3000 - 4 x 200) / 3 = 733.3

    // Header and footer bands come off the height only.
    cm = CellMetrics(T, 600, 150, 60, s, st);
    EXPECT_EQ(cm.CellWidth, 700);
    EXPECT_EQ(cm.CellHeight, 663);  // (3000 - 210 - 800) / 3
    const QRect first = GridCellRect(T, cm, 0, 0, 1, 1, 150);
    // x = 100 + 200, the target edge plus one gap; y = 100 + 150 + 200 adds the header band first.
    EXPECT_EQ(first, QRect(300, 450, 700, 663));
    // A cell spanning both columns and two rows includes the gaps between.
    const QRect span = GridCellRect(T, cm, 0, 1, 2, 2, 150);
    EXPECT_EQ(span.x(), 300);
    EXPECT_EQ(span.width(), 2 * 700 + 200);
    EXPECT_EQ(span.height(), 2 * 663 + 200);
    // The last row ends one gap above the footer band.
    const QRect last = GridCellRect(T, cm, 1, 2, 1, 1, 150);
    EXPECT_EQ(RectRight(last), RectRight(T) - 200);
    // Three rows of 663 use 1989 of the 1990 pixels left, so the last cell ends one pixel short.
    EXPECT_EQ(RectBottom(last), RectBottom(T) - 60 - 200 - 1);  // 1 pixel lost to rounding

    // Spacing in inches and centimetres.
    st.UseSpacing = 0.5;
    st.UseSpacingUnit = luInch;
    // 0.5 inch at 600 dpi is 300 pixels, and 1.27 cm is the same half inch.
    EXPECT_EQ(CellMetrics(T, 600, 0, 0, s, st).GapX, 300);
    st.UseSpacing = 1.27;
    st.UseSpacingUnit = luCm;
    EXPECT_EQ(CellMetrics(T, 600, 0, 0, s, st).GapX, 300);
    // Half an inch on a 55 dpi preview is 27.5 pixels, which goes to 28.
    EXPECT_EQ(CellMetrics(T, 55, 0, 0, s, st).GapX, 28);

    // Fixed photo size: exact photos, evenly spread.
    s.PageMode = pmDimension;
    s.DimOrientation = doPortrait;
    s.DimWidth = 1.0;
    s.DimHeight = 2.0;
    st.GridColumns = 3;
    st.GridRows = 1;
    // The band sizes of 99 are passed in but do not show in the results. 1 x 2 inches at 600 dpi
    // gives 600 x 1200; the 200 pixels left across three columns are split into four gaps of 50,
    // and the 1800 left down one row into two gaps of 900.
    cm = CellMetrics(QRect(0, 0, 2000, 3000), 600, 99, 99, s, st);
    EXPECT_EQ(cm.CellWidth, 600);
    EXPECT_EQ(cm.CellHeight, 1200);
    EXPECT_EQ(cm.GapX, 50);   // (2000 - 1800) / 4
    EXPECT_EQ(cm.GapY, 900);  // (3000 - 1200) / 2
}

TEST(Geometry, ShadowMarginFor)
{
    // A resolution of 0 gives no shadow margin; the value at 600, 74, is the shadow margin the
    // device-cell tests below expect.
    struct Case { int r, margin; } cases[] = {{96, 12}, {300, 37}, {600, 74}, {0, 0}, {49, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(ShadowMarginFor(c.r), c.margin) << c.r;
}

TEST(Geometry, PageSizeText)
{
    const QLocale saved;
    // The C locale fixes '.' as the decimal point for the expected texts; the previous default is
    // saved and restored afterwards so other tests keep their locale.
    QLocale::setDefault(QLocale::c());
    struct Case { double w, h; bool inches; const char *text; } cases[] = {
        {8.5, 11.0, true, "8.5\" x 11\""},
        {8.0, 11.0, true, "8\" x 11\""},
        {20.32, 27.94, false, "20.32cm x 27.94cm"},
        {12.3456, 0.5, false, "12.35cm x 0.5cm"},
        {std::nan(""), 11.0, true, ""},
        {8.0, std::numeric_limits<double>::infinity(), false, ""},
    };
    // Trailing zeros are dropped (8.0 gives "8"), values are shown to at most two decimals
    // (12.3456 gives "12.35"), and a NaN or infinite side gives an empty text.
    for (const Case &c : cases)
        EXPECT_EQ(PageSizeText(c.w, c.h, c.inches), QString::fromUtf8(c.text)) << c.text;
    QLocale::setDefault(saved);
}

TEST(Geometry, PdfPageSizeTable)
{
    ASSERT_EQ(PdfPageSizes.size(), 10u);
    EXPECT_STREQ(PdfPageSizes[0].Name, "A3");
    // Sizes are in points, so A4 is 595 x 842.
    EXPECT_EQ(PdfPageSizes[1].Height, 842);
    EXPECT_EQ(PdfPageSizes[1].Width, 595);
    EXPECT_STREQ(PdfPageSizes[9].Name, "Legal");
    EXPECT_EQ(PdfPageSizes[9].Height, 1008);
}

TEST(Geometry, PrinterPapers)
{
    TFakePrinter p;
    // GetPaperInfos pairs the printer's names, numbers and sizes by index.
    TPaperInfos infos = GetPaperInfos(p);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[1].papername, QStringLiteral("A4"));
    EXPECT_EQ(infos[1].paperID, 9);
    EXPECT_EQ(infos[1].papersize, QPoint(2100, 2970));
    EXPECT_EQ(GetCurrentPaperID(p), 1);

    EXPECT_TRUE(SelectPaper(p, QStringLiteral("Legal")));
    // A successful selection stores the matched paper's number in currentPaper.
    EXPECT_EQ(p.currentPaper, 5);
    // Names are compared case-sensitively, and a failed selection leaves the current paper as it
    // was.
    EXPECT_FALSE(SelectPaper(p, QStringLiteral("legal")));  // exact names only
    EXPECT_EQ(p.currentPaper, 5);

    // Two papers of one name: the first is chosen.
    p.paperNames = {QStringLiteral("Photo"), QStringLiteral("Photo")};
    p.paperNumbers = {70, 71};
    p.paperSizes = {{1016, 1524}};  // one size short: the second stays unknown
    EXPECT_TRUE(SelectPaper(p, QStringLiteral("Photo")));
    EXPECT_EQ(p.currentPaper, 70);
    // A size list shorter than the name list leaves the unmatched paper with an empty QPoint size.
    EXPECT_EQ(GetPaperInfos(p)[1].papersize, QPoint());

    // Names are held to 64 characters.
    p.paperNames = {QString(80, QLatin1Char('x')), QStringLiteral("B")};
    EXPECT_EQ(GetPaperInfos(p)[0].papername.size(), 64);

    // One number against two names makes the lists disagree, so GetPaperInfos throws.
    p.paperNumbers = {70};
    try {
        GetPaperInfos(p);
        ADD_FAILURE() << "a paper list mismatch must fail";
    } catch (const EPrinterError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(
            "DeviceCapabilities reports different number of papers and paper-names"));
    }
}

TEST(LayoutStatus, FirstMatchingCase)
{
    struct Case {
        const char *what;
        bool spacing, margins, size;
        int records, lastPage;
        TLayoutStatusCase expected;
        const char *status;
        const char *message;
        // Checked in this order: spacing, margins, size, no pictures, then the page count. The
        // page count is LastPage + 1, so lastPage 2 reads "3 pages", and "1 pictures" shows the
        // plural kept for a single picture.
        bool outputs;
    } cases[] = {
        {"all flags: spacing first", true, true, true, 4, 2, lscSpacingExceeded,
         " Spacing exceeds cell dimensions", "Reduce spacing, columns, rows or margins", false},
        {"margins before size", false, true, true, 4, 2, lscMarginsExceeded,
         " Margins exceed page dimensions", "Reduce margins or select larger page format", false},
        {"size", false, false, true, 0, 0, lscSizeExceeded,
         " Cell size exceeds page dimensions", "Reduce cell size or select larger page format",
         false},
        {"no pictures: no leading blank", false, false, false, 0, 0, lscNoPictures,
         "No pictures files marked.",
         "Open a project or choose pictures for the layout in the browser", false},
        {"several pages", false, false, false, 7, 2, lscSeveralPages, " 7 pictures on 3 pages",
         "", true},
        {"one page", false, false, false, 1, 0, lscOnePage, " 1 pictures on 1 page", "", true},
    };
    for (const Case &c : cases) {
        TLayoutState st;
        st.SpacingExceeded = c.spacing;
        st.MarginsExceeded = c.margins;
        st.SizeExceeded = c.size;
        st.LastPage = c.lastPage;
        // page starts on the last page so that any reset back to 0 can be seen.
        int page = c.lastPage;
        const TLayoutStatus s = ShowLayoutStatus(st, c.records, page);
        EXPECT_EQ(s.Case, c.expected) << c.what;
        EXPECT_EQ(s.StatusText, QString::fromUtf8(c.status)) << c.what;
        EXPECT_EQ(s.PreviewMessage, QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(s.OutputsEnabled, c.outputs) << c.what;
        EXPECT_EQ(s.IsError, c.spacing || c.margins || c.size) << c.what;
        // Blocked layouts and empty lists go back to page 0.
        EXPECT_EQ(page, c.outputs ? c.lastPage : 0) << c.what;
        EXPECT_EQ(st.LastPage, c.outputs ? c.lastPage : 0) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The whole rebuild and status path, as the layout window runs it, for the
// extremes of each page mode.

namespace {

// The settings, state, letter page, picture list and current page that one run of Run works on and
// returns the status for.
struct LayoutRun {
    TLayoutSettings s;
    TLayoutState st;
    TPageMetrics m = LetterAt600();
    TPictureRecList pictures;
    // The current page, which Run passes to both RebuildLayout and ShowLayoutStatus.
    int page = 0;

    explicit LayoutRun(int count)
    {
        for (int i = 0; i < count; ++i)
            pictures.Add(QStringLiteral("/pictures/%1.jpg").arg(i));
    }

    // Rebuild, then what a preview painting decides, then the status.
    TLayoutStatus Run()
    {
        // The margin rectangle is copied into the page size right after the rebuild, because the
        // later steps read devPageWidth and devPageHeight.
        RebuildLayout(st, m, s, pictures, page);
        const QRect mr = DeviceMarginRect(m, s);
        m.devPageWidth = mr.width();
        m.devPageHeight = mr.height();
        // When BeginPreviewPass returns false, the cells are not measured and the flags from the
        // rebuild decide the status.
        if (BeginPreviewPass(st, m)) {
            PlacePreview(m, 627, 578);
            TDeviceBands b;
            b.screenTarget = QRect(10, 10, 400, 500);
            ComputeDeviceCells(st, m, s, b);
        }
        return ShowLayoutStatus(st, pictures.Count(), page);
    }
};

}  // namespace

// In simple page mode the 15 x 15 grid is set aside and each picture gets a page, so 3 pictures
// give LastPage 2. A 2 x 3 grid holds 6, so 7 pictures need 2 pages. 15 columns without spacing
// give 4900 / 15 = 326 pixels, less than 0.7 inch at 600 dpi. 4 x 6 inch photos fit 4900 / 2400 =
// 2 columns and 6400 / 3600 = 1 row. A 9 x 5 photo in paper save is too wide upright but fits
// turned.
TEST(LayoutRebuild, ExtremesOfEachMode)
{
    struct Case {
        const char *what;
        TPageMode mode;
        int columns, rows;
        double spacing, margin, dimW, dimH;
        int orientation;
        int pictures;
        TLayoutStatusCase expected;
        int lastPage;
    } cases[] = {
        {"simple page", pmFullsize, 15, 15, 50, 0, 0, 0, 0, 3, lscSeveralPages, 2},
        {"simple page, margins 99 %", pmFullsize, 1, 1, 0, 99, 0, 0, 0, 3, lscMarginsExceeded, 0},
        {"grid 2 x 3", pmColumnsRows, 2, 3, 10, 0, 0, 0, 0, 7, lscSeveralPages, 1},
        {"grid 15 x 15, spacing 50 %", pmColumnsRows, 15, 15, 50, 0, 0, 0, 0, 7,
         lscSpacingExceeded, 0},
        {"grid 15 x 15 without spacing: cells below 0.7 inch", pmColumnsRows, 15, 15, 0, 0, 0,
         0, 0, 7, lscSpacingExceeded, 0},
        {"grid 0 x -4 from a damaged preset is one cell", pmColumnsRows, 0, -4, 0, 0, 0, 0, 0, 2,
         lscSeveralPages, 1},
        {"grid, no pictures", pmColumnsRows, 2, 3, 10, 0, 0, 0, 0, 0, lscNoPictures, 0},
        {"photo 4 x 6 upright: 2 x 1 per page", pmDimension, 0, 0, 0, 0, 4, 6, doPortrait, 5,
         lscSeveralPages, 2},
        {"photo 6 x 4 paper save", pmDimension, 0, 0, 0, 0, 6, 4, doPaperSave, 3, lscOnePage, 0},
        {"photo of zero width", pmDimension, 0, 0, 0, 0, 0, 4, doPortrait, 3, lscSizeExceeded, 0},
        {"photo larger than the page", pmDimension, 0, 0, 0, 0, 9, 12, doPortrait, 3,
         lscSizeExceeded, 0},
        {"photo larger than the page, paper save", pmDimension, 0, 0, 0, 0, 12, 9, doPaperSave, 3,
         lscSizeExceeded, 0},
        {"photo too wide upright but fits turned in paper save", pmDimension, 0, 0, 0, 0, 9, 5,
         doPaperSave, 3, lscSeveralPages, 2},
        {"photo of a few thousandths of an inch", pmDimension, 0, 0, 0, 0, 0.002, 0.002,
         doPortrait, 3, lscSizeExceeded, 0},
        {"photo below one device pixel", pmDimension, 0, 0, 0, 0, 1e-6, 1, doPaperSave, 3,
         lscSizeExceeded, 0},
        {"photo with margins 99 %: the margins are named", pmDimension, 0, 0, 0, 99, 4, 6,
         doPortrait, 3, lscMarginsExceeded, 0},
    };
    for (const Case &c : cases) {
        LayoutRun run(c.pictures);
        run.s.PageMode = c.mode;
        run.s.Columns = c.columns;
        run.s.Rows = c.rows;
        run.s.Spacing = c.spacing;
        run.s.MarginL = run.s.MarginT = run.s.MarginR = run.s.MarginB = c.margin;
        run.s.DimWidth = c.dimW;
        run.s.DimHeight = c.dimH;
        run.s.DimOrientation = c.orientation;
        // Starting far past the end checks that the run pulls the current page back inside the
        // layout.
        run.page = 99;
        const TLayoutStatus status = run.Run();
        EXPECT_EQ(status.Case, c.expected) << c.what;
        EXPECT_EQ(run.st.LastPage, c.lastPage) << c.what;
        EXPECT_LE(run.page, run.st.LastPage) << c.what;
    }
}

TEST(LayoutRebuild, SizeExceededKeepsThePreviousAssignment)
{
    LayoutRun run(5);
    run.s.PageMode = pmDimension;
    run.s.DimOrientation = doPortrait;
    run.s.DimWidth = 4;
    run.s.DimHeight = 6;
    RebuildLayout(run.st, run.m, run.s, run.pictures, run.page);
    ASSERT_FALSE(run.st.SizeExceeded);
    // 4 x 6 inches is 2400 x 3600 pixels: 2 columns across 4900 and 1 row down 6400, so 5 pictures
    // take pages 0 to 2.
    EXPECT_EQ(run.st.GridColumns, 2);  // 4900 / 2400
    EXPECT_EQ(run.st.GridRows, 1);
    EXPECT_EQ(run.st.LastPage, 2);

    run.s.DimWidth = 20;
    RebuildLayout(run.st, run.m, run.s, run.pictures, run.page);
    EXPECT_TRUE(run.st.SizeExceeded);
    // The grid still matches the assignment it describes.
    EXPECT_EQ(run.st.GridColumns, 2);
    // The grid and the page assignment are left from the rebuild that fitted, so picture 4 still
    // starts page 2.
    EXPECT_EQ(run.st.PageGrid.Columns(), 2);
    EXPECT_EQ(run.st.PageGrid.Get(2, 0, 0), run.pictures[4]);
}

TEST(LayoutRebuild, DeviceCellsWithBandsAndShadows)
{
    LayoutRun run(4);
    run.s.PageMode = pmColumnsRows;
    run.s.Columns = 2;
    run.s.Rows = 2;
    run.s.Spacing = 0.25;
    run.s.SpacingUnit = luInch;
    run.s.DropShadow = true;
    RebuildLayout(run.st, run.m, run.s, run.pictures, run.page);
    run.m.devPageWidth = 4900;
    run.m.devPageHeight = 6400;
    run.m.scrDpi = 60;

    TDeviceBands b;
    b.screenTarget = QRect(10, 10, 490, 640);
    b.screenHeaderBand = 30;
    b.screenFooterBand = 12;
    b.screenGap = 15;
    b.devHeaderBand = 300;
    b.devFooterBand = 120;
    b.screenLogoHeight = 24;  // 240 device pixels at 600 / 60
    b.screenLogoRect = QRect(400, 620, 60, 24);
    ComputeDeviceCells(run.st, run.m, run.s, b);
    EXPECT_FALSE(run.st.SpacingExceeded);
    // A quarter inch at 600 dpi is 150, so the two columns get (4900 - 3 x 150) / 2 = 2225. The
    // logo's 24 screen pixels at 600 / 60 dpi take 240 device pixels off the height.
    EXPECT_EQ(run.st.DevGapX, 150);
    EXPECT_EQ(run.st.DevCellWidth, 2225);                           // (4900 - 450) / 2
    EXPECT_EQ(run.st.DevCellHeight, (6400 - 300 - 120 - 240 - 450) / 2);
    EXPECT_EQ(run.st.DevShadowMargin, 74);
    EXPECT_EQ(run.m.devCellWidth, 2225);
    // The header line sits below the target top by the header band plus one gap, 10 + 30 + 15 =
    // 55, and the footer line above the target bottom, 10 + 640 = 650, by the footer band plus one
    // gap.
    EXPECT_EQ(run.m.screenHeaderY, 10 + 30 + 15);
    EXPECT_EQ(run.m.screenFooterY, 650 - 12 - 15);
    EXPECT_EQ(run.m.screenLogoRect, b.screenLogoRect);

    // A footer band alone large enough to squeeze the cells below 0.7 inch
    // plus the shadow margin blocks the layout.
    b.devFooterBand = 6400 - 300 - 240 - 450 - 2 * (420 + 74);
    ComputeDeviceCells(run.st, run.m, run.s, b);
    EXPECT_TRUE(run.st.SpacingExceeded);
    EXPECT_EQ(run.m.devCellWidth, 0);
    // A blocked layout reports no cell width, and the footer line loses its gap.
    EXPECT_EQ(run.m.screenFooterY, 650 - 12);
    // Without the footer text the band is not reserved at all.
    b.screenFooterBand = 0;
    ComputeDeviceCells(run.st, run.m, run.s, b);
    EXPECT_FALSE(run.st.SpacingExceeded);
}

// A cell has to be larger than 0.7 inch plus the shadow margin; exactly that
// size is too small.
TEST(LayoutRebuild, DeviceCellOfExactlySevenTenthsOfAnInchIsTooSmall)
{
    // The check is only on the cell width here: the grid is 1 x 1, there is no spacing, and the
    // page is 10 inches high.
    struct Case {
        const char *what;
        int dpi, pageWidth;
        bool shadow, exceeded;
    } cases[] = {
        {"720 dpi, 504 pixels", 720, 504, false, true},
        {"720 dpi, 505 pixels", 720, 505, false, false},
        {"360 dpi, 252 pixels", 360, 252, false, true},
        {"600 dpi with shadows: 420 + 74", 600, 494, true, true},
        {"600 dpi with shadows: one more", 600, 495, true, false},
    };
    for (const Case &c : cases) {
        TLayoutSettings s;
        s.PageMode = pmColumnsRows;
        TLayoutState st;
        st.GridColumns = st.GridRows = 1;
        st.UseDropShadow = c.shadow;
        TPageMetrics m;
        m.dpiX = m.dpiY = c.dpi;
        m.devPageWidth = c.pageWidth;
        m.devPageHeight = 10 * c.dpi;
        m.scrDpi = 50;
        TDeviceBands b;
        b.screenTarget = QRect(0, 0, 100, 500);
        ComputeDeviceCells(st, m, s, b);
        EXPECT_EQ(st.SpacingExceeded, c.exceeded) << c.what;
        // A cell that fits is the whole page width, since there are no gaps.
        EXPECT_EQ(m.devCellWidth, c.exceeded ? 0 : c.pageWidth) << c.what;
    }
}

TEST(LayoutRebuild, StatusNamesTheCurrentReasonAfterSeveralChanges)
{
    LayoutRun run(4);
    run.s.Spacing = 50.0;
    EXPECT_EQ(run.Run().Case, lscSpacingExceeded);
    // Margins now block the page too; the cells are not measured.
    run.s.MarginL = run.s.MarginR = 48.0;
    EXPECT_EQ(run.Run().Case, lscMarginsExceeded);
    // Putting the spacing right leaves the margins to blame, not the spacing.
    run.s.Spacing = 0.0;
    EXPECT_EQ(run.Run().Case, lscMarginsExceeded);
    run.s.MarginL = run.s.MarginR = 0.0;
    // With both settings back to zero, 4 pictures fit on one page of the default grid.
    EXPECT_EQ(run.Run().Case, lscOnePage);
}
