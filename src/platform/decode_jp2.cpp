#include "platform/decode_jp2.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <QThread>
#include <openjpeg.h>

namespace decode {
namespace {

struct TStreamState {
    const TPictureFile *file;
    qint64 pos;
};

OPJ_SIZE_T streamRead(void *buffer, OPJ_SIZE_T bytes, void *user)
{
    auto *s = static_cast<TStreamState *>(user);
    const qint64 n = s->file->readAt(s->pos, buffer, qint64(bytes));
    if (n <= 0)
        return OPJ_SIZE_T(-1);
    s->pos += n;
    return OPJ_SIZE_T(n);
}

OPJ_OFF_T streamSkip(OPJ_OFF_T bytes, void *user)
{
    auto *s = static_cast<TStreamState *>(user);
    const qint64 target = std::clamp<qint64>(s->pos + bytes, 0, s->file->size());
    const OPJ_OFF_T moved = target - s->pos;
    s->pos = target;
    return moved;
}

OPJ_BOOL streamSeek(OPJ_OFF_T pos, void *user)
{
    auto *s = static_cast<TStreamState *>(user);
    if (pos < 0 || pos > s->file->size())
        return OPJ_FALSE;
    s->pos = pos;
    return OPJ_TRUE;
}

void quiet(const char *, void *) {}

// Codec, stream and image with their matching release functions.
class TOpjSession {
public:
    TOpjSession(const TPictureFile &file, bool codestream) : m_state{&file, 0}
    {
        m_codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
        m_stream = opj_stream_create(64 * 1024, OPJ_TRUE);
        if (!m_codec || !m_stream)
            return;
        opj_set_info_handler(m_codec, quiet, nullptr);
        opj_set_warning_handler(m_codec, quiet, nullptr);
        opj_set_error_handler(m_codec, quiet, nullptr);
        opj_stream_set_user_data(m_stream, &m_state, nullptr);
        opj_stream_set_user_data_length(m_stream, OPJ_UINT64(file.size()));
        opj_stream_set_read_function(m_stream, streamRead);
        opj_stream_set_skip_function(m_stream, streamSkip);
        opj_stream_set_seek_function(m_stream, streamSeek);
        opj_dparameters_t params;
        opj_set_default_decoder_parameters(&params);
        if (!opj_setup_decoder(m_codec, &params))
            return;
        // Code blocks decode in parallel when the library was built with
        // threads; a few are enough, as the export already decodes several
        // pictures at once.
        opj_codec_set_threads(m_codec, std::clamp(QThread::idealThreadCount(), 1, 4));
        m_ok = opj_read_header(m_stream, m_codec, &m_image) && m_image
               && m_image->numcomps > 0 && m_image->x1 > m_image->x0 && m_image->y1 > m_image->y0;
    }
    ~TOpjSession()
    {
        if (m_image)
            opj_image_destroy(m_image);
        if (m_stream)
            opj_stream_destroy(m_stream);
        if (m_codec)
            opj_destroy_codec(m_codec);
    }
    TOpjSession(const TOpjSession &) = delete;
    TOpjSession &operator=(const TOpjSession &) = delete;

    bool ok() const { return m_ok; }
    opj_image_t *image() const { return m_image; }
    opj_codec_t *codec() const { return m_codec; }
    opj_stream_t *stream() const { return m_stream; }

