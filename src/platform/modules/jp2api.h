#pragma once
// JPEG 2000 (boxed files and bare codestreams): the table of the sc_jp2
// module.
#include "platform/modules/moduleapi.h"

constexpr uint32_t kScJp2Version = 2;

enum ScJp2ColourSpace : int32_t {
    ScJp2Unknown = 0,
    ScJp2Srgb,
    ScJp2Grey,
    ScJp2Sycc,
    ScJp2Eycc,
    ScJp2Cmyk,
};

// One component; `data` holds width x height samples after a decode and is
// null before.
struct ScJp2Component {
    uint32_t width;
    uint32_t height;
    uint32_t precision;
    bool isSigned;
    bool isAlpha;
    const int32_t *data;
};

struct ScJp2Image {
    int64_t x0, y0, x1, y1;  // the picture's area on the reference grid
    uint32_t components;     // all of them; comps[] describes the first four
    int32_t colourSpace;     // ScJp2ColourSpace
    // Fewest resolution levels over all components: the deepest reduction
    // the codestream allows is 2^(levels - 1).
    int32_t minResolutions;
    ScJp2Component comps[4];
    // The ICC profile in a boxed file's colr box; null when it
    // has none. Valid while the session is open.
    const uint8_t *icc;
    uint32_t iccSize;
};

struct ScJp2Api {
    ScModuleHeader header;
    // Reads the header: a session, or nullptr when the data is not JPEG
    // 2000 the library reads. The reader must outlive the session.
    // `threads` code blocks are decoded at once.
    void *(*open)(const ScReader *reader, bool codestream, int32_t threads);
    void (*close)(void *session);
    void (*info)(void *session, ScJp2Image *out);
    // Decodes at 1 / 2^level of the full size; the samples stay valid until
    // the session is closed.
    bool (*decode)(void *session, int32_t level, ScJp2Image *out);
    // Lossy JPEG 2000 of 8-bit RGB rows, as a boxed file or a codestream.
    bool (*encode)(const uint8_t *rgb, int32_t width, int32_t height, int64_t stride, bool codestream,
                   int32_t threads, const ScSink *sink, ScMessage *error);
};

SC_MODULE_EXPORT const ScJp2Api *sc_jp2_module(void);
