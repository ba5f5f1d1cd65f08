#pragma once
// The small preview picture cameras store in a photo's EXIF data.
#include <QImage>
#include <QString>

// The embedded thumbnail of a JPEG or TIFF photo, turned upright by the
// photo's own orientation; null when the file holds none, it is damaged or
// the file is not a regular file.
QImage EmbeddedExifThumbnail(const QString &path);
