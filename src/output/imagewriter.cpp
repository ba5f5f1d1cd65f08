#include "output/imagewriter.h"
#include <Magick++.h>
#include <openjpeg.h>
#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QThread>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

const std::vector<TImageFormatInfo> kFormats = {
    {TImageFileFormat::Jpeg, QStringLiteral("JPEG Bitmap (JPG)"), {".jpg", ".jpeg", ".jpe"}, false, true},
    {TImageFileFormat::Gif, QStringLiteral("CompuServe Bitmap (GIF)"), {".gif"}, false, false},
    {TImageFileFormat::Tiff, QStringLiteral("TIFF Bitmap (TIF)"), {".tif", ".tiff"}, false, true},
    {TImageFileFormat::Pcx, QStringLiteral("PaintBrush (PCX)"), {".pcx"}, false, true},
    {TImageFileFormat::Png, QStringLiteral("Portable Network Graphics (PNG)"), {".png"}, false, true},
    {TImageFileFormat::Bmp, QStringLiteral("Windows Bitmap (BMP)"), {".bmp"}, false, true},
    {TImageFileFormat::Tga, QStringLiteral("Targa Bitmap (TGA)"), {".tga"}, false, false},
    {TImageFileFormat::Pxm, QStringLiteral("Portable PixMap (PXM)"), {".pxm", ".pnm"}, false, false},
    {TImageFileFormat::Ppm, QStringLiteral("Portable PixMap (PPM)"), {".ppm"}, false, false},
    {TImageFileFormat::Pgm, QStringLiteral("Portable GreyMap (PGM)"), {".pgm"}, false, false},
    {TImageFileFormat::Pbm, QStringLiteral("Portable Bitmap (PBM)"), {".pbm"}, false, false},
    {TImageFileFormat::Jp2, QStringLiteral("JPEG2000 (JP2)"), {".jp2"}, false, false},
    {TImageFileFormat::J2k, QStringLiteral("JPEG2000 Code Stream (J2K)"), {".j2k", ".j2c", ".jpc"}, false, false},
    {TImageFileFormat::Dcx, QStringLiteral("Multipage PCX (DCX)"), {".dcx"}, true, true},
};

int DotsPerMeter(int dpi)
{
    return int(std::lround(dpi / 0.0254));
}

bool EncodeWithQt(const QImage &page, const char *format, int dpi, int quality, QByteArray &out,
                  QString &error)
{
    QImage img = page;
    img.setDotsPerMeterX(DotsPerMeter(dpi));
    img.setDotsPerMeterY(DotsPerMeter(dpi));
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, format);
    if (quality > 0)
        writer.setQuality(quality);
    if (qstrcmp(format, "tiff") == 0)
        writer.setCompression(1);  // LZW
    if (!writer.write(img)) {
        error = writer.errorString();
        return false;
    }
    return true;
}

void InitMagickOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

bool EncodeWithMagick(const QImage &page, const char *magick, int dpi, QByteArray &out,
                      QString &error)
{
    InitMagickOnce();
    // The library asserts instead of failing on pictures beyond its policy
    // limits, so those are refused here with a message.
    const MagickCore::MagickSizeType maxW = MagickCore::GetMagickResourceLimit(MagickCore::WidthResource);
    const MagickCore::MagickSizeType maxH = MagickCore::GetMagickResourceLimit(MagickCore::HeightResource);
    if (MagickCore::MagickSizeType(page.width()) > maxW || MagickCore::MagickSizeType(page.height()) > maxH) {
        error = QStringLiteral("the %1 encoder takes at most %2 x %3 pixels")
                    .arg(QLatin1String(magick))
                    .arg(qulonglong(maxW))
                    .arg(qulonglong(maxH));
        return false;
    }
    // RGB32 rows are exactly 4 x width bytes (blue, green, red, padding).
    const QImage src = page.convertToFormat(QImage::Format_RGB32);
    try {
        Magick::Image image(size_t(src.width()), size_t(src.height()), "BGRP", Magick::CharPixel,
                            src.constBits());
        image.magick(magick);
        image.resolutionUnits(Magick::PixelsPerInchResolution);
        image.density(Magick::Geometry(size_t(dpi), size_t(dpi)));
        if (qstrcmp(magick, "PCX") == 0)
            image.type(Magick::TrueColorType);
        Magick::Blob blob;
        image.write(&blob);
        out = QByteArray(static_cast<const char *>(blob.data()), qsizetype(blob.length()));
    } catch (const Magick::Error &e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
        return false;
    }
    if (out.isEmpty()) {
        error = QStringLiteral("the %1 encoder produced no data").arg(QLatin1String(magick));
        return false;
    }
    return true;
}

