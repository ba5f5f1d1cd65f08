#include "platform/decode_jpeg.h"
#include "platform/colour.h"
#include "platform/decodebudget.h"
#include "platform/exif.h"
#include <algorithm>
#include <atomic>
#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace decode {
namespace {

constexpr size_t kSourceBufferBytes = 64 * 1024;
// Progressive files with absurd numbers of scans are a known way to make the
// decoder spin for minutes; real files have about ten. Each scan passes over
// the blocks it covers, so the work is bounded by the scans times the
// pixels as well (about two seconds at most): a 100-megapixel photo may have
// forty scans, one of eight megapixels the whole count.
constexpr int kMaxScans = 500;
constexpr qint64 kMaxScanPixels = qint64(4) << 30;

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

std::atomic<TCoefficientStore> g_coefficientStore{TCoefficientStore::Reduced};

// ---------------------------------------------------------------------------
// The compact coefficient store
//
// libjpeg keeps the coefficients of a progressive file in "virtual arrays"
// that it may page out to a backing store of the system's choosing when it
// is told that memory is short. Progressive decodes at 1/4 and 1/8 are
// told so on purpose: the library then keeps a few rows of blocks at hand
// and writes the rest here, where each block is packed down to its nonzero
// coefficients.
// Most coefficients of a photograph are zero, all but the first of a block
// once the AC scans were dropped: for most photographs the store takes a
// tenth to a quarter of the library's arrays, which hold 64 coefficients a
// block whatever they are.
//
// A block is packed as a count byte, then the first coefficient (two bytes),
// then either (count <= kPairsUpTo) a position byte and a value for each
// nonzero coefficient after the first, or (count byte kMaskForm) a 64-bit
// mask of the nonzero ones and their values in order. Blocks are packed in
// groups of kGroupBlocks, each group stored on its own, so that a row
// written again (each scan adds to every block it covers) repacks only its
// own groups. A group whose blocks packed would take more than as they are
// keeps them as they are, so the store never needs more memory than the
// library's arrays, which the decode's reservation counts, but for a few
// partly filled chunks (see kStoreChunk).

// The decoder on this thread whose arrays go to the compact store, set
// while libjpeg sizes them (in jpeg_start_decompress).
thread_local const void *t_compactFor = nullptr;
// What the stores of the decode on this thread hold, the most they held,
// and the most they may: the decode's working limit, which the library
// applies to its own arrays.
thread_local size_t t_storeBytes = 0;
thread_local size_t t_storePeak = 0;
thread_local size_t t_storeLimit = 0;

constexpr size_t kGroupBlocks = 64;
constexpr int kPairsUpTo = 7;  // from 8 on, a mask and bare values take no more
constexpr unsigned char kMaskForm = 0xFF;
// The most a packed block takes: mask form, 63 values.
constexpr size_t kMaxPackedBlock = 1 + 2 + 8 + 2 * (DCTSIZE2 - 1);

}  // namespace

// libjpeg's handle on one backing store: the three calls it makes into us,
// then the slot where the library's own file-based stores keep their file,
// which holds our state instead.
struct TStoreInfo {
    void (*read)(j_common_ptr, TStoreInfo *, void *, long, long);
    void (*write)(j_common_ptr, TStoreInfo *, void *, long, long);
    void (*close)(j_common_ptr, TStoreInfo *);
    void *state;
};

