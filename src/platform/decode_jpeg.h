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
// The library's own arrays hold 64 coefficients a block, mostly zeros; the
// compact store keeps only the nonzero ones, for most photographs in a tenth
// to a quarter of the memory, but packing and unpacking them on every scan
// costs time. `Reduced` (the default) uses it for decodes at 1/4 and 1/8,
// where the arrays are large beside the decoded picture, and leaves larger
// scales, where the time counts more, to the library. `Whole` is the
// library's own way throughout; `Always` puts every progressive decode
// through the compact store (tests, to show it gives what the library's way
// does).
enum class TCoefficientStore { Whole, Reduced, Always };
void SetCoefficientStore(TCoefficientStore store);

// Copies a JPEG stream without the scans that carry only AC coefficients
// no component needs at 1/8 scale. False when the stream is damaged or not
// progressive.
bool DropAcScans(const QByteArray &in, QByteArray &out);

}  // namespace decode
