#include "platform/decode_qt.h"
#include "platform/decode_magick.h"
#include <QFile>
#include <QColorSpace>
#include <QImageReader>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>
#include <algorithm>
#include <tiffio.h>

namespace decode {
namespace {

quint32 le32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
quint16 le16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}
quint32 be32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void raiseQtAllocationLimitOnce()
{
    // Qt refuses pictures over 128 MB by default; our own budget check in
    // DecodeWithQt is the real limit, so Qt's is set just above it.
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(kMaxWorkingBytes >> 20) + 256); });
}

int bytesPerPixel(QImage::Format f)
{
    const int depth = QImage::toPixelFormat(f).bitsPerPixel();
    return depth > 0 ? (depth + 7) / 8 : 8;
}

TSimpleHeader fromSize(int w, int h, int bps, int spp)
{
    TSimpleHeader s;
    s.width = w;
    s.height = h;
    s.bitsPerSample = bps;
    s.samplesPerPixel = spp;
    s.ok = w > 0 && h > 0 && bps > 0 && spp > 0;
    return s;
}

}  // namespace

QByteArray QtFormatFor(const TDetected &d)
{
    switch (d.kind) {
    case TPictureKind::Png: return "png";
    case TPictureKind::Gif: return "gif";
    case TPictureKind::Bmp: return "bmp";
    case TPictureKind::Tiff: return "tiff";
    case TPictureKind::Tga: return "tga";
    case TPictureKind::QtOther: return d.qtFormat;
    default: return QByteArray();
    }
}