// OpenJPEG writes through a stream; this one grows a byte array and allows
// the seeks the JP2 box writer needs.
struct TMemStream {
    QByteArray *data;
    qint64 pos = 0;
};

OPJ_SIZE_T MemWrite(void *buffer, OPJ_SIZE_T n, void *user)
{
    auto *s = static_cast<TMemStream *>(user);
    const qint64 end = s->pos + qint64(n);
    if (end > s->data->size())
        s->data->resize(end);
    std::memcpy(s->data->data() + s->pos, buffer, n);
    s->pos = end;
    return n;
}

OPJ_OFF_T MemSkip(OPJ_OFF_T n, void *user)
{
    auto *s = static_cast<TMemStream *>(user);
    if (s->pos + n < 0)
        return -1;
    s->pos += n;
    if (s->pos > s->data->size())
        s->data->resize(s->pos);
    return n;
}

OPJ_BOOL MemSeek(OPJ_OFF_T to, void *user)
{
    auto *s = static_cast<TMemStream *>(user);
    if (to < 0)
        return OPJ_FALSE;
    s->pos = to;
    if (s->pos > s->data->size())
        s->data->resize(s->pos);
    return OPJ_TRUE;
}

void OpjError(const char *msg, void *user)
{
    auto *err = static_cast<QString *>(user);
    if (err->isEmpty())
        *err = QString::fromLocal8Bit(msg).trimmed();
}

void OpjQuiet(const char *, void *) {}

bool EncodeJpeg2000(const QImage &page, bool codestream, QByteArray &out, QString &error)
{
    const QImage src = page.convertToFormat(QImage::Format_RGB888);
    const int w = src.width(), h = src.height();

    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    // Lossy 9/7 wavelet at about a tenth of the raw size: photographs look
    // right and a page does not grow to lossless size.
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 10.0f;
    params.cp_disto_alloc = 1;
    params.irreversible = 1;
    params.tcp_mct = 1;
    // Fewer decomposition levels on small pages (each level halves the size).
    int levels = 6;
    while (levels > 1 && ((w >> (levels - 1)) < 1 || (h >> (levels - 1)) < 1))
        --levels;
    params.numresolution = levels;

    opj_image_cmptparm_t comps[3];
    std::memset(comps, 0, sizeof comps);
    for (auto &c : comps) {
        c.dx = c.dy = 1;
        c.w = OPJ_UINT32(w);
        c.h = OPJ_UINT32(h);
        c.prec = 8;
        c.sgnd = 0;
    }
    opj_image_t *image = opj_image_create(3, comps, OPJ_CLRSPC_SRGB);
    if (!image) {
        error = QStringLiteral("out of memory");
        return false;
    }
    image->x0 = image->y0 = 0;
    image->x1 = OPJ_UINT32(w);
    image->y1 = OPJ_UINT32(h);
    for (int y = 0; y < h; ++y) {
        const uchar *line = src.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            image->comps[0].data[i] = line[3 * x];
            image->comps[1].data[i] = line[3 * x + 1];
            image->comps[2].data[i] = line[3 * x + 2];
        }
    }

    opj_codec_t *codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    QString opjError;
    opj_set_error_handler(codec, OpjError, &opjError);
    opj_set_warning_handler(codec, OpjQuiet, nullptr);
    opj_set_info_handler(codec, OpjQuiet, nullptr);
    bool ok = opj_setup_encoder(codec, &params, image);
    if (ok)
        opj_codec_set_threads(codec, qMax(1, QThread::idealThreadCount()));

    out.clear();
    TMemStream mem{&out};
    opj_stream_t *stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_user_data(stream, &mem, nullptr);
    opj_stream_set_write_function(stream, MemWrite);
    opj_stream_set_skip_function(stream, MemSkip);
    opj_stream_set_seek_function(stream, MemSeek);

    ok = ok && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
         opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!ok) {
        error = opjError.isEmpty() ? QStringLiteral("JPEG 2000 encoding failed") : opjError;
        return false;
    }
    return true;
}

}  // namespace