namespace {

struct TPackedGroup {
    unsigned char *data;  // null: never written, all zero
    uint32_t size;
    uint32_t chunk;  // the store's chunk it lives in
    bool whole;      // the blocks as they are: packed they would take more
};

// Groups live in chunks of the store's own, handed back as the decode goes
// and when it ends: the many small buffers, of new sizes at every scan,
// never mix with the rest of the program's memory, where each decode would
// leave holes that a long job keeps. A group written again (every scan
// writes each row it covers) is packed into the chunk being filled, and
// leaves its old place; rows are written in order, so the chunks of an
// earlier scan empty one after the other and are given back (one kept for
// the next chunk). A group takes no more room than it needs.
constexpr size_t kStoreChunk = 64 * 1024;
constexpr size_t kNoChunk = ~size_t(0);

struct TStoreChunk {
    unsigned char *base;  // null: a free slot
    size_t live;          // bytes of the groups living in it
};

// Plain C memory only: the decoder's error handler leaves through a longjmp.
struct TCompactCoefficients {
    size_t blocks;
    size_t groupCount;
    TPackedGroup *groups;
    TStoreChunk *chunks;
    size_t chunkCount;   // slots in use or freed
    size_t chunkSlots;   // slots allocated
    size_t current;      // the chunk being filled, or kNoChunk
    size_t currentUsed;
    unsigned char *spare;  // an emptied chunk kept for the next one
};

void StoreRelease(TCompactCoefficients *c, size_t k)
{
    unsigned char *base = c->chunks[k].base;
    c->chunks[k].base = nullptr;
    if (!c->spare) {
        c->spare = base;
    } else {
        std::free(base);
        t_storeBytes -= kStoreChunk;
    }
}

// Makes a fresh chunk the one being filled; false when the decode's limit or
// the system has no more memory.
bool StoreNewChunk(TCompactCoefficients *c)
{
    unsigned char *base = c->spare;
    if (base) {
        c->spare = nullptr;
    } else {
        if (kStoreChunk > t_storeLimit - std::min(t_storeLimit, t_storeBytes))
            return false;
        base = static_cast<unsigned char *>(std::malloc(kStoreChunk));
        if (!base)
            return false;
        t_storeBytes += kStoreChunk;
        t_storePeak = std::max(t_storePeak, t_storeBytes);
    }
    size_t k = 0;
    while (k < c->chunkCount && c->chunks[k].base)
        ++k;
    if (k == c->chunkSlots) {
        const size_t more = std::max<size_t>(16, 2 * c->chunkSlots);
        auto *grown = static_cast<TStoreChunk *>(std::realloc(c->chunks, more * sizeof(TStoreChunk)));
        if (!grown) {
            std::free(base);
            t_storeBytes -= kStoreChunk;
            return false;
        }
        c->chunks = grown;
        c->chunkSlots = more;
    }
    if (k == c->chunkCount)
        ++c->chunkCount;
    c->chunks[k] = {base, 0};
    c->current = k;
    c->currentUsed = 0;
    return true;
}

// Stores `size` bytes as the group's new content, in place of what it held.
bool StorePut(TCompactCoefficients *c, TPackedGroup &group, const void *bytes, size_t size, bool whole)
{
    if (group.data) {
        TStoreChunk &old = c->chunks[group.chunk];
        old.live -= group.size;
        if (old.live == 0 && group.chunk != c->current)
            StoreRelease(c, group.chunk);
        group.data = nullptr;
    }
    if (c->current == kNoChunk || c->currentUsed + size > kStoreChunk) {
        if (c->current != kNoChunk && c->chunks[c->current].live == 0)
            StoreRelease(c, c->current);
        c->current = kNoChunk;
        if (!StoreNewChunk(c))
            return false;
    }
    TStoreChunk &chunk = c->chunks[c->current];
    group.data = chunk.base + c->currentUsed;
    std::memcpy(group.data, bytes, size);
    group.size = uint32_t(size);
    group.chunk = uint32_t(c->current);
    group.whole = whole;
    chunk.live += size;
    c->currentUsed += size;
    return true;
}

// A group unpacked, and a group being packed, on this thread.
thread_local JBLOCK t_groupBlocks[kGroupBlocks];
thread_local unsigned char t_packed[kGroupBlocks * kMaxPackedBlock];

// Bit k set where coefficient k of the block is not zero.
uint64_t NonzeroMask(const JCOEF *c)
{
    uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < DCTSIZE2; i += 16) {
        const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i)), zero);
        const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i + 8)), zero);
        const unsigned zeros = unsigned(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
        mask |= uint64_t(~zeros & 0xFFFFu) << i;
    }
#else
    for (int k = 0; k < DCTSIZE2; ++k)
        mask |= uint64_t(c[k] != 0) << k;
#endif
    return mask;
}

unsigned char *PackBlock(const JCOEF *c, unsigned char *out)
{
    const uint64_t ac = NonzeroMask(c) & ~uint64_t(1);
    int count = 0;
    for (uint64_t m = ac; m && count <= kPairsUpTo; m &= m - 1)
        ++count;
    std::memcpy(out + 1, &c[0], 2);
    if (count <= kPairsUpTo) {
        *out = static_cast<unsigned char>(count);
        out += 3;
        for (uint64_t m = ac; m; m &= m - 1) {
            const int k = std::countr_zero(m);
            *out = static_cast<unsigned char>(k);
            std::memcpy(out + 1, &c[k], 2);
            out += 3;
        }
        return out;
    }
    *out = kMaskForm;
    std::memcpy(out + 3, &ac, 8);
    out += 11;
    for (uint64_t m = ac; m; m &= m - 1) {
        std::memcpy(out, &c[std::countr_zero(m)], 2);
        out += 2;
    }
    return out;
}

// Unpacks one block into `c` (when set) and returns where the next begins.
const unsigned char *UnpackBlock(const unsigned char *in, JCOEF *c)
{
    const unsigned char count = *in;
    if (c) {
        std::memset(c, 0, sizeof(JBLOCK));
        std::memcpy(&c[0], in + 1, 2);
    }
    if (count != kMaskForm) {
        if (c)
            for (int i = 0; i < count; ++i)
                std::memcpy(&c[in[3 + 3 * i] & (DCTSIZE2 - 1)], in + 4 + 3 * i, 2);
        return in + 3 + 3 * count;
    }
    uint64_t ac;
    std::memcpy(&ac, in + 3, 8);
    in += 11;
    for (uint64_t m = ac; m; m &= m - 1) {
        if (c)
            std::memcpy(&c[std::countr_zero(m)], in, 2);
        in += 2;
    }
    return in;
}

