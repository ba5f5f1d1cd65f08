#pragma once
// What the layout needs to know about a printer, without any printing or
// widget library: resolution, paper and printable area, the driver's papers,
// and the current paper and orientation.
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// Highest resolution pages are rendered at for a printer. Higher resolutions
// are scaled down to it: a 1200 dpi A4 page bitmap would need over 500 MB.
constexpr int MaxRenderDpi = 600;

// A printer failure, carrying the printer's own message.
class EPrinterError : public std::runtime_error {
public:
    explicit EPrinterError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString Message() const { return m_message; }

private:
    QString m_message;
};

class TPrinterCaps {
public:
    virtual ~TPrinterCaps() = default;

    // Name of the printer; empty when there is none.
    virtual QString PrinterName() const = 0;

    // Device pixels per inch, horizontally and vertically.
    virtual QSize Resolution() const = 0;
    // Whole paper in device pixels (follows the orientation).
    virtual QSize PhysicalSize() const = 0;
    // Top-left corner of the printable area within the paper, device pixels.
    virtual QPoint PhysicalOffset() const = 0;
    // Printable area in device pixels.
    virtual QSize PrintableSize() const = 0;

    // The driver's papers, in the driver's order: names, numbers and sizes
    // (tenths of a millimetre, portrait). Names and numbers are paired by
    // position; their counts may differ on a faulty driver.
    virtual QStringList PaperNames() const = 0;
    virtual std::vector<int> PaperNumbers() const = 0;
    virtual std::vector<QPoint> PaperSizes() const = 0;

    // Paper number of the current settings, and choosing another one.
    virtual int CurrentPaperNumber() const = 0;
    virtual void SetPaperNumber(int number) = 0;

    virtual bool Landscape() const = 0;
    virtual void SetLandscape(bool landscape) = 0;

    // Makes the paper current that matches one chosen elsewhere (in a print
    // dialog): by the print system's name for it where the printer knows
    // that name, else the paper nearest in size within a millimetre each way
    // (`mm`: width and height in millimetres, portrait). False, with nothing
    // changed, when the printer has no such paper.
    virtual bool SelectPaperLike(const QString &name, QSizeF mm)
    {
        Q_UNUSED(name);
        const std::vector<QPoint> sizes = PaperSizes();
        const std::vector<int> numbers = PaperNumbers();
        int best = -1;
        double bestOff = 0;
        for (size_t i = 0; i < sizes.size() && i < numbers.size(); ++i) {
            const double off = qMax(qAbs(sizes[i].x() / 10.0 - mm.width()),
                                    qAbs(sizes[i].y() / 10.0 - mm.height()));
            if (off <= 1.0 && (best < 0 || off < bestOff)) {
                best = int(i);
                bestOff = off;
            }
        }
        if (best < 0)
            return false;
        SetPaperNumber(numbers[size_t(best)]);
        return true;
    }
    // The print system's name of the current paper, for a dialog to start
    // with; empty when there is none.
    virtual QString CurrentPaperKey() const { return QString(); }
};
