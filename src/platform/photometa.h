#pragma once
// What a photo says about itself in its EXIF, XMP and IPTC data: when it
// was taken, with which camera and lens, the exposure, and the title,
// description and keywords given to it. Captions show them through the
// cell tags; a photo without such data gives empty texts.
#include "base/basetypes.h"
#include <QString>

struct TPhotoMeta {
    TDateTime taken = 0;  // 0: not recorded
    QString camera;       // make and model, the make not repeated
    QString lens;
    QString aperture;     // "f/2.8"
    QString shutter;      // "1/250 s", "2 s"
    QString iso;          // "ISO 200"
    QString focal;        // "50 mm"
    QString title;
    QString description;
    QString keywords;     // joined by ", "
};

// Reads the data of a picture file; damaged or missing data gives empty
// fields, never an error.
TPhotoMeta ReadPhotoMeta(const QString &path);

// The exposure in one line: aperture, shutter, ISO and focal length, those
// known, joined by ", ".
QString ExposureText(const TPhotoMeta &m);