// Leaves through the decoder's error handler (a longjmp: nothing here may
// need destroying when it is called).
void storeFailed(j_common_ptr cinfo, int code)
{
    if (code == JERR_OUT_OF_MEMORY)
        NoteAllocationFailure();
    cinfo->err->msg_code = code;
    cinfo->err->msg_parm.i[0] = 0;
    (*cinfo->err->error_exit)(cinfo);
}

bool storeRange(const TCompactCoefficients *c, long offset, long bytes, size_t *first, size_t *count)
{
    constexpr long kBlock = long(sizeof(JBLOCK));
    if (offset < 0 || bytes < 0 || offset % kBlock != 0 || bytes % kBlock != 0)
        return false;
    *first = size_t(offset / kBlock);
    *count = size_t(bytes / kBlock);
    return *first <= c->blocks && *count <= c->blocks - *first;
}

size_t GroupLength(const TCompactCoefficients *c, size_t g)
{
    return std::min(kGroupBlocks, c->blocks - g * kGroupBlocks);
}

// Unpacks blocks [from, from + n) of group `g` into `out`.
void UnpackGroup(const TPackedGroup &group, size_t from, size_t n, JBLOCK *out)
{
    if (!group.data) {
        std::memset(out, 0, n * sizeof(JBLOCK));
        return;
    }
    if (group.whole) {
        std::memcpy(out, group.data + from * sizeof(JBLOCK), n * sizeof(JBLOCK));
        return;
    }
    const unsigned char *in = group.data;
    for (size_t b = 0; b < from; ++b)
        in = UnpackBlock(in, nullptr);
    for (size_t b = 0; b < n; ++b)
        in = UnpackBlock(in, out[b]);
}

void compactWrite(j_common_ptr cinfo, TStoreInfo *info, void *buffer, long offset, long bytes)
{
    auto *c = static_cast<TCompactCoefficients *>(info->state);
    size_t first = 0, count = 0;
    if (!storeRange(c, offset, bytes, &first, &count))
        storeFailed(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    const JBLOCK *in = static_cast<const JBLOCK *>(buffer);
    const size_t end = first + count;
    for (size_t g = first / kGroupBlocks; g * kGroupBlocks < end; ++g) {
        TPackedGroup &group = c->groups[g];
        const size_t start = g * kGroupBlocks;
        const size_t length = GroupLength(c, g);
        const size_t from = std::max(first, start);
        const size_t to = std::min(end, start + length);
        const JBLOCK *blocks = in + (from - first);
        if (from != start || to != start + length) {
            // A group the write covers in part keeps its other blocks.
            UnpackGroup(group, 0, length, t_groupBlocks);
            std::memcpy(t_groupBlocks + (from - start), blocks, (to - from) * sizeof(JBLOCK));
            blocks = t_groupBlocks;
        }
        unsigned char *p = t_packed;
        for (size_t b = 0; b < length; ++b)
            p = PackBlock(blocks[b], p);
        // A group never takes more than the library's own arrays would:
        // densely filled blocks are kept as they are.
        const size_t wholeSize = length * sizeof(JBLOCK);
        const bool whole = size_t(p - t_packed) >= wholeSize;
        const size_t size = whole ? wholeSize : size_t(p - t_packed);
        if (!StorePut(c, group, whole ? static_cast<const void *>(blocks) : t_packed, size, whole))
            storeFailed(cinfo, JERR_OUT_OF_MEMORY);
    }
}

void compactRead(j_common_ptr cinfo, TStoreInfo *info, void *buffer, long offset, long bytes)
{
    const auto *c = static_cast<const TCompactCoefficients *>(info->state);
    size_t first = 0, count = 0;
    if (!storeRange(c, offset, bytes, &first, &count))
        storeFailed(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    auto *out = static_cast<JBLOCK *>(buffer);
    const size_t end = first + count;
    for (size_t g = first / kGroupBlocks; g * kGroupBlocks < end; ++g) {
        const size_t start = g * kGroupBlocks;
        const size_t from = std::max(first, start);
        const size_t to = std::min(end, start + GroupLength(c, g));
        UnpackGroup(c->groups[g], from - start, to - from, out + (from - first));
    }
}

void compactClose(j_common_ptr, TStoreInfo *info)
{
    auto *c = static_cast<TCompactCoefficients *>(info->state);
    info->state = nullptr;
    if (!c)
        return;
    for (size_t k = 0; k < c->chunkCount; ++k)
        if (c->chunks[k].base) {
            std::free(c->chunks[k].base);
            t_storeBytes -= kStoreChunk;
        }
    if (c->spare) {
        std::free(c->spare);
        t_storeBytes -= kStoreChunk;
    }
    std::free(c->chunks);
    std::free(c->groups);
    std::free(c);
}

}  // namespace

void SetCoefficientStore(TCoefficientStore store)
{
    g_coefficientStore = store;
}

qint64 LastCoefficientStoreBytes()
{
    return qint64(t_storePeak);
}

int JpegReduction(const TJpegHeader &h, int hintW, int hintH)
{
    int factor = ChooseReduction(h.width, h.height, hintW, hintH);
    auto outBytes = [&](int f) { return qint64(ReducedSide(h.width, f)) * ReducedSide(h.height, f) * 3; };
    while (factor < 8 && outBytes(factor) > kMaxWorkingBytes / 2)
        factor *= 2;
    return factor;
}

namespace {

// Reads the file through pread in large blocks and remembers where the data
// ran out, so that a file cut short can be told from one that merely lacks
// its end marker.
struct TJpegSource {
    jpeg_source_mgr pub;
    const TPictureFile *file;
    // When set, the stream is these parts of the file one after the other
    // (the file without its unneeded scans), and `pos` counts within it.
    const std::vector<TByteRange> *parts;
    size_t part;          // the part `pos` is in, or after it
    qint64 partStart;     // where that part begins in the stream
    qint64 partsBytes;    // the whole stream
    qint64 pos;
    bool hitEnd;
    int endScan;
    JDIMENSION endRow;
    JOCTET buffer[kSourceBufferBytes];
};

void sourceInit(j_decompress_ptr) {}

boolean sourceFill(j_decompress_ptr cinfo)
{
    auto *s = reinterpret_cast<TJpegSource *>(cinfo->src);
    qint64 n = 0;
    if (s->parts) {
        const std::vector<TByteRange> &parts = *s->parts;
        while (n < qint64(kSourceBufferBytes) && s->part < parts.size()) {
            const TByteRange &r = parts[s->part];
            const qint64 into = s->pos + n - s->partStart;
            if (into >= r.length) {
                s->partStart += r.length;
                ++s->part;
                continue;
            }
            const qint64 want = qMin(r.length - into, qint64(kSourceBufferBytes) - n);
            const qint64 got = s->file->readAt(r.offset + into, s->buffer + n, want);
            if (got <= 0)
                break;
            n += got;
            if (got < want)
                break;
        }
    } else {
        n = s->file->readAt(s->pos, s->buffer, qint64(kSourceBufferBytes));
    }
    if (n <= 0) {
        if (!s->hitEnd) {
            s->hitEnd = true;
            s->endScan = cinfo->input_scan_number;
            s->endRow = cinfo->input_iMCU_row;
        }
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s->pub.next_input_byte = kFakeEoi;
        s->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    s->pos += n;
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = size_t(n);
    return TRUE;
}

void sourceSkip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    auto *s = reinterpret_cast<TJpegSource *>(cinfo->src);
    if (size_t(count) <= s->pub.bytes_in_buffer) {
        s->pub.next_input_byte += count;
        s->pub.bytes_in_buffer -= size_t(count);
        return;
    }
    const qint64 beyond = qint64(count) - qint64(s->pub.bytes_in_buffer);
    s->pos = qMin(s->pos + beyond, s->parts ? s->partsBytes : s->file->size());
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = 0;
}

void sourceTerm(j_decompress_ptr) {}

struct TJpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<TJpegError *>(cinfo->err)->jump, 1);
}

