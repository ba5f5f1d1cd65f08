/*
 * Reads the descriptive metadata of one picture file into a TPhotoMeta and formats it for display:
 * date taken, camera, lens, aperture, shutter, ISO, focal length, title, description and keywords.
 * Several fields fall back from one source to another, among EXIF, XMP and IPTC, in a fixed order
 * per field and take the first non-empty value. Lookups go through one template that turns a
 * rejected key into not found, and numbers are printed in the C locale with trailing zeros
 * trimmed. Exiv2 is set up once per process, and any exception from it yields an empty result.
 * ExposureText joins the four exposure strings into one line.
 */
#include "platform/photometa.h"
#include "platform/fileinfo.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {

void InitialiseExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

// UTF-8 bytes to a QString with surrounding white space trimmed.
QString Text(const std::string &s)
{
    return QString::fromUtf8(s.c_str()).trimmed();
}

// A key string that the key type rejects makes its constructor throw; that is reported as the end
// iterator, the same as a key that is absent.
template <typename Data, typename Key>
const typename Data::const_iterator Find(const Data &data, const char *key)
{
    try {
        return data.findKey(Key(key));
    } catch (const std::exception &) {
        return data.end();
    }
}

QString ExifText(const Exiv2::ExifData &exif, const char *key)
{
    const auto it = Find<Exiv2::ExifData, Exiv2::ExifKey>(exif, key);
    return it == exif.end() || it->count() == 0 ? QString() : Text(it->toString());
}

// A rational value of the EXIF data; false when missing or not a number.
bool ExifNumber(const Exiv2::ExifData &exif, const char *key, double &value)
{
    // Only the first value is used. A zero denominator, a non-finite result or a value that is not
    // positive all give false, and value may already have been written when false comes back.
    const auto it = Find<Exiv2::ExifData, Exiv2::ExifKey>(exif, key);
    if (it == exif.end() || it->count() == 0)
        return false;
    const Exiv2::Rational r = it->toRational();
    if (r.second == 0)
        return false;
    value = double(r.first) / double(r.second);
    return std::isfinite(value) && value > 0;
}

QString XmpText(const Exiv2::XmpData &xmp, const char *key)
{
    const auto it = Find<Exiv2::XmpData, Exiv2::XmpKey>(xmp, key);
    if (it == xmp.end() || it->count() == 0)
        return QString();
    // A value of 'lang="x-default" Sunset' comes back as "Sunset"; text with no space after the
    // prefix is kept whole.
    QString s = Text(it->toString());
    // Language alternatives read as 'lang="x-default" text'.
    if (s.startsWith(QLatin1String("lang=")) && s.contains(QLatin1Char(' ')))
        s = s.mid(s.indexOf(QLatin1Char(' ')) + 1).trimmed();
    return s;
}

// Unlike the EXIF and XMP readers, an IPTC datum is read without checking its count.
QString IptcText(const Exiv2::IptcData &iptc, const char *key)
{
    const auto it = Find<Exiv2::IptcData, Exiv2::IptcKey>(iptc, key);
    return it == iptc.end() ? QString() : Text(it->toString());
}

// "2023:07:14 18:05:09" as the day-number date-time; 0 when unreadable.
TDateTime ExifDate(const QString &s)
{
    // Only the first 19 characters are parsed, so trailing fractions or zones are ignored; 0 marks
    // a missing date for the fallbacks in ReadPhotoMeta.
    const QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return dt.isValid() ? DateTimeToTDateTime(dt) : 0;
}

