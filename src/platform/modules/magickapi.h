#pragma once
// Formats read and written through ImageMagick: the table of the sc_magick
// module. The coder is always named by the program ("PSD", "FAX", "GIF"...),
// so the library never guesses a format from the content (and never reaches
// its script or delegate formats).
#include "platform/modules/moduleapi.h"

constexpr uint32_t kScMagickVersion = 1;

struct ScMagickInfo {
    int32_t width;
    int32_t height;
    int32_t bitsPerSample;
    int32_t samplesPerPixel;
};

// Where a decoded picture goes: `allocate` gives rows of width x height
// 8-bit RGB (or RGBA when `alpha`) pixels, `stride` bytes apart, or nullptr
// when the memory cannot be had.
struct ScPixelTarget {
    void *user;
    uint8_t *(*allocate)(void *user, int32_t width, int32_t height, bool alpha, int64_t *stride);
};

struct ScMagickApi {
    ScModuleHeader header;
    // Size and samples of the file's first picture. The file is read whole,
    // and refused when larger than `maxFileBytes`. Metafiles ("WMF") are
    // measured at `metafileDpi`.
    bool (*ping)(const ScReader *file, int64_t maxFileBytes, const char *coder, double metafileDpi,
                 ScMagickInfo *out);
    // The first picture in sRGB. Metafiles are rendered at a resolution that
    // makes them cover hintW x hintH (hints <= 0: at `metafileDpi`) and not
    // beyond `maxMetafilePixels`. Pictures whose decode would hold more than
    // `maxWorkingBytes` are refused.
    bool (*decode)(const ScReader *file, int64_t maxFileBytes, const char *coder, int32_t hintW, int32_t hintH,
                   double metafileDpi, double maxMetafilePixels, int64_t maxWorkingBytes,
                   const ScPixelTarget *target);
    // One page of width x height pixels (rows of blue, green, red and a
    // padding byte, 4 x width bytes each) in the format `coder`, marked with
    // `dpi`.
    bool (*encode)(const uint8_t *bgrx, int32_t width, int32_t height, const char *coder, int32_t dpi,
                   const ScSink *sink, ScMessage *error);
};

SC_MODULE_EXPORT const ScMagickApi *sc_magick_module(void);
