/*
 * Reads PNG files with libpng one row at a time, adding each pixel into per-column sums and
 * writing the rounded means once the last row of a block has arrived, so only one source row and
 * one output row of sums are held besides the result. libpng reports errors through failRead,
 * which jumps back to the setjmp in readReduced or readColourChunks; they return false, and the
 * caller destroys the read struct either way. After a successful reduced read, colour management,
 * when on, reads the colour chunks in a second pass from offset zero.
 */
#include "platform/decode_png.h"
#include "platform/colour.h"
#include <png.h>
#include <csetjmp>
#include <vector>

namespace decode {

namespace {

struct TReadState {
    const TPictureFile *file = nullptr;
    qint64 offset = 0;
};

// A short read raises a libpng error, so a truncated file fails instead of giving partial rows.
void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *state = static_cast<TReadState *>(png_get_io_ptr(png));
    const qint64 got = state->file->readAt(state->offset, data, qint64(length));
    if (got != qint64(length))
        png_error(png, "unexpected end of file");
    state->offset += got;
}

// Never returns: it jumps back to the setjmp of whichever read is running.
[[noreturn]] void failRead(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Everything the read touches after setjmp lives here, outside the frame
// that longjmp returns to.
struct TReduceState {
    std::vector<png_byte> row;
    // Three channel totals for each output column of the current block row.
    std::vector<quint32> sums;
    QImage out;
};

bool readReduced(png_structp png, png_infop info, int factor, TColor paper, TReduceState &s)
{
    // Nonzero when failRead jumps back here.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const int w = int(png_get_image_width(png, info));
    const int h = int(png_get_image_height(png, info));
    // Interlaced files are refused because their rows arrive in passes, not in order.
    if (w <= 0 || h <= 0 || qint64(w) * h > kMaxSourcePixels
        || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
        return false;
    png_set_expand(png);  // palette to RGB, small greys to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    // After the expansion and the stripping to eight bits, only 8-bit RGB or RGBA can remain;
    // anything else is refused.
    if ((channels != 3 && channels != 4) || png_get_bit_depth(png, info) != 8)
        return false;

    const int ow = ReducedSide(w, factor), oh = ReducedSide(h, factor);
    s.out = NewRgb888(ow, oh);
    if (s.out.isNull())
        return false;
    s.row.resize(png_get_rowbytes(png, info));
    s.sums.assign(size_t(ow) * 3, 0u);
    // The lowest byte of `paper` is taken as red, the next as green and the next as blue.
    const int paperRgb[3] = {int(paper & 0xFF), int((paper >> 8) & 0xFF), int((paper >> 16) & 0xFF)};
    for (int y = 0; y < h; ++y) {
        png_read_row(png, s.row.data(), nullptr);
        const png_byte *px = s.row.data();
        for (int x = 0; x < w; ++x, px += channels) {
            // With factor 4, columns 0 to 3 add into output column 0, columns 4 to 7 into column
            // 1.
            quint32 *sum = &s.sums[size_t(x / factor) * 3];
            if (channels == 4) {
                for (int c = 0; c < 3; ++c)
                    sum[c] += BlendChannel(px[c], px[3], paperRgb[c]);
            } else {
                sum[0] += px[0];
                sum[1] += px[1];
                sum[2] += px[2];
            }
        }
        // A block ends after every `factor` rows, or at the last row when the bottom block is
        // short.
        const bool lastOfBlock = (y + 1) % factor == 0 || y + 1 == h;
        if (!lastOfBlock)
            continue;
        const int oy = y / factor;
        // Source rows in this block: with h 10 and factor 4, the last block ends at y 9, oy is 2
        // and rows is 2.
        const int rows = y - oy * factor + 1;
        uchar *dst = s.out.scanLine(oy);
        for (int ox = 0; ox < ow; ++ox) {
            // Pixels in this block: with w 10 and factor 4, column 2 takes min(10, 12) minus 8,
            // which is 2 columns. Adding n/2 before dividing rounds to nearest.
            const quint32 n = quint32(rows * (std::min(w, (ox + 1) * factor) - ox * factor));
            for (int c = 0; c < 3; ++c)
                dst[3 * ox + c] = uchar((s.sums[size_t(ox) * 3 + c] + n / 2) / n);
        }
        // The sums start again at zero for the next block row.
        std::fill(s.sums.begin(), s.sums.end(), 0u);
    }
    return true;
}

}  // namespace

// Terms, in order: three bytes for each output pixel, four for each pixel of one source row, and
// twelve (three 32-bit sums) for each output column.
qint64 ReducedPngBytes(int width, int height, int factor)
{
    // The result, one decoded row with alpha and the column sums.
    return qint64(ReducedSide(width, factor)) * ReducedSide(height, factor) * 3 + qint64(width) * 4
           + qint64(ReducedSide(width, factor)) * 12;
}

QImage DecodePngReduced(const TPictureFile &file, int factor, TColor paper)
{
    // A factor below one would divide by zero when columns are mapped to blocks.
    if (factor < 1 || !file.isOpen())
        return QImage();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failRead, ignoreWarning);
    if (!png)
        return QImage();
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return QImage();
    }
    // The read keeps its own offset from zero and never moves the file's position.
    TReadState io{&file, 0};
    png_set_read_fn(png, &io, readBytes);
    TReduceState state;
    const bool ok = readReduced(png, info, factor, paper, state);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        return QImage();
    if (colour::Enabled()) {
        const QByteArray icc = PngColourProfile(file);
        if (const colour::TTransform t = colour::TransformToSrgb(icc, colour::TSamples::Rgb))
            colour::ApplyToImage(*t, state.out);
    }
    return std::move(state.out);
}

namespace {

struct TColourChunks {
    QByteArray icc;
    bool srgb = false;
    bool chromaticities = false;
    double white[2] = {};
    double primaries[6] = {};
    double gamma = 0;
};

// iCCP wins over sRGB, and sRGB over chromaticities; chromaticities count only with a gAMA chunk
// as well.
bool readColourChunks(png_structp png, png_infop info, TColourChunks &c)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);  // the colour chunks come before the picture data
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    int intent = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &length) && profile && length > 0) {
        c.icc = QByteArray(reinterpret_cast<const char *>(profile), qsizetype(length));
    } else if (png_get_sRGB(png, info, &intent)) {
        c.srgb = true;
    } else if (png_get_cHRM(png, info, &c.white[0], &c.white[1], &c.primaries[0], &c.primaries[1],
                            &c.primaries[2], &c.primaries[3], &c.primaries[4], &c.primaries[5])
               && png_get_gAMA(png, info, &c.gamma)) {
        c.chromaticities = true;
    }
    return true;
}

}  // namespace

QByteArray PngColourProfile(const TPictureFile &file)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failRead, ignoreWarning);
    if (!png)
        return QByteArray();
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return QByteArray();
    }
    TReadState io{&file, 0};
    png_set_read_fn(png, &io, readBytes);
    // A damaged iCCP is skipped with a warning, never an error.
    png_set_benign_errors(png, 1);
    TColourChunks c;
    const bool ok = readColourChunks(png, info, c);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok || c.srgb)
        return QByteArray();
    if (c.chromaticities)
        return colour::ProfileFromChromaticities(c.white, c.primaries, c.gamma);
    return c.icc;
}

}  // namespace decode
