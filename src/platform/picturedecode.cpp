// Provisional decoder over QImageReader; the full decoder replaces it.
#include "platform/picturedecode.h"
#include <QFileInfo>
#include <QImageReader>
#include <atomic>

static std::atomic<quint64> decodeCount{0};

quint64 PictureDecodeCount()
{
    return decodeCount.load();
}

TPictureParams ReadPictureParams(const QString &path)
{
    TPictureParams p;
    if (!QFileInfo(path).isFile())
        return p;
    QImageReader r(path);
    const QSize s = r.size();
    if (!s.isValid())
        return p;
    p.ok = true;
    p.width = s.width();
    p.height = s.height();
    p.bitsPerSample = 8;
    p.samplesPerPixel = 3;
    return p;
}

TDecodedPicture LoadPictureBitmap(const QString &path, int, int, TColor)
{
    ++decodeCount;
    TDecodedPicture d;
    if (!QFileInfo(path).isFile())
        return d;
    QImageReader r(path);
    r.setAutoTransform(true);
    d.bitmap = r.read().convertToFormat(QImage::Format_RGB888);
    return d;
}
