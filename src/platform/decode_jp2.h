#pragma once
// JPEG 2000 (boxed files and bare codestreams) through the sc_jp2 module
// (OpenJPEG), with its resolution reduction chosen like the JPEG DCT
// reduction.
#include "platform/decode_common.h"

namespace decode {

struct TJp2Header {
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    int precision = 0;
};

TJp2Header ReadJp2Header(const TPictureFile &file, bool codestream);

struct TJp2Picture {
    QImage image;       // Format_RGB888, alpha flattened; null on failure
    int reduction = 1;  // 1, 2, 4 or 8
};

// *error tells why when the decoder module could not be loaded.
TJp2Picture DecodeJp2(const TPictureFile &file, bool codestream, int hintW, int hintH, TColor paper,
                      QString *error = nullptr);

}  // namespace decode