const std::vector<TImageFormatInfo> &ImageOutputFormats()
{
    return kFormats;
}

std::optional<TImageFileFormat> ImageFormatForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return std::nullopt;
    const QString ext = QLatin1Char('.') + suffix;
    for (const TImageFormatInfo &f : kFormats)
        if (f.extensions.contains(ext))
            return f.format;
    return std::nullopt;
}

const TImageFormatInfo &ImageFormatInfo(TImageFileFormat format)
{
    for (const TImageFormatInfo &f : kFormats)
        if (f.format == format)
            return f;
    return kFormats.front();
}

bool EncodeImage(const QImage &page, TImageFileFormat format, int dpi, QByteArray &out,
                 QString &error, int jpegQuality)
{
    out.clear();
    if (page.isNull()) {
        error = QStringLiteral("empty page");
        return false;
    }
    switch (format) {
    case TImageFileFormat::Jpeg:
        return EncodeWithQt(page, "jpeg", dpi, qBound(1, jpegQuality, 100), out, error);
    case TImageFileFormat::Png:
        return EncodeWithQt(page, "png", dpi, -1, out, error);
    case TImageFileFormat::Tiff:
        return EncodeWithQt(page, "tiff", dpi, -1, out, error);
    case TImageFileFormat::Bmp:
        return EncodeWithQt(page, "bmp", dpi, -1, out, error);
    case TImageFileFormat::Pxm:
    case TImageFileFormat::Ppm:
        return EncodeWithQt(page, "ppm", dpi, -1, out, error);
    case TImageFileFormat::Pgm:
        return EncodeWithQt(page, "pgm", dpi, -1, out, error);
    case TImageFileFormat::Pbm:
        return EncodeWithQt(page, "pbm", dpi, -1, out, error);
    case TImageFileFormat::Gif:
        return EncodeWithMagick(page, "GIF", dpi, out, error);
    case TImageFileFormat::Tga:
        return EncodeWithMagick(page, "TGA", dpi, out, error);
    case TImageFileFormat::Pcx:
    case TImageFileFormat::Dcx:  // one page of the container
        return EncodeWithMagick(page, "PCX", dpi, out, error);
    case TImageFileFormat::Jp2:
        return EncodeJpeg2000(page, false, out, error);
    case TImageFileFormat::J2k:
        return EncodeJpeg2000(page, true, out, error);
    }
    error = QStringLiteral("unknown format");
    return false;
}

bool BuildDcx(const QList<QByteArray> &pcxPages, QByteArray &out, QString &error)
{
    // Header: the magic number, then the file offset of every page, ended by
    // a zero entry; the header always has room for 1024 entries.
    constexpr int MaxPages = 1023;
    if (pcxPages.isEmpty() || pcxPages.size() > MaxPages) {
        error = QStringLiteral("a DCX file holds 1 to %1 pages").arg(MaxPages);
        return false;
    }
    const qint64 headerSize = 4 + 4 * (MaxPages + 1);
    qint64 total = headerSize;
    for (const QByteArray &p : pcxPages)
        total += p.size();
    if (total > qint64(0xFFFFFFFFu)) {
        error = QStringLiteral("the pages exceed the 4 GB a DCX file can address");
        return false;
    }
    out = QByteArray(headerSize, '\0');
    auto put32 = [&](qint64 at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, 987654321u);
    qint64 offset = headerSize;
    for (int i = 0; i < pcxPages.size(); ++i) {
        put32(4 + 4 * i, quint32(offset));
        offset += pcxPages[i].size();
    }
    for (const QByteArray &p : pcxPages)
        out += p;
    return true;
}