// Warnings (corrupt or missing data) are tolerated and not printed.
void emitMessage(j_common_ptr, int) {}
void outputMessage(j_common_ptr) {}

// Why a decode was refused, for the caller's message.
const char *const kTooManyScans = "too many scans";
const char *const kTooLarge = "too large to decode in the memory available";

void progressMonitor(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
    const qint64 pixels = qMax<qint64>(1, qint64(d->image_width) * d->image_height);
    const qint64 allowed = std::clamp<qint64>(kMaxScanPixels / pixels, 1, kMaxScans);
    if (d->input_scan_number > allowed) {
        if (cinfo->client_data)
            *static_cast<const char **>(cinfo->client_data) = kTooManyScans;
        errorExit(cinfo);
    }
}

// Everything the decode needs that must stay valid across a longjmp lives
// here, owned by the caller; the function that calls setjmp holds no object
// with a destructor.
struct TJpegJob {
    jpeg_decompress_struct cinfo;
    TJpegError err;
    jpeg_progress_mgr progress;
    TJpegSource *src = nullptr;
    QImage *image = nullptr;  // null: header only
    int hintW = 0;
    int hintH = 0;
    bool noBlockSmoothing = false;
    TJpegHeader header;
    int orientation = 0;
    int reduction = 1;
    // The conversion of the decoded samples to sRGB; null: used as stored.
    colour::TTransform colour;
    const char *refused = nullptr;  // why the decode was refused, when it was
};

bool isCmyk(J_COLOR_SPACE cs)
{
    return cs == JCS_CMYK || cs == JCS_YCCK;
}

