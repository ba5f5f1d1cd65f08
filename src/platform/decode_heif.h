#pragma once
// HEIF / HEIC (and AVIF) through the sc_heif module; the image's own
// rotation and mirroring are applied by the library.
#include "platform/decode_common.h"

namespace decode {

struct THeifHeader {
    bool ok = false;
    int width = 0;   // as stored, before the image's rotation
    int height = 0;
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
};

THeifHeader ReadHeifHeader(const TPictureFile &file);

// Primary image, upright, alpha flattened onto `paper`; null on failure,
// with the reason in *error when the decoder module could not be loaded.
QImage DecodeHeif(const TPictureFile &file, TColor paper, QString *error = nullptr);

}  // namespace decode
