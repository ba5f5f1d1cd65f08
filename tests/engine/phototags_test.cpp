// Caption tags of the photo's own data, read from EXIF, XMP and IPTC that a
// metadata library wrote into JPEG files, as cameras and photo managers do.
#include "common/testutil.h"
#include "engine/picturelist.h"
#include "engine/tags.h"
#include "platform/photometa.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

// A JPEG with what a camera records, and a title, description and keywords
// as a photo manager adds them.
QString WriteCameraPhoto(const QString &dir)
{
    const QString path = testutil::writeSolidPicture(dir, QStringLiteral("camera.jpg"), 64, 48,
                                                     Qt::darkCyan, "jpg");
    auto image = Exiv2::ImageFactory::open(std::string(QFile::encodeName(path).constData()));
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "NIKON CORPORATION";
    exif["Exif.Image.Model"] = "NIKON D750";
    exif["Exif.Photo.DateTimeOriginal"] = "2023:07:14 18:05:09";
    exif["Exif.Photo.FNumber"] = Exiv2::Rational(28, 10);
    exif["Exif.Photo.ExposureTime"] = Exiv2::Rational(1, 250);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
    exif["Exif.Photo.FocalLength"] = Exiv2::Rational(500, 10);
    exif["Exif.Photo.LensModel"] = "50.0 mm f/1.8";
    image->setExifData(exif);
    Exiv2::XmpData xmp;
    xmp["Xmp.dc.title"] = "lang=\"x-default\" Harbour at dusk";
    xmp["Xmp.dc.description"] = "lang=\"x-default\" Boats coming home";
    image->setXmpData(xmp);
    Exiv2::IptcData iptc;
    iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), new Exiv2::StringValue("harbour"));
    iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), new Exiv2::StringValue("evening"));
    image->setIptcData(iptc);
    image->writeMetadata();
    return path;
}

TEST(PhotoTags, CaptionsShowThePhotosOwnData)
{
    QTemporaryDir tmp;
    TPictureRecList list;
    const PPictureRec camera = list.Add(WriteCameraPhoto(tmp.path()));
    const PPictureRec plain = list.Add(testutil::writeSolidPicture(
        tmp.path(), QStringLiteral("plain.jpg"), 64, 48, Qt::gray, "jpg"));
    // A file cut off inside its data: read as a photo that says nothing.
    QFile full(camera->filename);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    QFile cut(tmp.filePath(QStringLiteral("cut.jpg")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(full.read(300));
    cut.close();
    const PPictureRec damaged = list.Add(cut.fileName());

    const QLocale c = QLocale::c();
    struct Case {
        const char *tag;
        QString camera;  // the camera photo's text; the other two give none
    };
    const Case cases[] = {
        {"\\K", c.toString(QDate(2023, 7, 14), QLocale::LongFormat)},
        {"\\k", c.toString(QDate(2023, 7, 14), QLocale::ShortFormat)},
        {"\\m", c.toString(QTime(18, 5, 9), QLocale::ShortFormat)},
        {"\\C", QStringLiteral("NIKON D750")},
        {"\\L", QStringLiteral("50.0 mm f/1.8")},
        {"\\E", QStringLiteral("f/2.8, 1/250 s, ISO 400, 50 mm")},
        {"\\a", QStringLiteral("f/2.8")},
        {"\\s", QStringLiteral("1/250 s")},
        {"\\i", QStringLiteral("ISO 400")},
        {"\\z", QStringLiteral("50 mm")},
        {"\\T", QStringLiteral("Harbour at dusk")},
        {"\\B", QStringLiteral("Boats coming home")},
        {"\\W", QStringLiteral("harbour, evening")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.tag);
        const QString tag = QString::fromLatin1(k.tag);
        EXPECT_EQ(ExpandCellTags(*camera, tag, list, c), k.camera);
        EXPECT_EQ(ExpandCellTags(*plain, tag, list, c), QString());
        EXPECT_EQ(ExpandCellTags(*damaged, tag, list, c), QString());
    }
    // The file's own dates stay what they are: a photo without a date taken
    // shows none, not the date it was copied.
    EXPECT_FALSE(ExpandCellTags(*plain, QStringLiteral("\\d"), list, c).isEmpty());
}

}  // namespace