// The ICC profile carried in the file's APP2 markers ("ICC_PROFILE", then
// the chunk's number from 1 and the count of chunks); empty when there is
// none or its chunks do not add up.
QByteArray iccProfileOf(j_decompress_ptr cinfo)
{
    static const char kTag[] = "ICC_PROFILE";  // with its zero, 12 bytes
    constexpr unsigned kHead = sizeof kTag + 2;
    const JOCTET *chunk[256] = {};
    unsigned length[256] = {};
    int count = 0;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 2 || m->data_length < kHead || std::memcmp(m->data, kTag, sizeof kTag) != 0)
            continue;
        const int seq = m->data[sizeof kTag];
        const int total = m->data[sizeof kTag + 1];
        if (seq == 0 || seq > total || (count && total != count) || chunk[seq])
            return QByteArray();
        count = total;
        chunk[seq] = m->data + kHead;
        length[seq] = m->data_length - kHead;
    }
    QByteArray icc;
    for (int seq = 1; seq <= count; ++seq) {
        if (!chunk[seq])
            return QByteArray();
        icc.append(reinterpret_cast<const char *>(chunk[seq]), qsizetype(length[seq]));
    }
    return icc;
}

// How the decoded samples reach sRGB: through the file's profile, or for
// CMYK without one through the standard CMYK profile. Null when colour
// management is off or the samples are to be used as they are.
colour::TTransform pickColour(j_decompress_ptr cinfo)
{
    if (!colour::Enabled())
        return nullptr;
    const QByteArray icc = iccProfileOf(cinfo);
    if (isCmyk(cinfo->jpeg_color_space)) {
        // Adobe's programs write CMYK inverted, and mark their files so.
        const bool inverted = cinfo->saw_Adobe_marker;
        colour::TTransform t = colour::TransformToSrgb(
            icc, inverted ? colour::TSamples::CmykInverted : colour::TSamples::Cmyk);
        return t ? t : colour::StandardCmykToSrgb(inverted);
    }
    if (icc.isEmpty())
        return nullptr;
    if (cinfo->jpeg_color_space == JCS_GRAYSCALE)
        return colour::TransformToSrgb(icc, colour::TSamples::GrayAsRgb);
    return colour::TransformToSrgb(icc, colour::TSamples::Rgb);
}

void cmykRowToRgb(const JSAMPLE *in, uchar *out, JDIMENSION width, bool adobeInverted)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!adobeInverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = uchar((c * k + 127) / 255);
        out[1] = uchar((m * k + 127) / 255);
        out[2] = uchar((y * k + 127) / 255);
    }
}


