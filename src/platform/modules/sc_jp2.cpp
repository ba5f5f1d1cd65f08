// The sc_jp2 module: JPEG 2000 through OpenJPEG.
#include "platform/modules/jp2api.h"
#include <openjpeg.h>
#include <algorithm>
#include <new>
#include <vector>

namespace {

// Per-file state: the reader and position the stream callbacks share, the codec, stream and image
// OpenJPEG builds, and the fewest resolution levels found when the header was read. The destructor
// frees image, stream, then codec.
struct TSession {
    const ScReader *reader = nullptr;
    int64_t pos = 0;
    opj_codec_t *codec = nullptr;
    opj_stream_t *stream = nullptr;
    opj_image_t *image = nullptr;
    int32_t minResolutions = 1;

    ~TSession()
    {
        if (image)
            opj_image_destroy(image);
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

// A short read is passed on as it is; zero bytes, at the end or on an error, is reported as
// (OPJ_SIZE_T)-1.
OPJ_SIZE_T streamRead(void *buffer, OPJ_SIZE_T bytes, void *user)
{
    auto *s = static_cast<TSession *>(user);
    const int64_t n = s->reader->readAt(s->reader->user, s->pos, buffer, int64_t(bytes));
    if (n <= 0)
        return OPJ_SIZE_T(-1);
    s->pos += n;
    return OPJ_SIZE_T(n);
}

// Skips are clamped to the file and the distance actually moved is returned: at pos 100 in a
// 150-byte file, skipping 80 moves and returns 50; skipping back past the start stops at 0.
OPJ_OFF_T streamSkip(OPJ_OFF_T bytes, void *user)
{
    auto *s = static_cast<TSession *>(user);
    const int64_t target = std::clamp<int64_t>(s->pos + bytes, 0, s->reader->size);
    const OPJ_OFF_T moved = target - s->pos;
    s->pos = target;
    return moved;
}

OPJ_BOOL streamSeek(OPJ_OFF_T pos, void *user)
{
    auto *s = static_cast<TSession *>(user);
    if (pos < 0 || pos > s->reader->size)
        return OPJ_FALSE;
    s->pos = pos;
    return OPJ_TRUE;
}

void quiet(const char *, void *) {}

// Takes the smallest numresolutions over the default tile's components; 33 marks that none was
// seen. The result is 1 when the info is missing, no component was read, a count exceeds 32 or
// falls below 1.
int32_t minResolutionsOf(opj_codec_t *codec)
{
    opj_codestream_info_v2_t *info = opj_get_cstr_info(codec);
    if (!info)
        return 1;
    int levels = 33;
    if (info->m_default_tile_info.tccp_info)
        for (OPJ_UINT32 c = 0; c < info->nbcomps; ++c)
            levels = std::min(levels, int(info->m_default_tile_info.tccp_info[c].numresolutions));
    opj_destroy_cstr_info(&info);
    return levels > 32 ? 1 : std::max(levels, 1);
}

void *openSession(const ScReader *reader, bool codestream, int32_t threads)
{
    auto *s = new (std::nothrow) TSession;
    if (!s)
        return nullptr;
    s->reader = reader;
    s->codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    s->stream = opj_stream_create(64 * 1024, OPJ_TRUE);
    bool ok = s->codec && s->stream;
    if (ok) {
        opj_set_info_handler(s->codec, quiet, nullptr);
        opj_set_warning_handler(s->codec, quiet, nullptr);
        opj_set_error_handler(s->codec, quiet, nullptr);
        opj_stream_set_user_data(s->stream, s, nullptr);
        opj_stream_set_user_data_length(s->stream, OPJ_UINT64(reader->size));
        opj_stream_set_read_function(s->stream, streamRead);
        opj_stream_set_skip_function(s->stream, streamSkip);
        opj_stream_set_seek_function(s->stream, streamSeek);
        opj_dparameters_t params;
        opj_set_default_decoder_parameters(&params);
        ok = opj_setup_decoder(s->codec, &params);
    }
    if (ok) {
        opj_codec_set_threads(s->codec, std::max(1, threads));
        // The header must give at least one component and a non-empty area; otherwise the session
        // is refused like unreadable data.
        ok = opj_read_header(s->stream, s->codec, &s->image) && s->image && s->image->numcomps > 0
             && s->image->x1 > s->image->x0 && s->image->y1 > s->image->y0;
    }
    if (!ok) {
        delete s;
        return nullptr;
    }
    s->minResolutions = minResolutionsOf(s->codec);
    return s;
}

void closeSession(void *session)
{
    delete static_cast<TSession *>(session);
}

int32_t colourSpaceOf(OPJ_COLOR_SPACE cs)
{
    switch (cs) {
    case OPJ_CLRSPC_SRGB:
        return ScJp2Srgb;
    case OPJ_CLRSPC_GRAY:
        return ScJp2Grey;
    case OPJ_CLRSPC_SYCC:
        return ScJp2Sycc;
    case OPJ_CLRSPC_EYCC:
        return ScJp2Eycc;
    case OPJ_CLRSPC_CMYK:
        return ScJp2Cmyk;
    default:
        return ScJp2Unknown;
    }
}

// Fills a fresh ScJp2Image from the session's image: grid area, counts, colour space and at most
// the first four components. The ICC pointer refers to OpenJPEG's own buffer.
void describe(const TSession *s, ScJp2Image *out)
{
    *out = ScJp2Image{};
    const opj_image_t *img = s->image;
    out->x0 = img->x0;
    out->y0 = img->y0;
    out->x1 = img->x1;
    out->y1 = img->y1;
    out->components = img->numcomps;
    out->colourSpace = colourSpaceOf(img->color_space);
    out->minResolutions = s->minResolutions;
    if (img->icc_profile_buf && img->icc_profile_len > 0) {
        out->icc = img->icc_profile_buf;
        out->iccSize = img->icc_profile_len;
    }
    for (OPJ_UINT32 c = 0; c < std::min<OPJ_UINT32>(img->numcomps, 4); ++c) {
        const opj_image_comp_t &comp = img->comps[c];
        out->comps[c] = ScJp2Component{comp.w, comp.h, comp.prec, comp.sgnd != 0, comp.alpha != 0, comp.data};
    }
}

void info(void *session, ScJp2Image *out)
{
    describe(static_cast<TSession *>(session), out);
}

bool decode(void *session, int32_t level, ScJp2Image *out)
{
    auto *s = static_cast<TSession *>(session);
    // Level 0 needs no call; when OpenJPEG refuses a reduction, decode fails before decoding
    // anything.
    if (level > 0 && !opj_set_decoded_resolution_factor(s->codec, OPJ_UINT32(level)))
        return false;
    if (!opj_decode(s->codec, s->stream, s->image))
        return false;
    opj_end_decompress(s->codec, s->stream);
    describe(s, out);
    return true;
}

// The encoder writes through a stream that may seek back (the boxes' sizes
// are written last), so the file is built here and handed on whole.
struct TMemStream {
    std::vector<unsigned char> data;
    size_t pos = 0;
};

// Grows the buffer to cover the write and copies at pos, so writes after a seek back overwrite
// earlier bytes; a failed allocation returns (OPJ_SIZE_T)-1.
OPJ_SIZE_T memWrite(void *buffer, OPJ_SIZE_T n, void *user)
{
    auto *s = static_cast<TMemStream *>(user);
    try {
        if (s->pos + n > s->data.size())
            s->data.resize(s->pos + n);
    } catch (const std::bad_alloc &) {
        return OPJ_SIZE_T(-1);
    }
    std::copy_n(static_cast<const unsigned char *>(buffer), n, s->data.begin() + std::ptrdiff_t(s->pos));
    s->pos += n;
    return n;
}

// Moves pos by n but refuses to go below zero; moving past the end grows the buffer with zero
// bytes.
OPJ_OFF_T memSkip(OPJ_OFF_T n, void *user)
{
    auto *s = static_cast<TMemStream *>(user);
    if (OPJ_OFF_T(s->pos) + n < 0)
        return -1;
    s->pos = size_t(OPJ_OFF_T(s->pos) + n);
    try {
        if (s->pos > s->data.size())
            s->data.resize(s->pos);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return n;
}

// An absolute move with the same zero-filling growth as memSkip.
OPJ_BOOL memSeek(OPJ_OFF_T to, void *user)
{
    auto *s = static_cast<TMemStream *>(user);
    if (to < 0)
        return OPJ_FALSE;
    s->pos = size_t(to);
    try {
        if (s->pos > s->data.size())
            s->data.resize(s->pos);
    } catch (const std::bad_alloc &) {
        return OPJ_FALSE;
    }
    return OPJ_TRUE;
}

// Only the first error message is kept; later ones are dropped.
void keepFirstError(const char *msg, void *user)
{
    auto *err = static_cast<ScMessage *>(user);
    if (err && err->text[0] == '\0')
        ScSetMessage(err, msg);
}

bool encode(const uint8_t *rgb, int32_t w, int32_t h, int64_t stride, bool codestream, int32_t threads,
            const ScSink *sink, ScMessage *error)
{
    // With no caller message, errors go to a local one, so the code below can always write to err.
    ScMessage own{};
    ScMessage *err = error ? error : &own;
    err->text[0] = '\0';

    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    // Lossy 9/7 wavelet at about a tenth of the raw size: photographs look
    // right and a page does not grow to lossless size.
    params.tcp_numlayers = 1;
    // cp_disto_alloc makes tcp_rates the rate control of the single layer; tcp_mct applies the
    // component transform across the three RGB components.
    params.tcp_rates[0] = 10.0f;
    params.cp_disto_alloc = 1;
    params.irreversible = 1;
    params.tcp_mct = 1;
    // Fewer decomposition levels on small pages (each level halves the size).
    int levels = 6;
    // Levels drop until the smallest side still has a pixel at the coarsest level: w = 20 gives
    // 20>>5 = 0, then 20>>4 = 1, so 5 levels.
    while (levels > 1 && ((w >> (levels - 1)) < 1 || (h >> (levels - 1)) < 1))
        --levels;
    params.numresolution = levels;

    opj_image_cmptparm_t comps[3] = {};
    for (auto &c : comps) {
        c.dx = c.dy = 1;
        c.w = OPJ_UINT32(w);
        c.h = OPJ_UINT32(h);
        c.prec = 8;
        c.sgnd = 0;
    }
    opj_image_t *image = opj_image_create(3, comps, OPJ_CLRSPC_SRGB);
    if (!image) {
        ScSetMessage(err, "out of memory");
        return false;
    }
    image->x0 = image->y0 = 0;
    image->x1 = OPJ_UINT32(w);
    image->y1 = OPJ_UINT32(h);
    // Input rows are stride bytes apart, but each component plane is packed w samples wide.
    for (int y = 0; y < h; ++y) {
        const uint8_t *line = rgb + stride * y;
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            image->comps[0].data[i] = line[3 * x];
            image->comps[1].data[i] = line[3 * x + 1];
            image->comps[2].data[i] = line[3 * x + 2];
        }
    }

    opj_codec_t *codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_set_error_handler(codec, keepFirstError, err);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_info_handler(codec, quiet, nullptr);
    bool ok = opj_setup_encoder(codec, &params, image);
    if (ok)
        opj_codec_set_threads(codec, std::max(1, threads));

    TMemStream mem;
    // OPJ_FALSE makes it an output stream, so its writes, skips and seeks all go to mem.
    opj_stream_t *stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &mem, nullptr);
    opj_stream_set_write_function(stream, memWrite);
    opj_stream_set_skip_function(stream, memSkip);
    opj_stream_set_seek_function(stream, memSeek);

    // Each stage runs only if the ones before it succeeded; stream, codec and image are freed on
    // every path before the result is checked.
    ok = ok && opj_start_compress(codec, image, stream) && opj_encode(codec, stream)
         && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) {
        if (err->text[0] == '\0')
            ScSetMessage(err, "JPEG 2000 encoding failed");
        return false;
    }
    // The file reaches the sink in one write and only after encoding succeeded, so a failed encode
    // writes nothing.
    if (!sink->write(sink->user, mem.data.data(), mem.data.size())) {
        ScSetMessage(err, "the encoded page could not be kept");
        return false;
    }
    return true;
}

const ScJp2Api kApi = {
    {kScJp2Version, sizeof(ScJp2Api)}, openSession, closeSession, info, decode, encode,
};

}  // namespace

SC_MODULE_EXPORT const ScJp2Api *sc_jp2_module(void)
{
    return &kApi;
}