TSimpleHeader ReadSimpleHeader(const TPictureFile &file, const TDetected &d)
{
    uchar p[64] = {};
    const qint64 n = file.readAt(0, p, sizeof p);
    switch (d.kind) {
    case TPictureKind::Png: {
        // IHDR: width, height, bit depth, colour type.
        if (n < 29 || std::memcmp(p + 12, "IHDR", 4) != 0)
            return TSimpleHeader();
        static const int samplesByType[7] = {1, 0, 3, 1, 2, 0, 4};
        const int type = p[25];
        const int spp = type <= 6 ? samplesByType[type] : 0;
        return fromSize(int(qMin<quint32>(be32(p + 16), INT_MAX)), int(qMin<quint32>(be32(p + 20), INT_MAX)),
                        p[24], spp);
    }
    case TPictureKind::Gif: {
        if (n < 13)
            return TSimpleHeader();
        const int bits = (p[10] & 0x80) ? (p[10] & 7) + 1 : 8;
        return fromSize(le16(p + 6), le16(p + 8), bits, 1);
    }
    case TPictureKind::Bmp: {
        if (n < 30)
            return TSimpleHeader();
        const quint32 infoSize = le32(p + 14);
        int w, h, depth;
        if (infoSize == 12) {  // OS/2 core header
            w = le16(p + 18);
            h = le16(p + 20);
            depth = le16(p + 24);
        } else {
            w = int(le32(p + 18));
            h = int(le32(p + 22));
            depth = le16(p + 28);
            if (h < 0 && h != INT_MIN)  // stored top-down
                h = -h;
        }
        if (depth <= 8)
            return fromSize(w, h, depth, 1);
        if (depth == 16)
            return fromSize(w, h, 5, 3);
        return fromSize(w, h, 8, depth / 8);
    }
    case TPictureKind::Tga: {
        if (n < 18)
            return TSimpleHeader();
        const int type = p[2] & 7;  // 1 colour-mapped, 2 true colour, 3 grey (+8: run-length)
        const int depth = p[16];
        const int w = le16(p + 12), h = le16(p + 14);
        if (type == 1 || type == 3)
            return fromSize(w, h, depth, 1);
        if (type == 2) {
            if (depth == 15 || depth == 16)
                return fromSize(w, h, 5, 3);
            return fromSize(w, h, 8, depth / 8);
        }
        return TSimpleHeader();
    }
    case TPictureKind::Psd: {
        // Version 1 (PSD) or 2 (PSB); channels, rows, columns, depth, colour mode.
        if (n < 26)
            return TSimpleHeader();
        const int channels = (p[12] << 8) | p[13];
        const int depth = (p[22] << 8) | p[23];
        const int mode = (p[24] << 8) | p[25];
        int spp = 1;
        if (mode == 3 || mode == 4 || mode == 7 || mode == 9)  // RGB, CMYK, multichannel, Lab
            spp = qBound(1, channels, 5);
        else if (mode == 1 || mode == 8)  // greyscale, duotone (with alpha when two channels)
            spp = qBound(1, channels, 2);
        return fromSize(int(qMin<quint32>(be32(p + 18), INT_MAX)), int(qMin<quint32>(be32(p + 14), INT_MAX)),
                        depth, spp);
    }
    case TPictureKind::Dcx:
    case TPictureKind::Pcx: {
        uchar h[128];
        qint64 at = 0;
        if (d.kind == TPictureKind::Dcx) {  // a page table; the first page is a PCX file
            if (n < 8)
                return TSimpleHeader();
            at = le32(p + 4);
        }
        if (at <= 0 && d.kind == TPictureKind::Dcx)
            return TSimpleHeader();
        if (file.readAt(at, h, sizeof h) != qint64(sizeof h) || h[0] != 0x0A)
            return TSimpleHeader();
        const int w = le16(h + 8) - le16(h + 4) + 1;
        const int hh = le16(h + 10) - le16(h + 6) + 1;
        return fromSize(w, hh, h[3], qMax(1, int(h[65])));
    }
    case TPictureKind::Tiff:
        if (d.tiff.width > 0 && d.tiff.height > 0)
            return fromSize(d.tiff.width, d.tiff.height, d.tiff.bitsPerSample > 0 ? d.tiff.bitsPerSample : 1,
                            d.tiff.samplesPerPixel > 0 ? d.tiff.samplesPerPixel : 1);
        break;
    default:
        break;
    }
    // Anything else: the size from Qt's reader.
    const QByteArray fmt = QtFormatFor(d);
    QFile dev;
    if (fmt.isEmpty() || !file.rewind() || !dev.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return TSimpleHeader();
    QImageReader r(&dev, fmt);
    const QSize s = r.size();
    return fromSize(s.width(), s.height(), 8, 3);
}

namespace {

// Qt's TIFF reader and the other library share libtiff and its process-wide
// message handlers. The other library installs handlers that report into
// the read it has running on the same thread, and leaves them behind: a
// later message from Qt's reader would then land in a read long gone. TIFF
// reads therefore take turns, and the handlers are cleared around them
// (libtiff's results tell success or failure without them).
std::mutex tiffMutex;

void ClearTiffHandlers()
{
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

}  // namespace

QImage DecodeWithQt(const TPictureFile &file, const QByteArray &format, TColor paper, QString *error,
                    const QByteArray &icc)
{
    std::unique_lock<std::mutex> tiffTurn(tiffMutex, std::defer_lock);
    if (format == "tiff") {
        tiffTurn.lock();
        ClearTiffHandlers();
    }
    raiseQtAllocationLimitOnce();
    QFile dev;
    if (format.isEmpty() || !file.rewind()
        || !dev.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return QImage();
    QImageReader r(&dev, format);
    r.setAutoTransform(true);
    QSize s = r.size();
    // Qt's BMP reader gives the height of a top-down file as stored, negative.
    if (format == "bmp" && s.height() < 0 && s.height() != INT_MIN)
        s.setHeight(-s.height());
    if (!s.isValid() || s.isEmpty())
        return QImage();
    // Native decode plus the 24-bit copy must fit the budget.
    const qint64 pixels = qint64(s.width()) * s.height();
    if (pixels > kMaxSourcePixels || pixels * (bytesPerPixel(r.imageFormat()) + 3) > kMaxWorkingBytes) {
        if (error)
            *error = QStringLiteral("too large to decode in the memory available");
        return QImage();
    }
    QImage img;
    if (!r.read(&img) || img.isNull()) {
        // Qt's TIFF reader goes through libtiff's RGBA interface, which
        // refuses CMYK with 16 bits a sample and some compressions; the
        // other library reads them and converts the colours.
        if (format == "tiff") {
            QImage other = DecodeWithMagick(file, "TIFF", 0, 0, paper, error);
            ClearTiffHandlers();
            return other;
        }
        return QImage();
    }
    // WebP (and whatever else Qt's readers find a profile in) gives its
    // profile through the reader.
    QByteArray profile = icc;
    if (profile.isEmpty() && format == "webp" && img.colorSpace().isValid())
        profile = img.colorSpace().iccProfile();
    colour::TTransform toSrgb;
    if (!profile.isEmpty() && colour::Enabled()) {
        const colour::TSamples samples = img.isGrayscale()     ? colour::TSamples::GrayAsRgb
                                         : img.hasAlphaChannel() ? colour::TSamples::Rgba
                                                                 : colour::TSamples::Rgb;
        toSrgb = colour::TransformToSrgb(profile, samples);
    }
    if (!toSrgb)
        return ToOpaqueRgb888(img, paper);
    if (img.hasAlphaChannel() && !img.isGrayscale())
        return ToOpaqueRgb888(img, paper, toSrgb.get());  // converted before the paper shows through
    QImage out = ToOpaqueRgb888(img, paper);
    img = QImage();  // `out` may share its pixels: converted in place, not copied
    colour::ApplyToImage(*toSrgb, out);
    return out;
}

QByteArray TiffIccProfile(const TPictureFile &file, const TTiffFacts &facts)
{
    if (facts.iccLength <= 0 || facts.iccOffset <= 0 || facts.iccOffset + facts.iccLength > file.size())
        return QByteArray();
    QByteArray icc(qsizetype(facts.iccLength), Qt::Uninitialized);
    if (file.readAt(facts.iccOffset, icc.data(), facts.iccLength) != facts.iccLength)
        return QByteArray();
    return icc;
}

bool IsCmykTiff(const TTiffFacts &facts)
{
    return facts.photometric == 5 && facts.samplesPerPixel >= 4 && facts.inkSet == 1;
}

namespace {

// libtiff reads the file through these, by position, never moving the
// descriptor's own.
struct TTiffIo {
    const TPictureFile *file;
    qint64 pos;
};

tmsize_t tiffRead(thandle_t h, void *buffer, tmsize_t size)
{
    auto *io = static_cast<TTiffIo *>(h);
    const qint64 got = io->file->readAt(io->pos, buffer, qint64(size));
    io->pos += got;
    return tmsize_t(got);
}

tmsize_t tiffWrite(thandle_t, void *, tmsize_t)
{
    return 0;
}

toff_t tiffSeek(thandle_t h, toff_t offset, int whence)
{
    auto *io = static_cast<TTiffIo *>(h);
    const qint64 base = whence == SEEK_CUR ? io->pos : whence == SEEK_END ? io->file->size() : 0;
    io->pos = base + qint64(offset);
    return toff_t(io->pos);
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t h)
{
    return toff_t(static_cast<TTiffIo *>(h)->file->size());
}

int tiffMap(thandle_t, void **, toff_t *)
{
    return 0;
}

void tiffUnmap(thandle_t, void *, toff_t) {}

// Takes four inks of every pixel of a row as 8-bit samples.
void packInks(const uchar *in, uchar *out, int width, int samples, int bits)
{
    if (bits == 8) {
        for (int x = 0; x < width; ++x, in += samples, out += 4)
            std::memcpy(out, in, 4);
        return;
    }
    const auto *in16 = reinterpret_cast<const quint16 *>(in);
    for (int x = 0; x < width; ++x, in16 += samples, out += 4)
        for (int c = 0; c < 4; ++c)
            out[c] = uchar(in16[c] >> 8);
}

bool readCmykTiff(TIFF *tif, const colour::TToSrgb &toSrgb, QImage &out)
{
    uint32_t w = 0, h = 0;
    uint16_t bits = 0, samples = 0, planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)
        || !TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits)
        || !TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (w == 0 || h == 0 || (bits != 8 && bits != 16) || samples < 4 || planar != PLANARCONFIG_CONTIG
        || qint64(w) * h > kMaxSourcePixels || qint64(w) * h * 3 > kMaxWorkingBytes / 2 || w > INT_MAX / 8)
        return false;
    const qint64 pixelBytes = qint64(samples) * bits / 8;
    out = NewRgb888(int(w), int(h));
    if (out.isNull())
        return false;
    std::vector<uchar> inks(size_t(w) * 4);
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, th = 0;
        if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &th) || tw == 0
            || th == 0 || qint64(tw) * th * pixelBytes != qint64(TIFFTileSize(tif))
            || qint64(w + tw) * th * pixelBytes > kMaxWorkingBytes / 4)
            return false;
        std::vector<uchar> tile(size_t(TIFFTileSize(tif)));
        // One row of tiles, as wide as the picture.
        std::vector<uchar> band(size_t(qint64(w) * th * pixelBytes));
        for (uint32_t ty = 0; ty < h; ty += th) {
            for (uint32_t tx = 0; tx < w; tx += tw) {
                if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) < 0)
                    return false;
                const uint32_t cols = std::min(tw, w - tx);
                for (uint32_t r = 0; r < th && ty + r < h; ++r)
                    std::memcpy(band.data() + (qint64(r) * w + tx) * pixelBytes, tile.data() + qint64(r) * tw * pixelBytes,
                                size_t(cols * pixelBytes));
            }
            for (uint32_t r = 0; r < th && ty + r < h; ++r) {
                packInks(band.data() + qint64(r) * w * pixelBytes, inks.data(), int(w), samples, bits);
                colour::Apply(toSrgb, inks.data(), out.scanLine(int(ty + r)), int(w));
            }
        }
    } else {
        const tmsize_t lineBytes = TIFFScanlineSize(tif);
        if (lineBytes < tmsize_t(qint64(w) * pixelBytes))
            return false;
        std::vector<uchar> line(static_cast<size_t>(lineBytes));
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(tif, line.data(), y, 0) < 0)
                return false;
            packInks(line.data(), inks.data(), int(w), samples, bits);
            colour::Apply(toSrgb, inks.data(), out.scanLine(int(y)), int(w));
        }
    }
    return true;
}

}  // namespace

QImage DecodeCmykTiff(const TPictureFile &file, const colour::TToSrgb &toSrgb)
{
    std::lock_guard<std::mutex> tiffTurn(tiffMutex);
    ClearTiffHandlers();
    TTiffIo io{&file, 0};
    TIFF *tif = TIFFClientOpen("picture", "rm", &io, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                               tiffUnmap);
    if (!tif)
        return QImage();
    QImage out;
    const bool ok = readCmykTiff(tif, toSrgb, out);
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFClose(tif);
    if (!ok)
        return QImage();
    return ApplyOrientation(out, orientation);
}

}  // namespace decode
