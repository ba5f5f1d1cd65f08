/*
 * Turns a rendered page into the bytes of a picture file, picking one of three encoders by output
 * format: Qt's image writers, a loadable imaging module for GIF, TGA and PCX, or a JPEG 2000
 * module. PNG pages in the three common pixel formats go instead through a strip encoder here,
 * which filters and deflates bands of rows on several threads and stitches them into one valid
 * zlib stream and PNG file. The format table maps file extensions to formats and tells callers
 * whether a format holds many pages. Multi-page DCX output is built by encoding each page as PCX
 * and then joining the pages with BuildDcx.
 */
#include "output/imagewriter.h"
#include "platform/decode_modules.h"
#include "platform/modules/jp2api.h"
#include "platform/modules/magickapi.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QColorSpace>
#include <QImageWriter>
#include <QThread>
#include <zlib.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

// The messages of this file, under one translation context.
struct Tr {
    // Gives tr() under the "ImageWriter" context, the same one the format names below are marked
    // with for translation.
    Q_DECLARE_TR_FUNCTIONS(ImageWriter)
};

// The order here is the order ImageOutputFormats hands out; extensions must be lowercase with
// their dot, since ImageFormatForPath lowercases the suffix and prefixes a dot before comparing.
const std::vector<TImageFormatInfo> kFormats = {
    {TImageFileFormat::Jpeg, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "JPEG Bitmap (JPG)")), {".jpg", ".jpeg", ".jpe"}, false, true},
    {TImageFileFormat::Gif, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "CompuServe Bitmap (GIF)")), {".gif"}, false, false},
    {TImageFileFormat::Tiff, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "TIFF Bitmap (TIF)")), {".tif", ".tiff"}, false, true},
    {TImageFileFormat::Pcx, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "PaintBrush (PCX)")), {".pcx"}, false, true},
    {TImageFileFormat::Png, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "Portable Network Graphics (PNG)")), {".png"}, false, true},
    {TImageFileFormat::Bmp, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "Windows Bitmap (BMP)")), {".bmp"}, false, true},
    {TImageFileFormat::Tga, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "Targa Bitmap (TGA)")), {".tga"}, false, false},
    {TImageFileFormat::Pxm, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "Portable PixMap (PXM)")), {".pxm", ".pnm"}, false, false},
    {TImageFileFormat::Ppm, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "Portable PixMap (PPM)")), {".ppm"}, false, false},
    {TImageFileFormat::Pgm, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "Portable GreyMap (PGM)")), {".pgm"}, false, false},
    {TImageFileFormat::Pbm, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "Portable Bitmap (PBM)")), {".pbm"}, false, false},
    {TImageFileFormat::Jp2, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "JPEG2000 (JP2)")), {".jp2"}, false, false},
    {TImageFileFormat::J2k, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "JPEG2000 Code Stream (J2K)")), {".j2k", ".j2c", ".jpc"}, false, false},
    {TImageFileFormat::Dcx, QLatin1String(QT_TRANSLATE_NOOP("ImageWriter", "Multipage PCX (DCX)")), {".dcx"}, true, true},
};

// Rounded to the nearest whole dot per metre; for example, 300 dpi gives 300 / 0.0254 = 11811.02,
// so 11811.
int DotsPerMeter(int dpi)
{
    return int(std::lround(dpi / 0.0254));
}

bool EncodeWithQt(const QImage &page, const char *format, int dpi, int quality, QByteArray &out,
                  QString &error, bool tiffLzw = true)
{
    // A shallow copy, so setting the resolution and colour space here leaves the caller's page
    // untouched.
    QImage img = page;
    img.setDotsPerMeterX(DotsPerMeter(dpi));
    img.setDotsPerMeterY(DotsPerMeter(dpi));
    // Formats that carry a colour profile (JPEG, TIFF) say the page is sRGB.
    if (qstrcmp(format, "jpeg") == 0 || qstrcmp(format, "tiff") == 0)
        img.setColorSpace(QColorSpace(QColorSpace::SRgb));
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, format);
    // Only JPEG passes a positive quality; every other caller passes -1 and keeps the writer's
    // default.
    if (quality > 0)
        writer.setQuality(quality);
    if (qstrcmp(format, "tiff") == 0)
        writer.setCompression(tiffLzw ? 1 : 0);  // LZW or none
    // On failure the buffer may already hold partial bytes; callers go by the returned flag and
    // the error text.
    if (!writer.write(img)) {
        error = writer.errorString();
        return false;
    }
    return true;
}