bool runJpeg(TJpegJob &job)
{
    j_decompress_ptr cinfo = &job.cinfo;
    cinfo->err = jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = errorExit;
    job.err.pub.emit_message = emitMessage;
    job.err.pub.output_message = outputMessage;
    if (setjmp(job.err.jump)) {
        t_compactFor = nullptr;
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->client_data = &job.refused;
    job.progress.progress_monitor = progressMonitor;
    cinfo->progress = &job.progress;

    TJpegSource *s = job.src;
    s->pub.init_source = sourceInit;
    s->pub.fill_input_buffer = sourceFill;
    s->pub.skip_input_data = sourceSkip;
    s->pub.resync_to_restart = jpeg_resync_to_restart;
    s->pub.term_source = sourceTerm;
    s->pub.bytes_in_buffer = 0;
    s->pub.next_input_byte = nullptr;
    cinfo->src = &s->pub;

    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);  // EXIF, for the orientation
    if (job.image)
        jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);  // the colour profile
    jpeg_read_header(cinfo, TRUE);
    job.header.width = int(cinfo->image_width);
    job.header.height = int(cinfo->image_height);
    job.header.components = cinfo->num_components;
    job.header.precision = cinfo->data_precision;
    job.header.progressive = cinfo->progressive_mode;
    for (int c = 0; c < cinfo->num_components && cinfo->max_h_samp_factor > 0
                    && cinfo->max_v_samp_factor > 0; ++c) {
        const jpeg_component_info &ci = cinfo->comp_info[c];
        const qint64 blocksW = (qint64(cinfo->image_width) * ci.h_samp_factor + 8 * cinfo->max_h_samp_factor - 1)
                               / (8 * cinfo->max_h_samp_factor);
        const qint64 blocksH = (qint64(cinfo->image_height) * ci.v_samp_factor + 8 * cinfo->max_v_samp_factor - 1)
                               / (8 * cinfo->max_v_samp_factor);
        // Rounded up to whole MCUs, 64 coefficients of two bytes a block.
        const qint64 blocks = (blocksW + ci.h_samp_factor) * (blocksH + ci.v_samp_factor);
        job.header.coefficientBytes += blocks * 128;
        // At 1/8 a component at full resolution keeps only the first
        // coefficient of each block: three bytes packed. Besides, libjpeg
        // holds the five block rows (per sample row) it reads at once, and
        // the store has partly filled chunks: twice those rows cover both
        // from a width of about a hundred blocks (narrower pictures fall
        // within the few megabytes every decode's estimate adds).
        const bool firstOnly = ci.h_samp_factor == cinfo->max_h_samp_factor
                               && ci.v_samp_factor == cinfo->max_v_samp_factor;
        job.header.dcScanCoefficientBytes += (firstOnly ? blocks * 5 : blocks * 128)
                                             + 10 * qint64(ci.v_samp_factor) * (blocksW + ci.h_samp_factor) * 128;
    }
    job.header.ok = job.header.width > 0 && job.header.height > 0;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m && !job.orientation; m = m->next)
        if (m->marker == JPEG_APP0 + 1)
            job.orientation = ExifOrientationFromApp1(m->data, m->data_length);
    job.header.orientation = job.orientation;
    if (!job.image || !job.header.ok) {
        jpeg_destroy_decompress(cinfo);
        return job.header.ok;
    }

    const qint64 w = cinfo->image_width;
    const qint64 h = cinfo->image_height;
    if (w * h > kMaxSourcePixels) {
        job.refused = kTooLarge;
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    // The result may be copied once more when it is turned upright, so it
    // gets half the budget; the decoder's own buffers get the rest.
    const int factor = JpegReduction(job.header, job.hintW, job.hintH);
    auto outBytes = [&](int f) { return qint64(ReducedSide(int(w), f)) * ReducedSide(int(h), f) * 3; };
    if (outBytes(factor) > kMaxWorkingBytes / 2) {
        job.refused = kTooLarge;
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    job.reduction = factor;
    cinfo->scale_num = 1;
    cinfo->scale_denom = unsigned(factor);
    cinfo->dct_method = JDCT_IFAST;
    if (job.noBlockSmoothing)
        cinfo->do_block_smoothing = FALSE;
    const bool cmyk = isCmyk(cinfo->jpeg_color_space);
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    job.colour = pickColour(cinfo);
    cinfo->mem->max_memory_to_use = long(kMaxWorkingBytes - outBytes(factor));
    jpeg_calc_output_dimensions(cinfo);

    *job.image = NewRgb888(int(cinfo->output_width), int(cinfo->output_height));
    if (job.image->isNull()) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    const TCoefficientStore store = g_coefficientStore;
    const bool compact = cinfo->progressive_mode
                         && (store == TCoefficientStore::Always
                             || (store == TCoefficientStore::Reduced && factor >= 4));
    t_compactFor = compact ? static_cast<const void *>(cinfo) : nullptr;
    t_storeBytes = 0;
    t_storePeak = 0;
    t_storeLimit = size_t(cinfo->mem->max_memory_to_use);
    jpeg_start_decompress(cinfo);
    t_compactFor = nullptr;
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk)
        cmykRow = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                               cinfo->output_width * 4, 1);
    constexpr int kMaxRows = 16;
    JSAMPROW rows[kMaxRows];
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION y = cinfo->output_scanline;
        if (cmyk) {
            if (jpeg_read_scanlines(cinfo, cmykRow, 1) != 1)
                break;
            if (job.colour)
                colour::Apply(*job.colour, cmykRow[0], job.image->scanLine(int(y)), int(cinfo->output_width));
            else
                cmykRowToRgb(cmykRow[0], job.image->scanLine(int(y)), cinfo->output_width,
                             cinfo->saw_Adobe_marker);
            continue;
        }
        const int count = int(qMin<JDIMENSION>(kMaxRows, cinfo->output_height - y));
        for (int i = 0; i < count; ++i)
            rows[i] = job.image->scanLine(int(y) + i);
        const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, JDIMENSION(count));
        if (got == 0)
            break;
        // Converted while the rows are still in the cache.
        if (job.colour)
            for (JDIMENSION i = 0; i < got; ++i)
                colour::Apply(*job.colour, rows[i], rows[i], int(cinfo->output_width));
    }
    // Rows the decoder never reached stay black, not what an earlier
    // picture left in a reused buffer.
    for (int y = int(cinfo->output_scanline); y < job.image->height(); ++y)
        std::memset(job.image->scanLine(y), 0, size_t(job.image->bytesPerLine()));
    const bool nothingDecoded = s->hitEnd && s->endScan <= 1 && s->endRow == 0;
    jpeg_destroy_decompress(cinfo);
    return !nothingDecoded;
}

}  // namespace

TJpegHeader ReadJpegHeader(const TPictureFile &file)
{
    auto job = std::make_unique<TJpegJob>();
    auto src = std::make_unique<TJpegSource>();
    src->file = &file;
    job->src = src.get();
    if (!runJpeg(*job))
        return TJpegHeader();
    return job->header;
}

TJpegPicture DecodeJpeg(const TPictureFile &file, int hintW, int hintH, bool skipUnneededScans,
                        qint64 coefficientRoom)
{
    TJpegPicture result;
    std::vector<TByteRange> kept;
    const TJpegHeader h = ReadJpegHeader(file);
    if (h.ok && h.progressive && JpegReduction(h, hintW, hintH) == 8) {
        // At 1/8 scale each block becomes one pixel from its DC coefficient
        // alone, so the AC scans of a progressive file need not be decoded:
        // the decoder reads the file around them.
        if (skipUnneededScans && !DcScanParts(file, kept))
            kept.clear();
        // The caller's reservation counted on the scans being dropped.
        if (kept.empty() && coefficientRoom >= 0 && h.coefficientBytes > coefficientRoom) {
            result.needsRoom = true;
            return result;
        }
    }
    auto job = std::make_unique<TJpegJob>();
    auto src = std::make_unique<TJpegSource>();
    src->file = &file;
    if (!kept.empty()) {
        src->parts = &kept;
        for (const TByteRange &r : kept)
            src->partsBytes += r.length;
    }
    QImage image;
    job->src = src.get();
    job->image = &image;
    job->hintW = hintW;
    job->hintH = hintH;
    job->noBlockSmoothing = src->parts != nullptr;
    if (!runJpeg(*job)) {
        if (job->refused)
            result.refused = QString::fromLatin1(job->refused);
        return result;
    }
    result.image = ApplyOrientation(image, job->orientation);
    result.reduction = job->reduction;
    return result;
}

