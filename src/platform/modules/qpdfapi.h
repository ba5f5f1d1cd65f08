#pragma once
// The last pass over a PDF the PDF writer made: the table of the sc_qpdf
// module (qpdf). What the pass needs of the program (the pictures encoded
// ahead, reading their marks, re-encoding JPEG data, the output file) comes
// in through the job's callbacks.
#include "platform/modules/moduleapi.h"

constexpr uint32_t kScQpdfVersion = 2;

// A picture encoded ahead: where its JPEG data lies in the job's picture
// file, and its size in pixels.
struct ScPdfPicture {
    int64_t offset;
    int64_t size;
    int32_t width;
    int32_t height;
};

struct ScPdfJob {
    const char *inputPath;  // in the file system's encoding
    int32_t quality;        // of the re-encoded JPEG pictures
    double pageWidth;       // points; both > 0 replace every page's media box
    double pageHeight;
    // A mark is an 8-bit DeviceRGB image of this size without masks.
    int32_t markWidth;
    int32_t markHeight;
    bool placePictures;  // whether marks are looked for at all
    void *user;
    // The number a mark's decoded data carries, or 0 when it is no mark.
    uint64_t (*markNumber)(void *user, const uint8_t *data, size_t size);
    // The picture of a mark; false when the job has none for it.
    bool (*findPicture)(void *user, uint64_t id, ScPdfPicture *out);
    // The file holding the pictures' JPEG data.
    ScReader pictures;
    // Re-encodes 8-bit grey or RGB JPEG data at `quality` into `out`; false
    // keeps the data as it is.
    bool (*recompressJpeg)(void *user, const uint8_t *data, size_t size, int32_t quality, const ScSink *out);
    // Where the document goes.
    ScSink output;
    // An RGB colour profile (sRGB): when given, the document's RGB pictures
    // are declared in it and it becomes the document's output intent, so
    // that readers and printers take its colours as sRGB.
    const uint8_t *rgbProfile;
    size_t rgbProfileSize;
};

struct ScPdfResult {
    bool ok;
    int32_t placed;  // pictures put in place of their marks
    int32_t images;  // JPEG image streams re-encoded
    int64_t bytesBefore;
    int64_t bytesAfter;
    ScMessage error;
};

struct ScQpdfApi {
    ScModuleHeader header;
    void (*rewrite)(const ScPdfJob *job, ScPdfResult *result);
};

SC_MODULE_EXPORT const ScQpdfApi *sc_qpdf_module(void);