// Appends what a module writes to a byte array.
const ScSink *SinkInto(QByteArray &out, ScSink &sink)
{
    // The module calls write with this user pointer, so the sink and the array must outlive the
    // encode call.
    sink.user = &out;
    sink.write = [](void *user, const void *data, size_t length) {
        auto *bytes = static_cast<QByteArray *>(user);
        // Refuses a chunk that would push the array past its largest size, rather than letting the
        // length wrap.
        if (length > size_t(std::numeric_limits<qsizetype>::max() - bytes->size()))
            return false;
        // An allocation failure becomes a false return to the module instead of an exception
        // thrown out of the callback.
        try {
            bytes->append(static_cast<const char *>(data), qsizetype(length));
        } catch (const std::bad_alloc &) {
            return false;
        }
        return true;
    };
    return &sink;
}

bool EncodeWithMagick(const QImage &page, const char *magick, int dpi, QByteArray &out,
                      QString &error)
{
    const ScMagickApi *api = decode::MagickModule().Get<ScMagickApi>(&error);
    if (!api)
        return false;
    // RGB32 rows are exactly 4 x width bytes (blue, green, red, padding).
    const QImage src = page.convertToFormat(QImage::Format_RGB32);
    ScSink sink;
    ScMessage message{};
    out.clear();
    // On failure the partial output is dropped and the module's message, in the local 8-bit
    // encoding, becomes the error.
    if (!api->encode(src.constBits(), src.width(), src.height(), magick, dpi, SinkInto(out, sink), &message)) {
        out.clear();
        error = QString::fromLocal8Bit(message.text);
        return false;
    }
    return true;
}

