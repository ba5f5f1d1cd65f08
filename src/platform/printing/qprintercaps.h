#pragma once
// Printer capabilities read from a QPrinter and the print system behind it.
#include "platform/printercaps.h"
#include <QPageSize>
#include <memory>
#include <vector>

class QPrinter;

class TQPrinterCaps : public TPrinterCaps {
public:
    // `printer` is not owned and must outlive this object. Its resolution is
    // lowered to MaxRenderDpi when it is higher.
    explicit TQPrinterCaps(QPrinter *printer);
    // Owns `printer`.
    explicit TQPrinterCaps(std::unique_ptr<QPrinter> printer);
    ~TQPrinterCaps() override;

    QString PrinterName() const override;
    QSize Resolution() const override;
    QSize PhysicalSize() const override;
    QPoint PhysicalOffset() const override;
    QSize PrintableSize() const override;
    QStringList PaperNames() const override;
    std::vector<int> PaperNumbers() const override;
    std::vector<QPoint> PaperSizes() const override;
    int CurrentPaperNumber() const override;
    void SetPaperNumber(int number) override;
    bool Landscape() const override;
    void SetLandscape(bool landscape) override;

    // Lowers the printer's resolution to MaxRenderDpi when it is higher.
    static void CapResolution(QPrinter &printer);

private:
    struct Paper {
        QPageSize size;
        int number;
    };
    // The papers of the printer in the print system's order; a PDF printer
    // offers every standard size.
    std::vector<Paper> Papers() const;
    void CheckValid() const;
    // Page and printable rectangle in device pixels.
    void Rects(QRect *full, QRect *paint) const;

    std::unique_ptr<QPrinter> m_own;
    QPrinter *m_printer;
};
