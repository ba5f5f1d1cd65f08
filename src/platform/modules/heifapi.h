#pragma once
// HEIF / HEIC (and AVIF) pictures: the table of the sc_heif module.
#include "platform/modules/moduleapi.h"

constexpr uint32_t kScHeifVersion = 2;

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

// How the picture describes its colours: an ICC profile, or the video
// description (nclx) of primaries and transfer. The profile's bytes belong
// to the session.
struct ScHeifColour {
    const uint8_t *icc;  // null: none
    size_t iccSize;
    bool nclx;
    float white[2];       // x, y
    float primaries[6];   // red, green, blue x, y
    int32_t transfer;     // the transfer characteristics' number (13: sRGB)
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
    // False when the file says nothing about its colours.
    bool (*colour)(void *session, ScHeifColour *out);
};

SC_MODULE_EXPORT const ScHeifApi *sc_heif_module(void);