bool EncodeJpeg2000(const QImage &page, bool codestream, QByteArray &out, QString &error)
{
    const ScJp2Api *api = decode::Jp2Module().Get<ScJp2Api>(&error);
    if (!api)
        return false;
    // RGB888 rows are padded to a multiple of four bytes by Qt, so the row stride is passed on as
    // well; a 5-pixel row holds 15 samples in 16 bytes.
    const QImage src = page.convertToFormat(QImage::Format_RGB888);
    out.clear();
    ScSink sink;
    ScMessage message{};
    // The module is told to use as many threads as Qt reports cores, never fewer than one.
    if (!api->encode(src.constBits(), src.width(), src.height(), src.bytesPerLine(), codestream,
                     qMax(1, QThread::idealThreadCount()), SinkInto(out, sink), &message)) {
        out.clear();
        error = QString::fromLocal8Bit(message.text);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// PNG in strips
//
// Rows are cut into strips that are filtered and deflated on their own
// cores. Every strip but the last ends with a sync flush, which closes its
// deflate blocks on a byte boundary, so the strips concatenate into one
// deflate stream; the Adler-32 of the whole is combined from the strips'.

void PutBe32(QByteArray &out, quint32 v)
{
    // PNG stores its integers big-endian, most significant byte first.
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void PutChunk(QByteArray &out, const char *type, const char *data, qsizetype len)
{
    PutBe32(out, quint32(len));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data, len);
    // The CRC covers the four type bytes and the data but not the length field, as PNG requires.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(len + 4));
    PutBe32(out, quint32(crc));
}

// One page row as PNG samples: RGB, or grey for greyscale pages.
void RowSamples(const QImage &page, int y, bool grey, uchar *out)
{
    // Expects one of the three formats that EncodePngStrips admits; for grey and RGB888 the row's
    // samples are already in PNG order and are copied as they stand.
    const uchar *src = page.constScanLine(y);
    const int w = page.width();
    if (grey || page.format() == QImage::Format_RGB888) {
        std::memcpy(out, src, size_t(w) * (grey ? 1 : 3));
        return;
    }
    const QRgb *px = reinterpret_cast<const QRgb *>(src);
    for (int x = 0; x < w; ++x, out += 3) {
        out[0] = uchar(qRed(px[x]));
        out[1] = uchar(qGreen(px[x]));
        out[2] = uchar(qBlue(px[x]));
    }
}

inline uchar Paeth(int a, int b, int c)
{
    // The PNG Paeth predictor from left a, up b and upper-left c; ties go to a, then b. For
    // example a=10, b=20, c=15 gives p=15 and distances 5, 5, 0, so c is chosen.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uchar(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// One band of rows; adler and rawBytes cover the filtered bytes fed to deflate, so the strips'
// checksums can be combined in order. ok stays false unless the strip was encoded to its end.
struct TStrip {
    int firstRow = 0;
    int rows = 0;
    QByteArray deflated;
    uLong adler = 1;
    uLong rawBytes = 0;
    bool ok = false;
};

void EncodeStrip(const QImage &page, bool grey, bool last, int level, TStrip &strip)
{
    const int bpp = grey ? 1 : 3;
    const size_t rowBytes = size_t(page.width()) * bpp;
    // prev starts as zeros, which is what PNG assumes above the first row of the image.
    std::vector<uchar> prev(rowBytes, 0), cur(rowBytes), filtered(rowBytes + 1);
    // A later strip filters its first row against the real row above it, so the filtered rows are
    // the same as if one encoder had done the whole page.
    if (strip.firstRow > 0)
        RowSamples(page, strip.firstRow - 1, grey, prev.data());
    z_stream z{};
    // Raw deflate (negative window bits) writes no zlib header or trailer; EncodePngStrips adds
    // them once for the whole stream. A failed init leaves ok false and so fails the page.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    // Photographic pages deflate to a fraction of their samples: start the
    // output there and grow it, rather than asking for the worst case.
    const uLong raw = uLong((rowBytes + 1) * size_t(strip.rows));
    // The smaller of zlib's worst case and an eighth of the input plus 4 KB; for 1 MB of filtered
    // rows that is about 136 KB to start with.
    strip.deflated.resize(qsizetype(std::min<uLong>(deflateBound(&z, raw) + 64, raw / 8 + 4096)));
    z.next_out = reinterpret_cast<Bytef *>(strip.deflated.data());
    z.avail_out = uInt(strip.deflated.size());
    bool ok = true;
    for (int r = 0; r < strip.rows && ok; ++r) {
        RowSamples(page, strip.firstRow + r, grey, cur.data());
        filtered[0] = 4;  // Paeth
        uchar *f = filtered.data() + 1;
        // The first pixel has no left or upper-left neighbour; with both at zero Paeth picks the
        // byte above, or zero when that byte is zero.
        for (int i = 0; i < bpp; ++i)
            f[i] = uchar(cur[i] - Paeth(0, prev[i], 0));
        for (size_t i = size_t(bpp); i < rowBytes; ++i)
            f[i] = uchar(cur[i] - Paeth(cur[i - bpp], prev[i], prev[i - bpp]));
        strip.adler = adler32(strip.adler, filtered.data(), uInt(rowBytes + 1));
        strip.rawBytes += uLong(rowBytes + 1);
        z.next_in = filtered.data();
        z.avail_in = uInt(rowBytes + 1);
        const bool end = r + 1 == strip.rows;
        // Only a strip's last row flushes: the last strip finishes the stream, the others
        // sync-flush so the next strip's bytes can follow directly.
        const int flush = end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH;
        for (;;) {
            if (z.avail_out == 0) {
                const qsizetype used = qsizetype(z.total_out);
                // Grows by the bytes already written, at least 4 KB, so the buffer roughly doubles
                // each time it fills.
                strip.deflated.resize(used + std::max<qsizetype>(used, 4096));
                z.next_out = reinterpret_cast<Bytef *>(strip.deflated.data()) + used;
                z.avail_out = uInt(strip.deflated.size() - used);
            }
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            // Done with this row once the input is taken and the output
            // buffer was not filled (so everything the flush asks for is out).
            if (z.avail_in == 0 && z.avail_out > 0) {
                // The very last row of the page is only complete when deflate reports the stream's
                // end; for any other row taking all input with room to spare is enough.
                ok = !(end && last) || rc == Z_STREAM_END;
                break;
            }
        }
        std::swap(prev, cur);
    }
    // total_out counts every byte written in this strip's stream, so it is exactly the length to
    // keep.
    strip.deflated.resize(qsizetype(z.total_out));
    strip.deflated.squeeze();  // the room left unused goes back at once
    deflateEnd(&z);
    strip.ok = ok;
}

}  // namespace

bool EncodePngStrips(const QImage &page, int dpi, int strips, QByteArray &out, QString &error,
                     int level)
{
    out.clear();
    if (page.isNull()) {
        error = Tr::tr("empty page");
        return false;
    }
    const bool grey = page.format() == QImage::Format_Grayscale8;
    if (!grey && page.format() != QImage::Format_RGB32 && page.format() != QImage::Format_RGB888) {
        error = Tr::tr("unsupported page format");
        return false;
    }
    const int h = page.height();
    // At most one strip per row and at least one; an empty-height page leaves the clamp with a
    // higher bound below the lower, so the null check above comes first.
    strips = std::clamp(strips, 1, h);
    std::vector<TStrip> parts{size_t(strips)};
    for (int i = 0; i < strips; ++i) {
        // Even split with the remainder spread by integer division; 1000 rows in 3 strips start at
        // 0, 333 and 666 with 333, 333 and 334 rows.
        parts[size_t(i)].firstRow = int(qint64(h) * i / strips);
        parts[size_t(i)].rows = int(qint64(h) * (i + 1) / strips) - parts[size_t(i)].firstRow;
    }
    // By default level 3 with the Paeth filter on every row: several times
    // faster than level 6 with a filter chosen per row, for files a few per
    // cent larger.
    const int kLevel = std::clamp(level, 0, 9);
    std::atomic<int> next{0};
    // Each thread takes the next unclaimed strip until none are left, so fast strips free a thread
    // for the next one.
    auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < strips;)
            EncodeStrip(page, grey, i + 1 == strips, kLevel, parts[size_t(i)]);
    };
    // The calling thread works too, so one fewer helper is started; there are never more threads
    // than strips.
    const int threads = std::min(strips, std::max(1, QThread::idealThreadCount())) - 1;
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread &t : helpers)
        t.join();

    uLong adler = 1;
    // Two header bytes and four trailer bytes around the strips' deflate data.
    qsizetype total = 2 + 4;
    for (const TStrip &s : parts) {
        if (!s.ok) {
            error = Tr::tr("the PNG encoder failed");
            return false;
        }
        // Combining in strip order, weighted by each strip's byte count, gives the Adler-32 of the
        // whole filtered image.
        adler = adler32_combine(adler, s.adler, z_off_t(s.rawBytes));
        total += s.deflated.size();
    }
    // The zlib stream: its header, the strips, the Adler-32 of the whole.
    QByteArray head, tail;
    head.append(char(0x78)).append(char(0x5E));  // deflate, 32 KB window, fast
    PutBe32(tail, quint32(adler));
    std::vector<QByteArray *> pieces;
    pieces.reserve(parts.size() + 2);
    pieces.push_back(&head);
    for (TStrip &s : parts)
        pieces.push_back(&s.deflated);
    pieces.push_back(&tail);

    constexpr qsizetype kIdatBytes = qsizetype(1) << 20;
    // Each IDAT chunk adds 12 bytes of length, type and CRC; the extra 128 leave room for the
    // signature and the small chunks.
    out.reserve(total + 12 * (total / kIdatBytes + 1) + 128);
    out.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    PutBe32(ihdr, quint32(page.width()));
    PutBe32(ihdr, quint32(h));
    // Bit depth 8; colour type 0 for grey or 2 for RGB; compression, filter method and interlace
    // all 0.
    ihdr.append(char(8)).append(char(grey ? 0 : 2)).append(char(0)).append(char(0)).append(char(0));
    PutChunk(out, "IHDR", ihdr.constData(), ihdr.size());
    // The page's colours are sRGB (pictures were turned into it as they
    // were decoded); rendering intent perceptual.
    PutChunk(out, "sRGB", "\0", 1);
    if (dpi > 0) {
        QByteArray phys;
        PutBe32(phys, quint32(DotsPerMeter(dpi)));
        PutBe32(phys, quint32(DotsPerMeter(dpi)));
        phys.append(char(1));  // metres
        PutChunk(out, "pHYs", phys.constData(), phys.size());
    }
    // IDAT chunks of kIdatBytes of the stream each, copied piece by piece
    // straight into the file; each strip is freed once it is copied, so the
    // compressed page is held about once, not three times.
    size_t piece = 0;
    qsizetype at = 0;  // in pieces[piece]
    // For example a stream of 2.5 MB becomes chunks of 1 MB, 1 MB and 0.5 MB; pieces together hold
    // exactly total bytes, so the copy never runs past the last piece.
    for (qsizetype done = 0; done < total; done += kIdatBytes) {
        const qsizetype len = std::min(kIdatBytes, total - done);
        PutBe32(out, quint32(len));
        const qsizetype start = out.size();
        out.append("IDAT", 4);
        for (qsizetype left = len; left > 0;) {
            QByteArray &p = *pieces[piece];
            const qsizetype n = std::min(left, p.size() - at);
            out.append(p.constData() + at, n);
            left -= n;
            at += n;
            if (at == p.size()) {
                p = QByteArray();
                ++piece;
                at = 0;
            }
        }
        // The CRC is taken over the chunk just written into out, type included.
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(out.constData() + start), uInt(len + 4));
        PutBe32(out, quint32(crc));
    }
    PutChunk(out, "IEND", nullptr, 0);
    return true;
}

