#pragma once
// Formats read through Qt's own image readers (PNG, GIF, BMP, TIFF, TGA and
// whatever else Qt recognises), and the header facts of the simple ones.
#include "platform/colour.h"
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
// With an `icc` profile (and colour management on), the colours are turned
// into sRGB, before the alpha is flattened.
QImage DecodeWithQt(const TPictureFile &file, const QByteArray &format, TColor paper,
                    QString *error = nullptr, const QByteArray &icc = QByteArray());

// The colour profile a TIFF file embeds (tag 34675), empty when none.
QByteArray TiffIccProfile(const TPictureFile &file, const TTiffFacts &facts);

// Whether the TIFF holds CMYK samples (separated, four inks or more).
bool IsCmykTiff(const TTiffFacts &facts);

// A CMYK TIFF (8 or 16 bits a sample, samples together) read through libtiff
// and its inks turned into sRGB by `toSrgb` (a CMYK transform), the
// orientation tag applied. Null when the file is laid out otherwise or
// damaged: the caller then reads it the plain way.
QImage DecodeCmykTiff(const TPictureFile &file, const colour::TToSrgb &toSrgb);

}  // namespace decode
