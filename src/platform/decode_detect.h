#pragma once
// Telling a picture's format from its first bytes (and, for the few formats
// that carry no signature, from its extension), including camera raw files.
#include "platform/decode_common.h"

namespace decode {

enum class TPictureKind {
    Unknown,
    Jpeg,
    Png,
    Gif,
    Bmp,
    Tiff,
    Tga,
    Jp2,        // JPEG 2000 file with boxes
    J2k,        // bare JPEG 2000 codestream
    Psd,
    Pcx,
    Dcx,
    Dicom,
    Wmf,
    Emf,        // recognised, but no reader exists on this platform
    Fax,        // raw Group 3 fax: no signature, known by extension
    Pix,        // Alias/Wavefront RLE: no signature, known by extension
    Heif,
    CameraRaw,
    QtOther,    // something else Qt's readers recognise by content
};

// Facts from the first IFD of a TIFF file.
struct TTiffFacts {
    int width = 0;
    int height = 0;
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
    int photometric = -1;  // -1: not given
    int inkSet = 1;        // 1: CMYK
    // Where the embedded colour profile (tag 34675) lies; length 0: none.
    qint64 iccOffset = 0;
    qint64 iccLength = 0;
};

struct TDetected {
    TPictureKind kind = TPictureKind::Unknown;
    QByteArray qtFormat;  // for QtOther: the format Qt named
    TTiffFacts tiff;      // for Tiff
};

// Looks at the content of an open file; `file.path()` supplies the extension
// for the formats without a signature.
TDetected DetectPicture(const TPictureFile &file);

}  // namespace decode
