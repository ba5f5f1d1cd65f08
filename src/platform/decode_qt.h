#pragma once
// Formats read through Qt's own image readers (PNG, GIF, BMP, TIFF, TGA and
// whatever else Qt recognises), and the header facts of the simple ones.
#include "platform/decode_detect.h"

namespace decode {

struct TSimpleHeader {
    bool ok = false;
    int width = 0;
    int height = 0;
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
};

// PNG, GIF, BMP, TGA, PSD, PCX and DCX headers parsed directly; other kinds ask Qt for the
// size and assume 8-bit RGB.
TSimpleHeader ReadSimpleHeader(const TPictureFile &file, const TDetected &detected);

// Qt format name for a detected kind ("png", "tiff", ...), empty when Qt
// does not read it.
QByteArray QtFormatFor(const TDetected &detected);

// Decodes with Qt's reader for `format`, orientation tags applied, alpha
// flattened onto `paper`. Pictures whose decode would exceed the memory
// budget are refused before any pixel is read. *error tells why when a TIFF
// that Qt cannot read needed the ImageMagick module and it could not be
// loaded.
QImage DecodeWithQt(const TPictureFile &file, const QByteArray &format, TColor paper,
                    QString *error = nullptr);

}  // namespace decode
