// The sc_magick module: pictures read and pages written through Magick++
// (ImageMagick 6).
#include "platform/modules/magickapi.h"
#include <Magick++.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Initialises ImageMagick and caps its resource limits once per process; ping, decode and encode
// each call it first, and std::call_once keeps concurrent first calls from initialising twice.
void initMagickOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Our own ceilings; the system policy may already be stricter, and
        // ImageMagick never lets a program raise a policy limit.
        auto lower = [](MagickCore::ResourceType type, MagickCore::MagickSizeType limit) {
            // Only lowers a limit: a ceiling already below ours is kept as it is.
            if (MagickCore::GetMagickResourceLimit(type) > limit)
                MagickCore::SetMagickResourceLimit(type, limit);
        };
        // Memory 256 MiB, map 512 MiB, disk 1 GiB, area 128 Mi pixels, and at most 32768 pixels in
        // width and in height.
        lower(MagickCore::MemoryResource, MagickCore::MagickSizeType(256) << 20);
        lower(MagickCore::MapResource, MagickCore::MagickSizeType(512) << 20);
        lower(MagickCore::DiskResource, MagickCore::MagickSizeType(1) << 30);
        lower(MagickCore::AreaResource, MagickCore::MagickSizeType(128) << 20);
        lower(MagickCore::WidthResource, 32768);
        lower(MagickCore::HeightResource, 32768);
    });
}

// Reads the whole file into the blob, without a second copy.
bool prepare(const ScReader *file, int64_t maxFileBytes, const char *coder, Magick::Blob &blob,
             Magick::Image &img)
{
    // An empty file, or one larger than maxFileBytes, is refused before any memory is taken.
    if (file->size <= 0 || file->size > maxFileBytes)
        return false;
    char *data = new char[size_t(file->size)];
    int64_t got = 0;
    // readAt may return fewer bytes than asked, so the loop continues from the offset reached; a
    // zero or negative return stops it and keeps the bytes read so far.
    while (got < file->size) {
        const int64_t n = file->readAt(file->user, got, data + got, file->size - got);
        if (n <= 0)
            break;
        got += n;
    }
    // Only a file from which nothing at all could be read fails here; a short read goes on with
    // the bytes it got.
    if (got <= 0) {
        delete[] data;
        return false;
    }
    // With NewAllocator the blob takes ownership of the buffer and frees it with delete[], so no
    // delete follows on success.
    blob.updateNoCopy(data, size_t(got), Magick::Blob::NewAllocator);
    // Warnings are not raised as exceptions, and the coder is set by the caller rather than
    // detected from the bytes.
    img.quiet(true);
    img.magick(coder);
    // Only the first frame of a multi-frame file is read.
    img.subImage(0);
    img.subRange(1);
    return true;
}

// Colour spaces whose pixels are exported as they are; decode converts any other to sRGB before
// export.
bool isPlainColour(MagickCore::ColorspaceType cs)
{
    return cs == MagickCore::sRGBColorspace || cs == MagickCore::RGBColorspace || cs == MagickCore::GRAYColorspace
           || cs == MagickCore::Rec601LumaColorspace || cs == MagickCore::Rec709LumaColorspace
           || cs == MagickCore::TransparentColorspace || cs == MagickCore::UndefinedColorspace;
}

// Reads only the header to fill ScMagickInfo; on any failure the result is left zeroed and false
// is returned, and a zero width or height also counts as failure.
bool ping(const ScReader *file, int64_t maxFileBytes, const char *coder, double metafileDpi,
          ScMagickInfo *out)
{
    *out = ScMagickInfo{};
    initMagickOnce();
    try {
        Magick::Blob blob;
        Magick::Image img;
        if (!prepare(file, maxFileBytes, coder, blob, img))
            return false;
        // The metafile is measured at metafileDpi, the same density decode uses when it has no
        // size hint.
        if (std::strcmp(coder, "WMF") == 0)
            img.density(Magick::Geometry(size_t(metafileDpi), size_t(metafileDpi)));
        img.ping(blob);
        // Sizes beyond INT32_MAX are clamped to fit the int32 fields.
        out->width = int32_t(std::min<size_t>(img.columns(), INT32_MAX));
        out->height = int32_t(std::min<size_t>(img.rows(), INT32_MAX));
        const bool grey = img.colorSpace() == MagickCore::GRAYColorspace
                          || img.type() == MagickCore::BilevelType || img.type() == MagickCore::GrayscaleType
                          || img.type() == MagickCore::GrayscaleMatteType;
        const bool palette = img.classType() == MagickCore::PseudoClass;
        // The depth is clamped into 1..32 bits per sample.
        out->bitsPerSample = int32_t(std::clamp<size_t>(img.depth(), 1, 32));
        // Grey or palette pictures report one sample, others three; alpha adds one more except for
        // palette pictures, so truecolour with alpha gives 4 and a palette with alpha still gives
        // 1.
        out->samplesPerPixel = (grey || palette) ? 1 : 3;
        if (img.matte() && !palette)
            ++out->samplesPerPixel;
        return out->width > 0 && out->height > 0;
    } catch (const std::exception &) {
        *out = ScMagickInfo{};
        return false;
    }
}