namespace {

bool EncodePng(const QImage &page, int dpi, QByteArray &out, QString &error, int level)
{
    // Any other pixel format goes to Qt's PNG writer with its default settings and without the
    // strip encoder.
    const QImage::Format f = page.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_RGB888 && f != QImage::Format_Grayscale8)
        return EncodeWithQt(page, "png", dpi, -1, out, error);
    // Strips of at least 64 rows, a few per core so that uneven strips
    // (a blank band, a busy photo) still spread.
    const int strips = std::max(1, std::min(page.height() / 64, 4 * std::max(1, QThread::idealThreadCount())));
    return EncodePngStrips(page, dpi, strips, out, error, level);
}

}  // namespace

const std::vector<TImageFormatInfo> &ImageOutputFormats()
{
    return kFormats;
}

std::optional<TImageFileFormat> ImageFormatForPath(const QString &path)
{
    // The suffix is what follows the last dot, compared without regard to case; a path without one
    // has no format.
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
    // An unknown format yields the first entry of the table rather than failing.
    return kFormats.front();
}

bool EncodeImage(const QImage &page, TImageFileFormat format, int dpi, QByteArray &out,
                 QString &error, const TImageEncodeOptions &options)
{
    out.clear();
    if (page.isNull()) {
        error = Tr::tr("empty page");
        return false;
    }
    switch (format) {
    case TImageFileFormat::Jpeg:
        // The quality the options ask for is kept within 1 to 100 before it reaches the JPEG
        // writer.
        return EncodeWithQt(page, "jpeg", dpi, qBound(1, options.jpegQuality, 100), out, error);
    case TImageFileFormat::Png:
        return EncodePng(page, dpi, out, error, options.pngLevel);
    case TImageFileFormat::Tiff:
        return EncodeWithQt(page, "tiff", dpi, -1, out, error, options.tiffLzw);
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
    // A DCX file is assembled by BuildDcx from pages encoded one at a time as PCX.
    case TImageFileFormat::Dcx:  // one page of the container
        return EncodeWithMagick(page, "PCX", dpi, out, error);
    case TImageFileFormat::Jp2:
        return EncodeJpeg2000(page, false, out, error);
    case TImageFileFormat::J2k:
        return EncodeJpeg2000(page, true, out, error);
    }
    // Reached only for a value outside the enumerators handled above.
    error = Tr::tr("unknown format");
    return false;
}

