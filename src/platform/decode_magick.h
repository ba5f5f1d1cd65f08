#pragma once
// Formats read through the sc_magick module (ImageMagick): PSD, PCX/DCX,
// DICOM, WMF, raw Group 3 fax and Alias PIX. The coder is always named
// explicitly, so ImageMagick never guesses a format (and never reaches its
// script or delegate formats) from the content.
#include "platform/decode_common.h"

namespace decode {

struct TMagickHeader {
    bool ok = false;
    int width = 0;
    int height = 0;
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
};

// `coder` is an ImageMagick format name such as "PSD" or "FAX".
TMagickHeader PingWithMagick(const TPictureFile &file, const char *coder);

// First image of the file, alpha flattened onto `paper`. Metafiles ("WMF")
// are rendered so that they cover hintW x hintH (hints <= 0: at 96 dpi).
// *error tells why when the module could not be loaded.
QImage DecodeWithMagick(const TPictureFile &file, const char *coder, int hintW, int hintH, TColor paper,
                        QString *error = nullptr);

}  // namespace decode
