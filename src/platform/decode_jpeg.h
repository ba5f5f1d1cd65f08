#pragma once
// JPEG through libjpeg(-turbo): header facts, and decoding at a DCT reduction
// with the EXIF orientation applied.
#include "platform/decode_common.h"

#include <vector>

namespace decode {

struct TJpegHeader {
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    int precision = 0;
    bool progressive = false;
    // The EXIF orientation (1 to 8; 0 when the file has none). From 5 on
    // the picture stands upright with its sides swapped.
    int orientation = 0;
    // Memory of the whole-picture coefficient arrays libjpeg keeps for a
    // progressive file (every component, whole blocks).
    qint64 coefficientBytes = 0;
    // What the coefficients of a progressive file decoded at 1/8 with its
    // unneeded AC scans dropped take at most: the first coefficient of each
    // block, packed, for components whose blocks become one pixel; whole
    // blocks for the others (subsampled colour needs a few more); and the
    // rows libjpeg keeps at hand.
    qint64 dcScanCoefficientBytes = 0;
};

// Reads the markers up to the first scan; decodes no pixels.
TJpegHeader ReadJpegHeader(const TPictureFile &file);

// The reduction DecodeJpeg uses with these hints: the largest that meets
// them, raised further until the bitmap fits half the working limit.
int JpegReduction(const TJpegHeader &h, int hintW, int hintH);

struct TJpegPicture {
    QImage image;       // upright, Format_RGB888; null on failure
    int reduction = 1;  // 1, 2, 4 or 8
    // Not decoded: its coefficients need more than `coefficientRoom`.
    bool needsRoom = false;
    // Why a file that is a JPEG was refused ("too many scans", "too large to
    // decode in the memory available"); empty otherwise.
    QString refused;
};

// Decodes at the largest reduction that still gives at least hintW x hintH
// (hints <= 0: full size), fast integer IDCT. A file that ends early still
// gives the rows it holds, unless it ends before the first row of blocks.
// With `skipUnneededScans`, a progressive file decoded at 1/8 skips its AC
// scans, which cannot change the result at that scale.
//
// `coefficientRoom` (-1: any) is what the caller reserved for the
// coefficients of a progressive file, counting on dcScanCoefficientBytes at
// 1/8. Where the AC scans cannot be dropped after all (a damaged file), a
// decode whose whole coefficient arrays do not fit it is not run: needsRoom.
TJpegPicture DecodeJpeg(const TPictureFile &file, int hintW, int hintH, bool skipUnneededScans = true,
                        qint64 coefficientRoom = -1);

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
// What the compact store of the last decode on this thread took at most
// (0 when it used none).
qint64 LastCoefficientStoreBytes();

// A run of bytes of a file.
struct TByteRange {
    qint64 offset = 0;
    qint64 length = 0;
};

// The parts of a JPEG file that remain when the scans that carry only AC
// coefficients no component needs at 1/8 scale are left out, in order:
// read one after the other they are a stream the decoder takes. The file is
// read a window at a time, never held whole. False when the stream is
// damaged or not progressive.
bool DcScanParts(const TPictureFile &file, std::vector<TByteRange> &parts);
// The same, copying the stream in memory without those scans.
bool DropAcScans(const QByteArray &in, QByteArray &out);

}  // namespace decode
