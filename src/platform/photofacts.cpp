/*
 * Gathers the facts shown for one picture file into a TPhotoFacts: QImageReader reads the pixel
 * size from the header, then Exiv2 opens the same file and its EXIF tags fill the camera, lens,
 * exposure, flash, date and GPS fields. The helpers look a tag up by key and give empty text or no
 * value when it is missing, has no values or is damaged. Exiv2 is set up once per process before
 * the first read. An exception from Exiv2 ends reading but keeps what was already filled, and a
 * file without EXIF keeps only its size.
 */
#include "platform/photofacts.h"
#include <QFile>
#include <QImageReader>
#include <exiv2/exiv2.hpp>
#include <cmath>
#include <mutex>

namespace {

void initialiseExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

// A tag with no values counts as missing, so callers never read a datum of count 0.
const Exiv2::Exifdatum *find(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() || it->count() == 0 ? nullptr : &*it;
}

// The tag's raw value as trimmed text; empty when missing.
QString text(const Exiv2::ExifData &exif, const char *key)
{
    const Exiv2::Exifdatum *d = find(exif, key);
    return d ? QString::fromStdString(d->toString()).trimmed() : QString();
}

// Exiv2's reading of a tag for people ("1/250 s", "F2.8", "35.0 mm").
QString shown(const Exiv2::ExifData &exif, const char *key)
{
    const Exiv2::Exifdatum *d = find(exif, key);
    return d ? QString::fromStdString(d->print(&exif)).trimmed() : QString();
}

// Degrees from the three rationals of a GPS coordinate, signed by its
// reference; nothing for damaged values.
std::optional<double> coordinate(const Exiv2::ExifData &exif, const char *key, const char *refKey, char negative)
{
    // Needs exactly three rationals with no zero denominator: 51/1, 30/1, 36/1 gives 51 + 30/60 +
    // 36/3600 = 51.51, and a reference starting with the negative letter, 'S' or 'W', makes it
    // -51.51.
    const Exiv2::Exifdatum *d = find(exif, key);
    if (!d || d->count() != 3)
        return std::nullopt;
    double parts[3];
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational r = d->toRational(i);
        if (r.second == 0)
            return std::nullopt;
        parts[i] = double(r.first) / r.second;
    }
    double deg = parts[0] + parts[1] / 60 + parts[2] / 3600;
    // Values outside 0..180, NaN included, are dropped; the caller narrows latitude to 90.
    if (!(deg >= 0 && deg <= 180))
        return std::nullopt;
    const QString ref = text(exif, refKey);
    if (!ref.isEmpty() && ref.front().toLatin1() == negative)
        deg = -deg;
    return deg;
}

}  // namespace

TPhotoFacts ReadPhotoFacts(const QString &path)
{
    TPhotoFacts f;
    QImageReader reader(path);
    // The size comes from the header through Qt; Exiv2's size is used only when Qt could not read
    // one.
    f.pixels = reader.size();
    initialiseExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        if (!image.get())
            return f;
        image->readMetadata();
        if (!f.pixels.isValid() && image->pixelWidth() > 0 && image->pixelHeight() > 0)
            f.pixels = QSize(image->pixelWidth(), image->pixelHeight());
        const Exiv2::ExifData &exif = image->exifData();
        // Without EXIF only the pixel size is filled.
        if (exif.empty())
            return f;
        // An empty make gives the model alone; "Alpha Ltd" with "Alpha 7" gives "Alpha 7", while
        // "Beta" with "Z9" gives "Beta Z9".
        const QString make = text(exif, "Exif.Image.Make");
        const QString model = text(exif, "Exif.Image.Model");
        // Most models begin with the maker's name already.
        f.camera = model.startsWith(make.section(QLatin1Char(' '), 0, 0), Qt::CaseInsensitive) || make.isEmpty()
                       ? model
                       : make + QLatin1Char(' ') + model;
        f.lens = text(exif, "Exif.Photo.LensModel");
        // Exposure, aperture, focal length and flash use Exiv2's printed form; lens and ISO keep
        // the raw value.
        f.exposure = shown(exif, "Exif.Photo.ExposureTime");
        f.aperture = shown(exif, "Exif.Photo.FNumber");
        f.iso = text(exif, "Exif.Photo.ISOSpeedRatings");
        f.focalLength = shown(exif, "Exif.Photo.FocalLength");
        f.flash = shown(exif, "Exif.Photo.Flash");
        QString taken = text(exif, "Exif.Photo.DateTimeOriginal");
        if (taken.isEmpty())
            taken = text(exif, "Exif.Image.DateTime");
        // The colon-separated EXIF date layout; unreadable or empty text leaves an invalid
        // QDateTime.
        f.taken = QDateTime::fromString(taken, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        f.latitude = coordinate(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S');
        f.longitude = coordinate(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W');
        // Latitude and longitude are kept only as a pair, and a latitude beyond ±90 drops both.
        if (!f.latitude || !f.longitude || std::abs(*f.latitude) > 90)
            f.latitude = f.longitude = std::nullopt;
        if (const Exiv2::Exifdatum *alt = find(exif, "Exif.GPSInfo.GPSAltitude")) {
            const Exiv2::Rational r = alt->toRational(0);
            if (r.second != 0) {
                // Reference "1" means below sea level: 1234/10 with reference 1 gives -123.4.
                const bool below = text(exif, "Exif.GPSInfo.GPSAltitudeRef") == QLatin1String("1");
                f.altitude = (below ? -1.0 : 1.0) * r.first / r.second;
            }
        }
    } catch (const std::exception &) {
        // What was read so far stands.
    }
    return f;
}
