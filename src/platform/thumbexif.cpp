/*
 * Reads the EXIF preview of a JPEG or TIFF file with Exiv2 and turns it upright by the file's
 * orientation tag. Files with another extension, or that are not regular files, are refused before
 * Exiv2 is used, and any exception Exiv2 throws gives a null image.
 */
#include "platform/thumbexif.h"
#include "platform/decode_common.h"
#include <QFile>
#include <QFileInfo>
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {

// Embedded previews are small; anything claiming more is not one.
constexpr long kMaxEmbeddedBytes = 1 << 20;

void initialiseExiv2()
{
    static std::once_flag once;
    // call_once makes the Exiv2 setup run once even when several workers reach it together.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

bool mayHoldExif(const QString &path)
{
    const QString ext = decode::LowerExtension(path);
    static const char *const exts[] = {".jpg", ".jpeg", ".jif", ".jpe", ".tif", ".tiff"};
    for (const char *e : exts)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

}  // namespace

QImage EmbeddedExifThumbnail(const QString &path)
{
    if (!mayHoldExif(path) || !QFileInfo(path).isFile())
        return QImage();
    initialiseExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        if (!image.get())
            return QImage();
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        if (exif.empty())
            return QImage();
        Exiv2::ExifThumbC thumb(exif);
        const Exiv2::DataBuf buf = thumb.copy();
        // Previews of no bytes or over 1 MiB are refused before decoding.
        if (buf.size_ <= 0 || buf.size_ > kMaxEmbeddedBytes)
            return QImage();
        QImage img;
        if (!img.loadFromData(buf.pData_, int(buf.size_)))
            return QImage();
        // 1 is the EXIF value for an upright picture, used when the tag is absent or empty.
        int orientation = 1;
        const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (it != exif.end() && it->count() > 0)
            orientation = int(it->toLong());
        // Converted to RGB888 before turning, so any alpha is dropped.
        return decode::ApplyOrientation(img.convertToFormat(QImage::Format_RGB888), orientation);
    } catch (const std::exception &) {
        return QImage();
    }
}
