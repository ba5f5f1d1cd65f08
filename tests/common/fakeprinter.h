/*
 * Implements TPrinterCaps with public fields that tests set directly, and returns them from the
 * queries. Every query except PrinterName and Landscape first checks failWith and throws an
 * EPrinterError carrying it when it is non-empty. SetLandscape swaps the page geometry so portrait
 * and landscape values stay consistent.
 */
#pragma once
// A printer whose capabilities a test sets directly.
#include "platform/printercaps.h"
#include <algorithm>

class TFakePrinter : public TPrinterCaps {
public:
    QString name = QStringLiteral("Fake Printer");
    QSize resolution{600, 600};
    QSize physicalSize{5100, 6600};  // letter at 600 dpi, portrait
    QPoint physicalOffset{100, 100};
    QSize printableSize{4900, 6400};
    QStringList paperNames{QStringLiteral("Letter"), QStringLiteral("A4"),
                           QStringLiteral("Legal")};
    // paperNames, paperNumbers and paperSizes are parallel lists matched by index.
    std::vector<int> paperNumbers{1, 9, 5};
    std::vector<QPoint> paperSizes{{2159, 2794}, {2100, 2970}, {2159, 3556}};
    // 1 is Letter's number in paperNumbers.
    int currentPaper = 1;
    bool landscape = false;
    // When set, every capability query throws it.
    QString failWith;

    QString PrinterName() const override { return name; }
    QSize Resolution() const override { check(); return resolution; }
    QSize PhysicalSize() const override { check(); return physicalSize; }
    QPoint PhysicalOffset() const override { check(); return physicalOffset; }
    QSize PrintableSize() const override { check(); return printableSize; }
    QStringList PaperNames() const override { check(); return paperNames; }
    std::vector<int> PaperNumbers() const override { check(); return paperNumbers; }
    std::vector<QPoint> PaperSizes() const override { check(); return paperSizes; }
    int CurrentPaperNumber() const override { check(); return currentPaper; }
    void SetPaperNumber(int number) override { check(); currentPaper = number; }
    bool Landscape() const override { return landscape; }
    // The geometry is swapped only when the orientation changes, so setting the same orientation
    // twice does not rotate the page back. The offset's x and y are swapped along with the sizes.
    void SetLandscape(bool on) override
    {
        if (on != landscape) {
            physicalSize.transpose();
            printableSize.transpose();
            physicalOffset = QPoint(physicalOffset.y(), physicalOffset.x());
        }
        landscape = on;
    }

private:
    void check() const
    {
        if (!failWith.isEmpty())
            throw EPrinterError(failWith);
    }
};
