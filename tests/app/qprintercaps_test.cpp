/*
 * Tests how TQPrinterCaps reads and changes a QPrinter, using a PDF file printer so that no print
 * system is needed. Constructing the caps object caps the printer's resolution at MaxRenderDpi.
 * The tests check page metrics, the landscape swap, and the paper list with its lookup and
 * selection functions. They also check ComputeOutputMetrics reading the caps through the engine's
 * interface, and that an absent printer raises EPrinterError. One test runs only when a default
 * printer is installed.
 */
#include "engine/geometry.h"
#include "platform/printing/qprintercaps.h"
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

namespace {

// A file printer needs no print system.
void MakePdfPrinter(QPrinter &printer, int dpi)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The output name only has to be set; /dev/null keeps the tests from creating a file.
    printer.setOutputFileName(QStringLiteral("/dev/null"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Callers pass 1200 to go over the render cap and 300 to stay under it.
    printer.setResolution(dpi);
}

}  // namespace

TEST(QPrinterCaps, FilePrinterMetricsAndResolutionCap)
{
    QPrinter printer(QPrinter::HighResolution);
    MakePdfPrinter(printer, 1200);
    // Constructing the caps object is what lowers the printer's resolution, as the next check
    // shows.
    TQPrinterCaps caps(&printer);
    // 1200 dpi is lowered to the rendering limit in the printer itself.
    EXPECT_EQ(printer.resolution(), MaxRenderDpi);
    EXPECT_EQ(caps.Resolution(), QSize(600, 600));

    // 595 / 72 × 600 = 4958.3 and 842 / 72 × 600 = 7016.7, so a tolerance of one pixel covers the
    // rounding.
    const QSize a4 = caps.PhysicalSize();
    // A4 is 595 x 842 points; at 600 dpi 4958 x 7017 pixels.
    EXPECT_NEAR(a4.width(), 4958, 1);
    EXPECT_NEAR(a4.height(), 7017, 1);
    // A file has no unprintable border.
    EXPECT_EQ(caps.PhysicalOffset(), QPoint(0, 0));
    EXPECT_EQ(caps.PrintableSize(), a4);

    caps.SetLandscape(true);
    EXPECT_TRUE(caps.Landscape());
    // The landscape flag stays set for the metrics below.
    EXPECT_EQ(caps.PhysicalSize(), a4.transposed());

    // The engine reads the same numbers through the interface.
    TPageMetrics m;
    TOutputSettings out;
    TLayoutSettings s;
    // With aoPrinter the metrics come from the caps, still in landscape, so the total device width
    // is A4's portrait height.
    ComputeOutputMetrics(m, out, s, aoPrinter, &caps);
    EXPECT_EQ(m.dpiX, 600);
    EXPECT_EQ(m.devTotalWidth, a4.height());
}

TEST(QPrinterCaps, FilePrinterPapers)
{
    QPrinter printer(QPrinter::HighResolution);
    MakePdfPrinter(printer, 300);
    TQPrinterCaps caps(&printer);
    EXPECT_EQ(printer.resolution(), 300);  // left alone below the limit

    const TPaperInfos papers = GetPaperInfos(caps);
    ASSERT_FALSE(papers.empty());
    const QString a4Name = QPageSize(QPageSize::A4).name();
    const QString letterName = QPageSize(QPageSize::Letter).name();
    int a4Id = -1;
    for (const TPaperInfo &p : papers) {
        if (p.papername == a4Name) {
            a4Id = p.paperID;
            // A4 is 210 × 297 mm, so papersize is in tenths of a millimetre.
            EXPECT_EQ(p.papersize, QPoint(2100, 2970));
        }
    }
    ASSERT_GE(a4Id, 0);
    // A4 is current because MakePdfPrinter set it.
    EXPECT_EQ(GetCurrentPaperID(caps), a4Id);

    // Paper numbers identify one paper each.
    for (size_t i = 0; i < papers.size(); ++i)
        for (size_t j = i + 1; j < papers.size(); ++j)
            ASSERT_NE(papers[i].paperID, papers[j].paperID) << i << " " << j;

    ASSERT_TRUE(SelectPaper(caps, letterName));
    EXPECT_TRUE(printer.pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::Letter)));
    EXPECT_NE(GetCurrentPaperID(caps), a4Id);
    EXPECT_NEAR(caps.PhysicalSize().width(), 2550, 1);  // 8.5 inches at 300 dpi

    // An unknown paper name returns false, while a negative paper number throws.
    EXPECT_FALSE(SelectPaper(caps, QStringLiteral("No such paper")));
    EXPECT_THROW(caps.SetPaperNumber(-7), EPrinterError);
}

TEST(QPrinterCaps, NoPrinterIsAnError)
{
    // With no printer only the name query answers; the others throw.
    TQPrinterCaps none(nullptr);
    EXPECT_TRUE(none.PrinterName().isEmpty());
    EXPECT_THROW(none.Resolution(), EPrinterError);
    EXPECT_THROW(none.PaperNames(), EPrinterError);
}

// Only where a print system with a printer is running.
TEST(QPrinterCaps, InstalledPrinterIsConsistent)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        GTEST_SKIP() << "no printer installed";
    QPrinter printer(info, QPrinter::HighResolution);
    TQPrinterCaps caps(&printer);
    EXPECT_LE(caps.Resolution().width(), MaxRenderDpi);
    const QSize total = caps.PhysicalSize();
    const QPoint off = caps.PhysicalOffset();
    const QSize printable = caps.PrintableSize();
    // The printable area plus its offset must fit inside the physical page.
    EXPECT_GE(off.x(), 0);
    EXPECT_LE(off.x() + printable.width(), total.width());
    EXPECT_LE(off.y() + printable.height(), total.height());
    EXPECT_NO_THROW(GetPaperInfos(caps));
}
