#pragma once
// Uncompressed DICOM pictures (implicit or explicit VR, little or big
// endian): greyscale with rescale and window, RGB and YBR_FULL. Compressed
// transfer syntaxes are left to the caller's fallback.
#include "platform/decode_common.h"

namespace decode {

struct TDicomPicture {
    bool understood = false;  // false: not a DICOM this reader handles
    int width = 0;
    int height = 0;
    int bitsStored = 0;
    int samplesPerPixel = 0;
    QImage image;  // Format_RGB888 when decoded
};

// With `pixels` false only the header facts are filled in.
TDicomPicture ReadDicom(const TPictureFile &file, bool pixels);

}  // namespace decode
