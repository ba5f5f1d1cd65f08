#pragma once
// HEIF / HEIC (and AVIF) pictures: the table of the sc_heif module.
#include "platform/modules/moduleapi.h"

constexpr uint32_t kScHeifVersion = 1;

struct ScHeifInfo {
    int32_t storedWidth;  // as stored, before the image's rotation
    int32_t storedHeight;
    int32_t width;  // as displayed, rotation and mirroring applied
    int32_t height;
    int32_t lumaBits;  // <= 0 when the file does not say
    bool alpha;
};

// Interleaved 8-bit RGB or RGBA rows, owned by the module.
struct ScHeifPlane {
    const uint8_t *data;
    int32_t width;
    int32_t height;
    int32_t stride;
    bool alpha;
    void *image;
};

struct ScHeifApi {
    ScModuleHeader header;
    // The primary picture of the file: a session, or nullptr when the file
    // is not one the library reads. The reader must outlive the session.
    // Pictures with a side above `maxSide` are refused.
    void *(*open)(const ScReader *reader, int32_t maxSide);
    void (*close)(void *session);
    bool (*info)(void *session, ScHeifInfo *out);
    // Decodes upright; the plane stays valid until releasePlane.
    bool (*decode)(void *session, bool alpha, ScHeifPlane *out);
    void (*releasePlane)(ScHeifPlane *plane);
};

SC_MODULE_EXPORT const ScHeifApi *sc_heif_module(void);