    // Fewest resolution levels over all components: the deepest reduction
    // the codestream allows is 2^(levels - 1).
    int minResolutions() const
    {
        opj_codestream_info_v2_t *info = opj_get_cstr_info(m_codec);
        if (!info)
            return 1;
        int levels = 33;
        if (info->m_default_tile_info.tccp_info)
            for (OPJ_UINT32 c = 0; c < info->nbcomps; ++c)
                levels = std::min(levels, int(info->m_default_tile_info.tccp_info[c].numresolutions));
        opj_destroy_cstr_info(&info);
        return levels > 32 ? 1 : std::max(levels, 1);
    }

private:
    TStreamState m_state;
    opj_codec_t *m_codec = nullptr;
    opj_stream_t *m_stream = nullptr;
    opj_image_t *m_image = nullptr;
    bool m_ok = false;
};

// One component's value at an output pixel, scaled to 8 bits.
struct TChannel {
    const opj_image_comp_t *comp = nullptr;
    int shift = 0;   // > 0: right shift, < 0: left shift
    int offset = 0;  // added to signed data
    int value(qint64 x, qint64 y, int w, int h) const
    {
        const qint64 cx = std::min<qint64>(x * comp->w / w, comp->w - 1);
        const qint64 cy = std::min<qint64>(y * comp->h / h, comp->h - 1);
        qint64 v = std::max<qint64>(qint64(comp->data[cy * comp->w + cx]) + offset, 0);
        v = shift >= 0 ? v >> shift : v << -shift;
        return int(std::min<qint64>(v, 255));
    }
};

uchar clamp8(double v)
{
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

}  // namespace

TJp2Header ReadJp2Header(const TPictureFile &file, bool codestream)
{
    TJp2Header h;
    TOpjSession s(file, codestream);
    if (!s.ok())
        return h;
    const opj_image_t *img = s.image();
    h.ok = true;
    h.width = int(img->x1 - img->x0);
    h.height = int(img->y1 - img->y0);
    h.components = int(img->numcomps);
    h.precision = int(img->comps[0].prec);
    return h;
}

TJp2Picture DecodeJp2(const TPictureFile &file, bool codestream, int hintW, int hintH, TColor paper)
{
    TJp2Picture result;
    TOpjSession s(file, codestream);
    if (!s.ok())
        return result;
    opj_image_t *img = s.image();
    const qint64 w = qint64(img->x1) - img->x0;
    const qint64 h = qint64(img->y1) - img->y0;
    if (w * h > kMaxSourcePixels || w > INT_MAX || h > INT_MAX)
        return result;

    const int maxFactor = 1 << std::min(s.minResolutions() - 1, 3);
    const int comps = int(std::min<OPJ_UINT32>(img->numcomps, 4));
    // OpenJPEG keeps a 32-bit sample per component and pixel, then the
    // 24-bit result is built.
    auto bytesAt = [&](int f) { return qint64(ReducedSide(int(w), f)) * ReducedSide(int(h), f) * (4 * comps + 3); };
    int factor = ChooseReduction(int(w), int(h), hintW, hintH, maxFactor);
    while (factor < maxFactor && bytesAt(factor) > kMaxWorkingBytes)
        factor *= 2;
    if (bytesAt(factor) > kMaxWorkingBytes)
        return result;
    int level = 0;
    while ((1 << level) < factor)
        ++level;
    if (level > 0 && !opj_set_decoded_resolution_factor(s.codec(), OPJ_UINT32(level)))
        return result;
    if (!opj_decode(s.codec(), s.stream(), img))
        return result;
    opj_end_decompress(s.codec(), s.stream());

    for (int c = 0; c < comps; ++c)
        if (!img->comps[c].data || img->comps[c].w == 0 || img->comps[c].h == 0 || img->comps[c].prec == 0
            || img->comps[c].prec > 31)
            return result;
    const int ow = int(img->comps[0].w);
    const int oh = int(img->comps[0].h);
    TChannel ch[4];
    for (int c = 0; c < comps; ++c) {
        ch[c].comp = &img->comps[c];
        ch[c].shift = int(img->comps[c].prec) - 8;
        ch[c].offset = img->comps[c].sgnd ? 1 << (img->comps[c].prec - 1) : 0;
    }
    const bool cmyk = img->color_space == OPJ_CLRSPC_CMYK && comps == 4;
    const bool ycc = (img->color_space == OPJ_CLRSPC_SYCC || img->color_space == OPJ_CLRSPC_EYCC) && comps >= 3;
    const int colourComps = comps >= 3 ? 3 : 1;
    int alphaComp = -1;
    if (!cmyk) {
        for (int c = 0; c < comps; ++c)
            if (img->comps[c].alpha)
                alphaComp = c;
        if (alphaComp < 0 && (comps == 2 || comps == 4))
            alphaComp = comps - 1;
    }
    const int pr = int(paper & 0xFF), pg = int((paper >> 8) & 0xFF), pb = int((paper >> 16) & 0xFF);

    QImage out(ow, oh, QImage::Format_RGB888);
    if (out.isNull())
        return result;
    for (int y = 0; y < oh; ++y) {
        uchar *d = out.scanLine(y);
        for (int x = 0; x < ow; ++x, d += 3) {
            int r, g, b;
            if (cmyk) {
                const int k = 255 - ch[3].value(x, y, ow, oh);
                r = (255 - ch[0].value(x, y, ow, oh)) * k / 255;
                g = (255 - ch[1].value(x, y, ow, oh)) * k / 255;
                b = (255 - ch[2].value(x, y, ow, oh)) * k / 255;
            } else if (colourComps == 3) {
                r = ch[0].value(x, y, ow, oh);
                g = ch[1].value(x, y, ow, oh);
                b = ch[2].value(x, y, ow, oh);
                if (ycc) {
                    const double yy = r, cb = g - 128.0, cr = b - 128.0;
                    r = clamp8(yy + 1.402 * cr);
                    g = clamp8(yy - 0.344136 * cb - 0.714136 * cr);
                    b = clamp8(yy + 1.772 * cb);
                }
            } else {
                r = g = b = ch[0].value(x, y, ow, oh);
            }
            if (alphaComp >= 0) {
                const int a = ch[alphaComp].value(x, y, ow, oh);
                r = BlendChannel(r, a, pr);
                g = BlendChannel(g, a, pg);
                b = BlendChannel(b, a, pb);
            }
            d[0] = uchar(r);
            d[1] = uchar(g);
            d[2] = uchar(b);
        }
    }
    result.image = out;
    result.reduction = factor;
    return result;
}

}  // namespace decode
