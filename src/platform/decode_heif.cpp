#include "platform/decode_heif.h"
#include <libheif/heif.h>

namespace decode {
namespace {

struct TReaderState {
    const TPictureFile *file;
    int64_t pos;
};

int64_t readerPosition(void *user)
{
    return static_cast<TReaderState *>(user)->pos;
}

int readerRead(void *data, size_t size, void *user)
{
    auto *s = static_cast<TReaderState *>(user);
    if (s->file->readAt(s->pos, data, qint64(size)) != qint64(size))
        return 1;
    s->pos += int64_t(size);
    return 0;
}

int readerSeek(int64_t position, void *user)
{
    auto *s = static_cast<TReaderState *>(user);
    if (position < 0 || position > s->file->size())
        return 1;
    s->pos = position;
    return 0;
}

heif_reader_grow_status readerWait(int64_t target, void *user)
{
    return target <= static_cast<TReaderState *>(user)->file->size() ? heif_reader_grow_status_size_reached
                                                                      : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader kReader = {1, readerPosition, readerRead, readerSeek, readerWait};

// Context and primary image handle, released together.
class THeifSession {
public:
    explicit THeifSession(const TPictureFile &file) : m_state{&file, 0}
    {
        m_ctx = heif_context_alloc();
        if (!m_ctx)
            return;
        // Each side is capped; the area is checked by the caller.
        heif_context_set_maximum_image_size_limit(m_ctx, 65535);
        if (heif_context_read_from_reader(m_ctx, &kReader, &m_state, nullptr).code != heif_error_Ok)
            return;
        if (heif_context_get_primary_image_handle(m_ctx, &m_handle).code != heif_error_Ok)
            m_handle = nullptr;
    }
    ~THeifSession()
    {
        if (m_handle)
            heif_image_handle_release(m_handle);
        if (m_ctx)
            heif_context_free(m_ctx);
    }
    THeifSession(const THeifSession &) = delete;
    THeifSession &operator=(const THeifSession &) = delete;

    heif_image_handle *handle() const { return m_handle; }

private:
    TReaderState m_state;
    heif_context *m_ctx = nullptr;
    heif_image_handle *m_handle = nullptr;
};

}  // namespace

THeifHeader ReadHeifHeader(const TPictureFile &file)
{
    THeifHeader h;
    THeifSession s(file);
    if (!s.handle())
        return h;
    h.width = heif_image_handle_get_ispe_width(s.handle());
    h.height = heif_image_handle_get_ispe_height(s.handle());
    if (h.width <= 0 || h.height <= 0) {
        h.width = heif_image_handle_get_width(s.handle());
        h.height = heif_image_handle_get_height(s.handle());
    }
    const int bits = heif_image_handle_get_luma_bits_per_pixel(s.handle());
    h.bitsPerSample = bits > 0 ? bits : 8;
    h.samplesPerPixel = heif_image_handle_has_alpha_channel(s.handle()) ? 4 : 3;
    h.ok = h.width > 0 && h.height > 0;
    return h;
}

QImage DecodeHeif(const TPictureFile &file, TColor paper)
{
    THeifSession s(file);
    if (!s.handle())
        return QImage();
    const qint64 w = heif_image_handle_get_width(s.handle());
    const qint64 h = heif_image_handle_get_height(s.handle());
    // Decoded planes (4:2:0 or 4:4:4), the interleaved copy and the result.
    if (w <= 0 || h <= 0 || w * h * 8 > kMaxWorkingBytes)
        return QImage();
    const bool alpha = heif_image_handle_has_alpha_channel(s.handle());
    heif_image *img = nullptr;
    if (heif_decode_image(s.handle(), &img, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok
        || !img)
        return QImage();
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(img, heif_channel_interleaved, &stride);
    const int iw = heif_image_get_width(img, heif_channel_interleaved);
    const int ih = heif_image_get_height(img, heif_channel_interleaved);
    QImage out;
    if (plane && iw > 0 && ih > 0 && stride >= iw * (alpha ? 4 : 3)) {
        const QImage view(plane, iw, ih, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        out = ToOpaqueRgb888(view, paper);
        if (out.constBits() == view.constBits())
            out = view.copy();
    }
    heif_image_release(img);
    return out;
}

}  // namespace decode
