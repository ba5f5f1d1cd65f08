#pragma once
// What the layout needs to know about a printer, without any printing or
// widget library: resolution, paper and printable area, the driver's papers,
// and the current paper and orientation.
#include <QPoint>
#include <QSize>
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
};