namespace {

// Byte access for the scan filter, over a stream in memory.
struct TMemoryBytes {
    const uchar *p;
    bool failed = false;
    int At(qint64 pos) { return p[pos]; }
    // The first 0xFF at or after `from` and before `to`, or `to`.
    qint64 FindFF(qint64 from, qint64 to)
    {
        const void *hit = from < to ? std::memchr(p + from, 0xFF, size_t(to - from)) : nullptr;
        return hit ? qint64(static_cast<const uchar *>(hit) - p) : to;
    }
};

// The same over a file, read a window at a time: the filter never holds
// the whole file.
struct TFileBytes {
    static constexpr qint64 kWindow = 128 * 1024;
    // Kept below a position when the window moves on, for the few bytes
    // the filter reads again (a frame header's component list).
    static constexpr qint64 kBehind = 1024;
    const TPictureFile &file;
    std::vector<uchar> buffer = std::vector<uchar>(size_t(kWindow));
    qint64 base = 0;
    qint64 length = 0;
    bool failed = false;

    explicit TFileBytes(const TPictureFile &f) : file(f) {}
    bool Load(qint64 pos)
    {
        base = qMax<qint64>(0, pos - kBehind);
        length = qMax<qint64>(0, file.readAt(base, buffer.data(), kWindow));
        if (pos - base < length)
            return true;
        failed = true;  // the file ended early or could not be read
        length = 0;
        return false;
    }
    int At(qint64 pos)
    {
        if ((pos < base || pos >= base + length) && !Load(pos))
            return 0;
        return buffer[size_t(pos - base)];
    }
    qint64 FindFF(qint64 from, qint64 to)
    {
        while (from < to) {
            if ((from < base || from >= base + length) && !Load(from))
                return to;
            const qint64 end = qMin(to, base + length);
            const uchar *at = buffer.data() + (from - base);
            if (const void *hit = std::memchr(at, 0xFF, size_t(end - from)))
                return from + (static_cast<const uchar *>(hit) - at);
            from = end;
        }
        return to;
    }
};

// The parts of a progressive JPEG stream of `n` bytes to keep when the
// scans that carry only AC coefficients no component needs at 1/8 scale
// are left out; adjacent parts are joined. False when the stream is
// damaged or not progressive.
template <typename TBytes>
bool findDcScanParts(TBytes &b, qint64 n, std::vector<TByteRange> &parts)
{
    parts.clear();
    auto keep = [&](qint64 from, qint64 length) {
        if (!parts.empty() && parts.back().offset + parts.back().length == from)
            parts.back().length += length;
        else
            parts.push_back({from, length});
    };
    if (n < 4 || b.At(0) != 0xFF || b.At(1) != 0xD8)
        return false;
    // Highest zigzag index each component still needs at 1/8 scale. The
    // decoder gives subsampled components a larger inverse DCT (2x2 for
    // 4:2:0 chroma) so that it need not upsample them; a k x k IDCT reads the
    // k x k corner of the block.
    int lastNeeded[256];
    std::fill(std::begin(lastNeeded), std::end(lastNeeded), 63);
    bool sawFrame = false;
    keep(0, 2);
    qint64 pos = 2;
    while (pos + 1 < n && !b.failed) {
        if (b.At(pos) != 0xFF)
            return false;
        while (pos + 1 < n && b.At(pos + 1) == 0xFF)  // fill bytes
            ++pos;
        if (pos + 1 >= n)
            return false;
        const int m = b.At(pos + 1);
        if (m == 0xD9) {
            keep(pos, 2);
            return sawFrame && !b.failed;
        }
        if (pos + 4 > n)
            return false;
        const qint64 end = pos + 2 + ((b.At(pos + 2) << 8) | b.At(pos + 3));
        if (end > n || end < pos + 4)
            return false;
        if (m == 0xC2) {  // progressive frame: components and sampling factors
            if (pos + 10 > end)
                return false;
            const int count = b.At(pos + 9);
            if (pos + 10 + 3 * qint64(count) > end || count < 1)
                return false;
            int maxH = 1, maxV = 1;
            for (int c = 0; c < count; ++c) {
                const int sampling = b.At(pos + 11 + 3 * c);
                maxH = std::max(maxH, sampling >> 4);
                maxV = std::max(maxV, sampling & 15);
            }
            for (int c = 0; c < count; ++c) {
                const int sampling = b.At(pos + 11 + 3 * c);
                const int h = std::max(1, sampling >> 4);
                const int v = std::max(1, sampling & 15);
                int size = 1;
                while (size < 8 && maxH % (h * size * 2) == 0 && maxV % (v * size * 2) == 0)
                    size *= 2;
                static const int kLastZigzag[9] = {0, 0, 4, 0, 24, 0, 0, 0, 63};
                lastNeeded[b.At(pos + 10 + 3 * c)] = kLastZigzag[size];
            }
            sawFrame = true;
        }
        if (m != 0xDA) {
            keep(pos, end - pos);
            pos = end;
            continue;
        }
        // Start of scan: Ns, Ns pairs (component, tables), then Ss.
        const int ns = pos + 4 < n ? b.At(pos + 4) : 0;
        const qint64 ssAt = pos + 5 + 2 * qint64(ns);
        if (ssAt >= end || !sawFrame)
            return false;
        const int ss = b.At(ssAt);
        bool needed = false;
        for (int c = 0; c < ns; ++c)
            needed = needed || ss <= lastNeeded[b.At(pos + 5 + 2 * c)];
        // The entropy-coded data runs to the next marker other than a
        // stuffed zero or a restart marker.
        qint64 q = end;
        for (;;) {
            q = b.FindFF(q, n);
            if (q + 1 >= n)
                return false;
            const int next = b.At(q + 1);
            if (next != 0 && (next < 0xD0 || next > 0xD7))
                break;
            ++q;
        }
        if (needed)
            keep(pos, q - pos);
        pos = q;
    }
    return false;
}

}  // namespace