// Fully decodes the first frame into rows from target->allocate as 8-bit RGB or RGBA; false on any
// failure, including a size over the working-memory budget.
bool decode(const ScReader *file, int64_t maxFileBytes, const char *coder, int32_t hintW, int32_t hintH,
            double metafileDpi, double maxMetafilePixels, int64_t maxWorkingBytes, const ScPixelTarget *target)
{
    initMagickOnce();
    try {
        Magick::Blob blob;
        Magick::Image img;
        if (!prepare(file, maxFileBytes, coder, blob, img))
            return false;
        if (std::strcmp(coder, "WMF") == 0) {
            // Render at the resolution that makes the picture cover the hinted size.
            double dpi = metafileDpi;
            // Without both hints the metafile renders at metafileDpi.
            if (hintW > 0 && hintH > 0) {
                // A separate image pings the metafile at metafileDpi from its own Blob handle to
                // learn its base size before the real read.
                Magick::Image probe;
                Magick::Blob again(blob);
                probe.quiet(true);
                probe.magick(coder);
                probe.density(Magick::Geometry(size_t(metafileDpi), size_t(metafileDpi)));
                probe.ping(again);
                const double w0 = double(probe.columns()), h0 = double(probe.rows());
                if (w0 > 0 && h0 > 0) {
                    // Scales so both hinted sides are covered, capped so the area stays within
                    // maxMetafilePixels: at 96 dpi an 800x600 probe with hint 1600x1000 gives
                    // max(2, 1.67) = 2, a cap of sqrt(4000000/480000) = 2.89 leaves it, and the
                    // density becomes 192.
                    double scale = std::max(hintW / w0, hintH / h0);
                    scale = std::min(scale, std::sqrt(maxMetafilePixels / (w0 * h0)));
                    // The density never drops below 1 dpi.
                    dpi = std::max(1.0, metafileDpi * scale);
                }
            }
            const size_t d = size_t(std::lround(dpi));
            img.density(Magick::Geometry(d, d));
        }
        img.read(blob);
        const int64_t w = int64_t(img.columns()), h = int64_t(img.rows());
        // The budget allows seven bytes per pixel: 4000x3000 needs 84,000,000 of maxWorkingBytes.
        // Sides past INT32_MAX are refused because allocate takes int32 sizes.
        if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX || w * h * 7 > maxWorkingBytes)
            return false;
        if (!isPlainColour(img.colorSpace()))
            img.colorSpace(MagickCore::sRGBColorspace);
        const bool alpha = img.matte();
        int64_t stride = 0;
        // allocate chooses the row stride; a null return means the target refused the size.
        uint8_t *rows = target->allocate(target->user, int32_t(w), int32_t(h), alpha, &stride);
        if (!rows)
            return false;
        const char *map = alpha ? "RGBA" : "RGB";
        const int64_t packed = w * (alpha ? 4 : 3);
        // Rows packed back to back are exported in one call; otherwise row by row at the stride.
        // RGB at width 3 packs 9 bytes, so a stride of 12 takes the loop.
        if (stride == packed) {
            img.write(0, 0, size_t(w), size_t(h), map, MagickCore::CharPixel, rows);
        } else {
            for (int64_t y = 0; y < h; ++y)
                img.write(0, ssize_t(y), size_t(w), 1, map, MagickCore::CharPixel, rows + y * stride);
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Encodes a BGRX buffer with the named coder at dpi and hands the bytes to the sink; each failure
// returns false with a message in error.
bool encode(const uint8_t *bgrx, int32_t width, int32_t height, const char *coder, int32_t dpi,
            const ScSink *sink, ScMessage *error)
{
    initMagickOnce();
    // The library asserts instead of failing on pictures beyond its policy
    // limits, so those are refused here with a message.
    const MagickCore::MagickSizeType maxW = MagickCore::GetMagickResourceLimit(MagickCore::WidthResource);
    const MagickCore::MagickSizeType maxH = MagickCore::GetMagickResourceLimit(MagickCore::HeightResource);
    // Sizes above the width or height resource limit are refused before any image is built.
    if (MagickCore::MagickSizeType(width) > maxW || MagickCore::MagickSizeType(height) > maxH) {
        char text[160];
        std::snprintf(text, sizeof text, "the %s encoder takes at most %llu x %llu pixels", coder,
                      static_cast<unsigned long long>(maxW), static_cast<unsigned long long>(maxH));
        ScSetMessage(error, text);
        return false;
    }
    try {
        // The map BGRP reads four bytes per pixel, the fourth skipped as padding, so bgrx must
        // hold width*height*4 bytes.
        Magick::Image image(size_t(width), size_t(height), "BGRP", Magick::CharPixel, bgrx);
        image.magick(coder);
        image.resolutionUnits(Magick::PixelsPerInchResolution);
        image.density(Magick::Geometry(size_t(dpi), size_t(dpi)));
        // Only PCX is forced to true colour; other coders choose their own image type.
        if (std::strcmp(coder, "PCX") == 0)
            image.type(Magick::TrueColorType);
        Magick::Blob blob;
        image.write(&blob);
        // An empty result is treated as a failure with its own message.
        if (blob.length() == 0) {
            char text[120];
            std::snprintf(text, sizeof text, "the %s encoder produced no data", coder);
            ScSetMessage(error, text);
            return false;
        }
        // The whole encoded file goes to the sink in one write.
        if (!sink->write(sink->user, blob.data(), blob.length())) {
            ScSetMessage(error, "the encoded page could not be kept");
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        ScSetMessage(error, e.what());
        return false;
    }
}

// Version and table size first, then the three entry points in this order.
const ScMagickApi kApi = {
    {kScMagickVersion, sizeof(ScMagickApi)}, ping, decode, encode,
};

}  // namespace

// Returns the address of the static table, valid for as long as the module stays loaded.
SC_MODULE_EXPORT const ScMagickApi *sc_magick_module(void)
{
    return &kApi;
}
