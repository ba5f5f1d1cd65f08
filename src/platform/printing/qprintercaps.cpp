/*
 * Adapts a QPrinter, borrowed or owned, to the TPrinterCaps interface, capping its resolution on
 * construction. The size queries all go through Rects, which takes the page layout with its
 * minimum margins and converts it to device pixels at the printer's resolution. The paper queries
 * each rebuild the list through Papers, so names, numbers and sizes line up by index. Failures are
 * thrown as EPrinterError with a translated message.
 */
#include "platform/printing/qprintercaps.h"
#include <QCoreApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <set>

namespace {

// Uses the same Printer translation context as the paper names.
QString Tr(const char *text)
{
    return QCoreApplication::translate("Printer", text);
}

// Paper numbers follow the common driver numbering where the size has one;
// sizes without one are numbered from here on, by position.
constexpr int FirstPrivatePaperNumber = 1000;

}  // namespace

// The printer may be null: PrinterName and Landscape then answer empty or false, while the other
// queries throw through CheckValid.
TQPrinterCaps::TQPrinterCaps(QPrinter *printer) : m_printer(printer)
{
    if (m_printer)
        CapResolution(*m_printer);
}

// m_own is declared before m_printer, so it is already filled when m_printer takes its pointer.
TQPrinterCaps::TQPrinterCaps(std::unique_ptr<QPrinter> printer)
    : m_own(std::move(printer)), m_printer(m_own.get())
{
    if (m_printer)
        CapResolution(*m_printer);
}

TQPrinterCaps::~TQPrinterCaps() = default;

void TQPrinterCaps::CapResolution(QPrinter &printer)
{
    // A printer above the cap is set to the cap; lower resolutions are left as they are.
    if (printer.resolution() > MaxRenderDpi)
        printer.setResolution(MaxRenderDpi);
}

void TQPrinterCaps::CheckValid() const
{
    if (!m_printer)
        throw EPrinterError(Tr("No printer is available."));
    if (!m_printer->isValid())
        throw EPrinterError(Tr("The printer \"%1\" is not available.").arg(m_printer->printerName()));
}

QString TQPrinterCaps::PrinterName() const
{
    return m_printer ? m_printer->printerName() : QString();
}

QSize TQPrinterCaps::Resolution() const
{
    // Checks validity for Rects and the three size queries, which all start here.
    CheckValid();
    const int r = m_printer->resolution();
    // A zero resolution would make every pixel rectangle empty, so it is reported as an error.
    if (r <= 0)
        throw EPrinterError(Tr("The printer reports no resolution."));
    return QSize(r, r);
}

void TQPrinterCaps::Rects(QRect *full, QRect *paint) const
{
    const int r = Resolution().width();
    // The printable area is the page less the smallest margins the printer
    // allows, whatever margins the job itself has set.
    QPageLayout layout = m_printer->pageLayout();
    // In standard mode the margins count from the page edge; setting them to the minimum makes the
    // paint rectangle the largest area the printer allows.
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(layout.minimumMargins());
    if (full)
        *full = layout.fullRectPixels(r);
    if (paint)
        *paint = layout.paintRectPixels(r);
}

QSize TQPrinterCaps::PhysicalSize() const
{
    QRect full;
    Rects(&full, nullptr);
    return full.size();
}

QPoint TQPrinterCaps::PhysicalOffset() const
{
    QRect full, paint;
    Rects(&full, &paint);
    // With 5 mm minimum left and top margins at 600 dpi, this gives about (118, 118).
    return paint.topLeft() - full.topLeft();
}

QSize TQPrinterCaps::PrintableSize() const
{
    QRect paint;
    Rects(nullptr, &paint);
    return paint.size();
}

std::vector<TQPrinterCaps::Paper> TQPrinterCaps::Papers() const
{
    CheckValid();
    QList<QPageSize> sizes;
    // A PDF writer has no driver list, so every QPageSize id except Custom is offered, in id
    // order.
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
            if (id != int(QPageSize::Custom))
                sizes.append(QPageSize(QPageSize::PageSizeId(id)));
    } else {
        sizes = QPrinterInfo(*m_printer).supportedPageSizes();
    }
    std::vector<Paper> papers;
    std::set<int> used;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        int number = sizes[i].windowsId();
        // Numbers stay unique within a call: a size with no driver number, one at or above 1000,
        // or one already taken is numbered 1000 plus its index (index 4 gives 1004). These numbers
        // cannot meet one another or any kept driver number.
        if (number <= 0 || number >= FirstPrivatePaperNumber || used.count(number))
            number = FirstPrivatePaperNumber + int(i);
        used.insert(number);
        papers.push_back(Paper{sizes[i], number});
    }
    return papers;
}

QStringList TQPrinterCaps::PaperNames() const
{
    QStringList names;
    for (const Paper &p : Papers())
        names.append(p.size.name());
    return names;
}

std::vector<int> TQPrinterCaps::PaperNumbers() const
{
    std::vector<int> numbers;
    for (const Paper &p : Papers())
        numbers.push_back(p.number);
    return numbers;
}

std::vector<QPoint> TQPrinterCaps::PaperSizes() const
{
    std::vector<QPoint> sizes;
    for (const Paper &p : Papers()) {
        const QSizeF mm = p.size.size(QPageSize::Millimeter);
        // Tenths of a millimetre, rounded: 210 × 297 mm gives (2100, 2970).
        sizes.emplace_back(int(std::lround(mm.width() * 10.0)), int(std::lround(mm.height() * 10.0)));
    }
    return sizes;
}

int TQPrinterCaps::CurrentPaperNumber() const
{
    // isEquivalentTo compares sizes rather than names, so a page set under another name still
    // finds its paper.
    const QPageSize current = m_printer ? m_printer->pageLayout().pageSize() : QPageSize();
    for (const Paper &p : Papers())
        if (p.size.isEquivalentTo(current))
            return p.number;
    // 0 means that no offered paper has the current size.
    return 0;
}

void TQPrinterCaps::SetPaperNumber(int number)
{
    for (const Paper &p : Papers()) {
        if (p.number == number) {
            // A size the printer does not take becomes an error here rather than leaving the old
            // size in place unnoticed.
            if (!m_printer->setPageSize(p.size))
                throw EPrinterError(Tr("The printer refused the paper \"%1\".").arg(p.size.name()));
            return;
        }
    }
    throw EPrinterError(Tr("The printer offers no paper number %1.").arg(number));
}

bool TQPrinterCaps::Landscape() const
{
    // A missing printer reads as portrait instead of throwing.
    return m_printer && m_printer->pageLayout().orientation() == QPageLayout::Landscape;
}

void TQPrinterCaps::SetLandscape(bool landscape)
{
    CheckValid();
    if (!m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait))
        throw EPrinterError(Tr("The printer refused the page orientation."));
}