bool BuildDcx(const QList<QByteArray> &pcxPages, QByteArray &out, QString &error)
{
    // Header: the magic number, then the file offset of every page, ended by
    // a zero entry; the header always has room for 1024 entries.
    constexpr int MaxPages = 1023;
    // Keeps at least one entry of the table free for the zero that ends it.
    if (pcxPages.isEmpty() || pcxPages.size() > MaxPages) {
        error = Tr::tr("a DCX file holds 1 to %1 pages").arg(MaxPages);
        return false;
    }
    // The magic number plus 1024 four-byte entries: 4100 bytes before the first page.
    const qint64 headerSize = 4 + 4 * (MaxPages + 1);
    qint64 total = headerSize;
    for (const QByteArray &p : pcxPages)
        total += p.size();
    // Every offset must fit the header's 32-bit entries.
    if (total > qint64(0xFFFFFFFFu)) {
        error = Tr::tr("the pages exceed the 4 GB a DCX file can address");
        return false;
    }
    // Filled with zeros, so the entry after the last page's offset already ends the table.
    out = QByteArray(headerSize, '\0');
    // Header numbers are written little-endian, least significant byte first.
    auto put32 = [&](qint64 at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, 987654321u);
    qint64 offset = headerSize;
    for (int i = 0; i < pcxPages.size(); ++i) {
        // Page i starts where the pages before it end; the first one starts right after the
        // header.
        put32(4 + 4 * i, quint32(offset));
        offset += pcxPages[i].size();
    }
    for (const QByteArray &p : pcxPages)
        out += p;
    return true;
}
