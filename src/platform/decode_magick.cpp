#include "platform/decode_magick.h"
#include <Magick++.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace decode {
namespace {

constexpr double kMetafileDpi = 96.0;
// A metafile is never rendered larger than this many pixels.
constexpr double kMaxMetafilePixels = 64.0 * 1024 * 1024;

void initMagickOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Our own ceilings; the system policy may already be stricter, and
        // ImageMagick never lets a program raise a policy limit.
        auto lower = [](MagickCore::ResourceType type, MagickCore::MagickSizeType limit) {
            if (MagickCore::GetMagickResourceLimit(type) > limit)
                MagickCore::SetMagickResourceLimit(type, limit);
        };
        lower(MagickCore::MemoryResource, MagickCore::MagickSizeType(256) << 20);
        lower(MagickCore::MapResource, MagickCore::MagickSizeType(512) << 20);
        lower(MagickCore::DiskResource, MagickCore::MagickSizeType(1) << 30);
        lower(MagickCore::AreaResource, MagickCore::MagickSizeType(128) << 20);
        lower(MagickCore::WidthResource, 32768);
        lower(MagickCore::HeightResource, 32768);
    });
}

bool prepare(const TPictureFile &file, const char *coder, Magick::Blob &blob, Magick::Image &img)
{
    QByteArray data;
    if (!file.readAll(data, kMaxInMemoryFileBytes))
        return false;
    blob.update(data.constData(), size_t(data.size()));
    img.quiet(true);
    img.magick(coder);
    img.subImage(0);
    img.subRange(1);
    return true;
}

bool isPlainColour(MagickCore::ColorspaceType cs)
{
    return cs == MagickCore::sRGBColorspace || cs == MagickCore::RGBColorspace || cs == MagickCore::GRAYColorspace
           || cs == MagickCore::Rec601LumaColorspace || cs == MagickCore::Rec709LumaColorspace
           || cs == MagickCore::TransparentColorspace || cs == MagickCore::UndefinedColorspace;
}

}  // namespace

TMagickHeader PingWithMagick(const TPictureFile &file, const char *coder)
{
    TMagickHeader h;
    initMagickOnce();
    try {
        Magick::Blob blob;
        Magick::Image img;
        if (!prepare(file, coder, blob, img))
            return h;
        if (std::strcmp(coder, "WMF") == 0)
            img.density(Magick::Geometry(size_t(kMetafileDpi), size_t(kMetafileDpi)));
        img.ping(blob);
        h.width = int(img.columns());
        h.height = int(img.rows());
        const bool grey = img.colorSpace() == MagickCore::GRAYColorspace
                          || img.type() == MagickCore::BilevelType || img.type() == MagickCore::GrayscaleType
                          || img.type() == MagickCore::GrayscaleMatteType;
        const bool palette = img.classType() == MagickCore::PseudoClass;
        h.bitsPerSample = int(std::clamp<size_t>(img.depth(), 1, 32));
        h.samplesPerPixel = (grey || palette) ? 1 : 3;
        if (img.matte() && !palette)
            ++h.samplesPerPixel;
        h.ok = h.width > 0 && h.height > 0;
    } catch (const std::exception &) {
        h = TMagickHeader();
    }
    return h;
}

QImage DecodeWithMagick(const TPictureFile &file, const char *coder, int hintW, int hintH, TColor paper)
{
    initMagickOnce();
    try {
        Magick::Blob blob;
        Magick::Image img;
        if (!prepare(file, coder, blob, img))
            return QImage();
        if (std::strcmp(coder, "WMF") == 0) {
            // Render at the resolution that makes the picture cover the hinted size.
            double dpi = kMetafileDpi;
            if (hintW > 0 && hintH > 0) {
                Magick::Image probe;
                Magick::Blob again(blob);
                probe.quiet(true);
                probe.magick(coder);
                probe.density(Magick::Geometry(size_t(kMetafileDpi), size_t(kMetafileDpi)));
                probe.ping(again);
                const double w0 = double(probe.columns()), h0 = double(probe.rows());
                if (w0 > 0 && h0 > 0) {
                    double scale = std::max(hintW / w0, hintH / h0);
                    scale = std::min(scale, std::sqrt(kMaxMetafilePixels / (w0 * h0)));
                    dpi = std::max(1.0, kMetafileDpi * scale);
                }
            }
            const size_t d = size_t(std::lround(dpi));
            img.density(Magick::Geometry(d, d));
        }
        img.read(blob);
        const qint64 w = qint64(img.columns()), h = qint64(img.rows());
        if (w <= 0 || h <= 0 || w * h * 7 > kMaxWorkingBytes)
            return QImage();
        if (!isPlainColour(img.colorSpace()))
            img.colorSpace(MagickCore::sRGBColorspace);
        const bool alpha = img.matte();
        QImage buf(int(w), int(h), alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        if (buf.isNull())
            return QImage();
        const char *map = alpha ? "RGBA" : "RGB";
        const qint64 packed = w * (alpha ? 4 : 3);
        if (buf.bytesPerLine() == packed) {
            img.write(0, 0, size_t(w), size_t(h), map, MagickCore::CharPixel, buf.bits());
        } else {
            for (int y = 0; y < int(h); ++y)
                img.write(0, y, size_t(w), 1, map, MagickCore::CharPixel, buf.scanLine(y));
        }
        return ToOpaqueRgb888(buf, paper);
    } catch (const std::exception &) {
        return QImage();
    }
}

}  // namespace decode
