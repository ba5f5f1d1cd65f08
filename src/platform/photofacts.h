#pragma once
// What a photographer wants to know about a picture file: its pixels, when
// it was taken, with what, how it was exposed and where. Read from the
// file's EXIF data; damaged or missing data leaves the fields empty.
#include <QDateTime>
#include <QSize>
#include <QString>
#include <optional>

struct TPhotoFacts {
    QSize pixels;        // invalid when the header could not be read
    QDateTime taken;     // the camera's own clock, as it wrote it
    QString camera;      // make and model
    QString lens;
    QString exposure;    // "1/250 s"
    QString aperture;    // "F2.8"
    QString iso;         // "400"
    QString focalLength; // "35.0 mm"
    QString flash;
    std::optional<double> latitude, longitude;  // degrees, north and east positive
    std::optional<double> altitude;             // metres above sea level
};

// Reads the facts of `path`. Blocks on the file: call it off the
// user-interface thread.
TPhotoFacts ReadPhotoFacts(const QString &path);
