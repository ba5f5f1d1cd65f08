// The sc_heif module: HEIF / HEIC (and AVIF) through libheif.
#include "platform/modules/heifapi.h"
#include <libheif/heif.h>
#include <new>
#include <vector>

namespace {

// Per-file state: the program's reader, the position libheif's callbacks move, the context and
// primary-image handle, and the buffer colour keeps profile bytes in. The destructor releases the
// handle before freeing the context.
struct TSession {
    const ScReader *reader = nullptr;
    int64_t pos = 0;
    heif_context *ctx = nullptr;
    heif_image_handle *handle = nullptr;
    std::vector<uint8_t> icc;

    ~TSession()
    {
        if (handle)
            heif_image_handle_release(handle);
        if (ctx)
            heif_context_free(ctx);
    }
};

int64_t readerPosition(void *user)
{
    return static_cast<TSession *>(user)->pos;
}

// Anything short of the full request is an error (nonzero), and the position only advances on a
// complete read.
int readerRead(void *data, size_t size, void *user)
{
    auto *s = static_cast<TSession *>(user);
    if (s->reader->readAt(s->reader->user, s->pos, data, int64_t(size)) != int64_t(size))
        return 1;
    s->pos += int64_t(size);
    return 0;
}

// Seeking to exactly the end is allowed; a target past it or below zero fails and leaves the
// position unchanged.
int readerSeek(int64_t position, void *user)
{
    auto *s = static_cast<TSession *>(user);
    if (position < 0 || position > s->reader->size)
        return 1;
    s->pos = position;
    return 0;
}

// The whole file is there at once, so nothing is waited for; only a target past the reader's size
// is reported as beyond the end.
heif_reader_grow_status readerWait(int64_t target, void *user)
{
    return target <= static_cast<TSession *>(user)->reader->size ? heif_reader_grow_status_size_reached
                                                                  : heif_reader_grow_status_size_beyond_eof;
}

// Reader API version 1 with its four callbacks in order; the session itself is passed as their
// user pointer, so it must not move while the context lives.
const heif_reader kReader = {1, readerPosition, readerRead, readerSeek, readerWait};

void *openSession(const ScReader *reader, int32_t maxSide)
{
    auto *s = new (std::nothrow) TSession;
    if (!s)
        return nullptr;
    s->reader = reader;
    s->ctx = heif_context_alloc();
    if (s->ctx) {
        heif_context_set_maximum_image_size_limit(s->ctx, maxSide);
        if (heif_context_read_from_reader(s->ctx, &kReader, s, nullptr).code == heif_error_Ok
            && heif_context_get_primary_image_handle(s->ctx, &s->handle).code == heif_error_Ok && s->handle)
            return s;
        s->handle = nullptr;
    }
    delete s;
    return nullptr;
}

void closeSession(void *session)
{
    delete static_cast<TSession *>(session);
}

bool info(void *session, ScHeifInfo *out)
{
    const heif_image_handle *h = static_cast<TSession *>(session)->handle;
    out->storedWidth = heif_image_handle_get_ispe_width(h);
    out->storedHeight = heif_image_handle_get_ispe_height(h);
    out->width = heif_image_handle_get_width(h);
    out->height = heif_image_handle_get_height(h);
    out->lumaBits = heif_image_handle_get_luma_bits_per_pixel(h);
    out->alpha = heif_image_handle_has_alpha_channel(h) != 0;
    return true;
}

// The heif_image is stored in out->image even when no plane comes back and false is returned, so
// releasePlane is what frees it in both cases.
bool decode(void *session, bool alpha, ScHeifPlane *out)
{
    *out = ScHeifPlane{};
    heif_image *img = nullptr;
    if (heif_decode_image(static_cast<TSession *>(session)->handle, &img, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok
        || !img)
        return false;
    int stride = 0;
    out->data = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
    out->stride = stride;
    out->width = heif_image_get_width(img, heif_channel_interleaved);
    out->height = heif_image_get_height(img, heif_channel_interleaved);
    out->alpha = alpha;
    out->image = img;
    return out->data != nullptr;
}

void releasePlane(ScHeifPlane *plane)
{
    if (plane && plane->image)
        heif_image_release(static_cast<heif_image *>(plane->image));
    // Zeroing the plane makes a second release do nothing.
    if (plane)
        *plane = ScHeifPlane{};
}

// An ICC profile is copied into the session's buffer and handed out by pointer, so it stays valid
// until the next colour call or close; nclx fills primaries, white point and transfer instead.
bool colour(void *session, ScHeifColour *out)
{
    *out = ScHeifColour{};
    auto *s = static_cast<TSession *>(session);
    switch (heif_image_handle_get_color_profile_type(s->handle)) {
    case heif_color_profile_type_prof:
    case heif_color_profile_type_rICC: {
        const size_t size = heif_image_handle_get_raw_color_profile_size(s->handle);
        // Profiles of zero bytes or above 16 MiB (16 << 20) are refused before any allocation.
        if (size == 0 || size > (size_t(16) << 20))
            return false;
        try {
            s->icc.resize(size);
        } catch (const std::bad_alloc &) {
            return false;
        }
        if (heif_image_handle_get_raw_color_profile(s->handle, s->icc.data()).code != heif_error_Ok)
            return false;
        out->icc = s->icc.data();
        out->iccSize = size;
        return true;
    }
    case heif_color_profile_type_nclx: {
        heif_color_profile_nclx *nclx = nullptr;
        if (heif_image_handle_get_nclx_color_profile(s->handle, &nclx).code != heif_error_Ok || !nclx)
            return false;
        out->nclx = true;
        out->white[0] = nclx->color_primary_white_x;
        out->white[1] = nclx->color_primary_white_y;
        const float p[6] = {nclx->color_primary_red_x,  nclx->color_primary_red_y,
                            nclx->color_primary_green_x, nclx->color_primary_green_y,
                            nclx->color_primary_blue_x,  nclx->color_primary_blue_y};
        for (int i = 0; i < 6; ++i)
            out->primaries[i] = p[i];
        out->transfer = int32_t(nclx->transfer_characteristics);
        // The values were copied out as plain floats, so the nclx struct is freed at once.
        heif_nclx_color_profile_free(nclx);
        return true;
    }
    default:
        return false;
    }
}

// The header carries this build's sizeof, which the program compares against the size it was built
// with.
const ScHeifApi kApi = {
    {kScHeifVersion, sizeof(ScHeifApi)}, openSession, closeSession, info, decode, releasePlane, colour,
};

}  // namespace

SC_MODULE_EXPORT const ScHeifApi *sc_heif_module(void)
{
    return &kApi;
}
