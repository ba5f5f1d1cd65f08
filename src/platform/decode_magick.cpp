/*
 * Reads pictures through the ImageMagick module, which pulls bytes from the open file through a
 * reader and writes pixels into a QImage it asks for through a callback. Both functions get the
 * module on first use and give an empty result when it cannot be loaded. Ping gives size and
 * sample facts without pixels; decode fills the rows and then flattens them to opaque RGB888 on
 * the paper colour.
 */
#include "platform/decode_magick.h"
#include "platform/decode_modules.h"
#include "platform/modules/magickapi.h"

namespace decode {
namespace {

constexpr double kMetafileDpi = 96.0;
// A metafile is never rendered larger than this many pixels.
constexpr double kMaxMetafilePixels = 64.0 * 1024 * 1024;

// The module calls this with the picture's size once it knows it: the QImage behind `user` is
// replaced by one of that size, and its pixel memory and row stride go back for the module to
// fill. Null when the allocation fails.
uint8_t *allocateRows(void *user, int32_t width, int32_t height, bool alpha, int64_t *stride)
{
    auto *img = static_cast<QImage *>(user);
    *img = QImage(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (img->isNull())
        return nullptr;
    *stride = img->bytesPerLine();
    return img->bits();
}

}  // namespace

TMagickHeader PingWithMagick(const TPictureFile &file, const char *coder)
{
    TMagickHeader h;
    const ScMagickApi *api = MagickModule().Get<ScMagickApi>();
    const ScReader reader = ReaderOf(file);
    ScMagickInfo info{};
    // On any failure `h.ok` stays false with all sizes zero.
    if (!api || !api->ping(&reader, kMaxInMemoryFileBytes, coder, kMetafileDpi, &info))
        return h;
    h.width = info.width;
    h.height = info.height;
    h.bitsPerSample = info.bitsPerSample;
    h.samplesPerPixel = info.samplesPerPixel;
    h.ok = true;
    return h;
}

QImage DecodeWithMagick(const TPictureFile &file, const char *coder, int hintW, int hintH, TColor paper,
                        QString *error)
{
    const ScMagickApi *api = MagickModule().Get<ScMagickApi>(error);
    if (!api)
        return QImage();
    const ScReader reader = ReaderOf(file);
    QImage buf;
    // `buf` is filled through this target, so it has to live until the decode call returns.
    const ScPixelTarget target{&buf, allocateRows};
    if (!api->decode(&reader, kMaxInMemoryFileBytes, coder, hintW, hintH, kMetafileDpi, kMaxMetafilePixels,
                     kMaxWorkingBytes, &target))
        return QImage();
    // The module may give RGBA rows, and they are flattened onto `paper` here.
    return ToOpaqueRgb888(buf, paper);
}

}  // namespace decode
