#pragma once
// JPEG through libjpeg(-turbo): header facts, and decoding at a DCT reduction
// with the EXIF orientation applied.
#include "platform/decode_common.h"

namespace decode {

struct TJpegHeader {
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    int precision = 0;
    bool progressive = false;
    // Memory of the whole-picture coefficient arrays libjpeg keeps for a
    // progressive file (every component, whole blocks).
    qint64 coefficientBytes = 0;
};

// Reads the markers up to the first scan; decodes no pixels.
TJpegHeader ReadJpegHeader(const TPictureFile &file);

struct TJpegPicture {
    QImage image;       // upright, Format_RGB888; null on failure
    int reduction = 1;  // 1, 2, 4 or 8
};

// Decodes at the largest reduction that still gives at least hintW x hintH
// (hints <= 0: full size), fast integer IDCT. A file that ends early still
// gives the rows it holds, unless it ends before the first row of blocks.
// With `skipUnneededScans`, a progressive file decoded at 1/8 skips its AC
// scans, which cannot change the result at that scale.
TJpegPicture DecodeJpeg(const TPictureFile &file, int hintW, int hintH, bool skipUnneededScans = true);

// Where libjpeg keeps the whole-picture coefficients of a progressive file.
// Every block holds 64 coefficients, but a file whose AC scans were dropped
// (1/8 scale) has only the first one of each block set: `DcScansOnly` keeps
// that one alone (a sixty-fourth of the memory), still holding whole blocks
// for any picture where an AC coefficient turns up after all. `Whole` is the
// library's own way; `Always` puts every progressive decode through the
// compact store (tests, to show it gives what the library's way does).
enum class TCoefficientStore { Whole, DcScansOnly, Always };
void SetCoefficientStore(TCoefficientStore store);

// Copies a JPEG stream without the scans that carry only AC coefficients
// no component needs at 1/8 scale. False when the stream is damaged or not
// progressive.
bool DropAcScans(const QByteArray &in, QByteArray &out);

}  // namespace decode
