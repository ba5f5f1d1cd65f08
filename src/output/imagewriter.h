#pragma once
// Encoding rendered pages into picture files of the formats the image export
// offers.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class TImageFileFormat {
    Jpeg, Gif, Tiff, Pcx, Png, Bmp, Tga, Pxm, Ppm, Pgm, Pbm, Jp2, J2k, Dcx,
};

struct TImageFormatInfo {
    TImageFileFormat format;
    QString description;   // as the save dialog lists it
    QStringList extensions;  // lower case with the dot; the first is the default
    bool multiPage;        // all pages go into one file
    bool storesResolution; // the file records the resolution
};

// Every format the image export writes, in the order of the save dialog.
const std::vector<TImageFormatInfo> &ImageOutputFormats();
// The format for the extension of `path` (any letter case); none when the
// extension is not one of ImageOutputFormats.
std::optional<TImageFileFormat> ImageFormatForPath(const QString &path);
const TImageFormatInfo &ImageFormatInfo(TImageFileFormat format);

// The options of the formats that have some, as the user chose them.
struct TImageEncodeOptions {
    int jpegQuality = 90;  // 1..100
    int pngLevel = 3;      // zlib level 0 (none) .. 9 (smallest)
    bool tiffLzw = true;   // LZW, or no compression
    bool operator==(const TImageEncodeOptions &) const = default;
};

// Encodes one page. `dpi` is stored in the file where the format has room
// for it. Returns false with a message on failure.
bool EncodeImage(const QImage &page, TImageFileFormat format, int dpi, QByteArray &out,
                 QString &error, const TImageEncodeOptions &options = {});

// PNG of an RGB32, RGB888 or Grayscale8 page, its rows cut into `strips`
// that are filtered and compressed on several cores (8-bit RGB or grey,
// the resolution in a pHYs chunk). EncodeImage uses it for PNG pages.
bool EncodePngStrips(const QImage &page, int dpi, int strips, QByteArray &out, QString &error,
                     int level = 3);

// A multi-page PCX (DCX) file made from single PCX files, at most 1023 pages.
bool BuildDcx(const QList<QByteArray> &pcxPages, QByteArray &out, QString &error);