// Fixed-point in the C locale, so the decimal point is always '.', then trailing zeros and a bare
// point are cut: 2.80 gives "2.8" and 35.0 gives "35". The '.' check keeps "250" from losing its
// zero.
QString Number(double v, int decimals)
{
    QLocale c = QLocale::c();
    QString s = c.toString(v, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

}  // namespace

// Joins the non-empty parts in the order aperture, shutter, ISO, focal length, for example "f/2.8,
// 1/250 s, ISO 400, 35 mm"; with none it returns an empty string.
QString ExposureText(const TPhotoMeta &m)
{
    QStringList parts;
    for (const QString *p : {&m.aperture, &m.shutter, &m.iso, &m.focal})
        if (!p->isEmpty())
            parts << *p;
    return parts.join(QStringLiteral(", "));
}

TPhotoMeta ReadPhotoMeta(const QString &path)
{
    TPhotoMeta m;
    // An empty path, a directory or a missing file returns the empty result without opening Exiv2.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return m;
    InitialiseExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
        if (!image.get())
            return m;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        const Exiv2::XmpData &xmp = image->xmpData();
        const Exiv2::IptcData &iptc = image->iptcData();

        // Date order: EXIF original, then EXIF digitized, then the XMP original date read as ISO
        // 8601 from its first 19 characters.
        m.taken = ExifDate(ExifText(exif, "Exif.Photo.DateTimeOriginal"));
        if (m.taken == 0)
            m.taken = ExifDate(ExifText(exif, "Exif.Photo.DateTimeDigitized"));
        if (m.taken == 0) {
            const QDateTime dt = QDateTime::fromString(
                XmpText(xmp, "Xmp.exif.DateTimeOriginal").left(19), Qt::ISODate);
            if (dt.isValid())
                m.taken = DateTimeToTDateTime(dt);
        }

        const QString make = ExifText(exif, "Exif.Image.Make");
        const QString model = ExifText(exif, "Exif.Image.Model");
        // Many cameras repeat the make in the model ("NIKON CORPORATION",
        // "NIKON D750"): the model alone says it then.
        const QString makeWord = make.section(QLatin1Char(' '), 0, 0);
        // An empty first word cannot match, and an empty model leaves the make alone: "Alpha Ltd"
        // with "Alpha 7" gives "Alpha 7", while "Beta" with "Z9" gives "Beta Z9".
        if (make.isEmpty() || (!makeWord.isEmpty() && model.startsWith(makeWord, Qt::CaseInsensitive)))
            m.camera = model;
        else
            m.camera = model.isEmpty() ? make : make + QLatin1Char(' ') + model;
        m.lens = ExifText(exif, "Exif.Photo.LensModel");
        if (m.lens.isEmpty())
            m.lens = XmpText(xmp, "Xmp.aux.Lens");

        double v = 0;
        if (ExifNumber(exif, "Exif.Photo.FNumber", v))
            m.aperture = QStringLiteral("f/") + Number(v, 1);
        // Under one second the time is shown as a rounded reciprocal, 0.004 giving "1/250 s"; from
        // one second up it keeps one decimal, 2.5 giving "2.5 s".
        if (ExifNumber(exif, "Exif.Photo.ExposureTime", v)) {
            if (v < 1.0 && v > 0)
                m.shutter = QStringLiteral("1/%1 s").arg(Number(1.0 / v, 0));
            else
                m.shutter = Number(v, 1) + QStringLiteral(" s");
        }
        const QString iso = ExifText(exif, "Exif.Photo.ISOSpeedRatings");
        // Only the first of several space-separated ISO values is kept, and only when it reads as
        // a positive integer.
        if (!iso.isEmpty() && iso.section(QLatin1Char(' '), 0, 0).toInt() > 0)
            m.iso = QStringLiteral("ISO ") + iso.section(QLatin1Char(' '), 0, 0);
        if (ExifNumber(exif, "Exif.Photo.FocalLength", v))
            m.focal = Number(v, 1) + QStringLiteral(" mm");

        // Title and description prefer XMP, then IPTC, and the description finally falls back to
        // the EXIF image description.
        m.title = XmpText(xmp, "Xmp.dc.title");
        if (m.title.isEmpty())
            m.title = IptcText(iptc, "Iptc.Application2.ObjectName");
        m.description = XmpText(xmp, "Xmp.dc.description");
        if (m.description.isEmpty())
            m.description = IptcText(iptc, "Iptc.Application2.Caption");
        if (m.description.isEmpty()) {
            const QString d = ExifText(exif, "Exif.Image.ImageDescription");
            m.description = d;
        }
        QStringList words;
        // Each repeated IPTC Keywords datum adds one word; the XMP subject list is used only when
        // IPTC gave none, split on ", ".
        for (const auto &d : iptc)
            if (d.key() == "Iptc.Application2.Keywords")
                words << Text(d.toString());
        if (words.isEmpty()) {
            const QString x = XmpText(xmp, "Xmp.dc.subject");
            if (!x.isEmpty())
                words = x.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        }
        // Blank keywords are dropped before joining.
        words.removeAll(QString());
        m.keywords = words.join(QStringLiteral(", "));
    } catch (const std::exception &) {
        // Any Exiv2 exception discards everything read so far and returns an empty TPhotoMeta,
        // unlike a missing tag, which only leaves its own field empty.
        return TPhotoMeta();
    }
    return m;
}