bool DcScanParts(const TPictureFile &file, std::vector<TByteRange> &parts)
{
    TFileBytes bytes(file);
    if (findDcScanParts(bytes, file.size(), parts) && !bytes.failed)
        return true;
    parts.clear();
    return false;
}

bool DropAcScans(const QByteArray &in, QByteArray &out)
{
    out.clear();
    TMemoryBytes bytes{reinterpret_cast<const uchar *>(in.constData())};
    std::vector<TByteRange> parts;
    if (!findDcScanParts(bytes, in.size(), parts))
        return false;
    for (const TByteRange &r : parts)
        out.append(in.constData() + r.offset, r.length);
    return true;
}

}  // namespace decode

// libjpeg takes its large buffers (the whole-picture coefficient arrays of
// progressive files, row buffers) through these two functions. Defining them
// here replaces the library's plain malloc/free with the decode budget's
// buffer cache, so that the next picture reuses memory that is already
// mapped instead of faulting in fresh zeroed pages. libjpeg clears whatever
// it needs cleared itself, so a reused buffer cannot change the result.
//
// The library also asks how much memory its whole-picture arrays may take,
// and for a backing store when they may not all stay in memory. A decode
// that uses the compact store gets room for the rows of blocks the library
// reads at once, no more (a window twice that size was no faster, and eight
// decodes side by side each held it), and the store; every other one gets
// the library's own answers: all it asks for,
// within max_memory_to_use when that is set, and an error where it would
// need a backing store.
extern "C" {
size_t jpeg_mem_available(j_common_ptr cinfo, size_t min_bytes_needed, size_t max_bytes_needed,
                          size_t already_allocated)
{
    if (cinfo == decode::t_compactFor)
        return std::min(max_bytes_needed, min_bytes_needed);
    const long cap = cinfo->mem->max_memory_to_use;
    if (cap > 0)
        return size_t(cap) > already_allocated ? size_t(cap) - already_allocated : 0;
    return max_bytes_needed;
}

void jpeg_open_backing_store(j_common_ptr cinfo, decode::TStoreInfo *info, long total_bytes_needed)
{
    if (cinfo != decode::t_compactFor || total_bytes_needed < 0
        || total_bytes_needed % long(sizeof(JBLOCK)) != 0)
        decode::storeFailed(cinfo, JERR_NO_BACKING_STORE);
    auto *c = static_cast<decode::TCompactCoefficients *>(std::calloc(1, sizeof(decode::TCompactCoefficients)));
    if (c) {
        c->current = decode::kNoChunk;
        c->blocks = size_t(total_bytes_needed) / sizeof(JBLOCK);
        c->groupCount = (c->blocks + decode::kGroupBlocks - 1) / decode::kGroupBlocks;
        c->groups = static_cast<decode::TPackedGroup *>(
            std::calloc(std::max<size_t>(1, c->groupCount), sizeof(decode::TPackedGroup)));
    }
    if (!c || !c->groups) {
        std::free(c);
        decode::storeFailed(cinfo, JERR_OUT_OF_MEMORY);
    }
    info->read = decode::compactRead;
    info->write = decode::compactWrite;
    info->close = decode::compactClose;
    info->state = c;
}

void *jpeg_get_large(j_common_ptr, size_t sizeofobject)
{
    return TDecodeBudget::Shared().GetBuffer(sizeofobject);
}

void jpeg_free_large(j_common_ptr, void *object, size_t sizeofobject)
{
    TDecodeBudget::Shared().PutBuffer(object, sizeofobject);
}
}
