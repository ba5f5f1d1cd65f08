#pragma once
// Settings of the PDF and image outputs.
#include "engine/basetypes.h"

struct TOutputSettings {
    int PDFSizeIndex = 1;  // 0..9 standard size, 10 custom
    int PdfDpi = 150;      // 72, 150, 300 or 600
    double CustomPdfWidth = 8.0;
    double CustomPdfHeight = 11.0;
    bool CustomPdfInches = true;
    int OutImageWidth = 768;    // 100..99999
    int OutImageHeight = 1024;  // 100..99999
    int OutImageDpi = 96;       // 50..1200
    TColor OutImageColor = clWhite;

    bool operator==(const TOutputSettings &) const = default;
};
