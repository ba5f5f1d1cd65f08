/*
 * Helpers that every picture decoder uses around one decode. TPictureFile opens only regular
 * files, checking before and after the open, and reads them by position without moving a file
 * offset; rewind is the one exception, for readers that read the descriptor sequentially.
 * ChooseReduction and the fitted-hint functions turn a target box into the reduction factor a
 * decoder may use. NewRgb888, ReduceRgb888, ToOpaqueRgb888 and ApplyOrientation create and reshape
 * the 24-bit bitmaps that decoders return. Large bitmaps borrow memory from the shared decode
 * budget and hand it back when the image data is released.
 */
#include "platform/decode_common.h"
#include "platform/colour.h"
#include "platform/decodebudget.h"
#include "platform/sourceresolve.h"
#include <QFile>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <vector>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <sys/mman.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace decode {

TPictureFile::~TPictureFile()
{
    // Only a successful open sets the descriptor, so a default or failed object has nothing to
    // close.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TPictureFile::open(const QString &path)
{
    // A second open on the same object is refused and the first descriptor is kept; reading
    // another file needs a new object.
    if (m_fd >= 0 || path.isEmpty())
        return false;
    // A picture inside an archive or at a web address is read from its
    // local copy.
    QString local = path;
    if (NeedsLocalCopy(path)) {
        local = ResolvePathToLocalFile(path);
        if (local.isEmpty())
            return false;
    }
    const QByteArray name = QFile::encodeName(local);
    struct stat st {};
    // Looking first keeps us from opening devices at all (opening some of
    // them has side effects); the check after opening closes the gap in
    // which the path could have been replaced.
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    int fd;
    // The open is retried when a signal interrupts it. O_NONBLOCK keeps an open from waiting for a
    // writer if a FIFO was swapped in after the stat; the fstat below then refuses that FIFO.
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The fields are set only after every check has passed, so a failed open leaves the object
    // closed.
    m_fd = fd;
    m_size = st.st_size;
    // m_path holds the local path, so later extension checks such as LowerExtension during
    // detection see the name of the local copy.
    m_path = local;
    return true;
}

qint64 TPictureFile::readAt(qint64 offset, void *buffer, qint64 len) const
{
    if (m_fd < 0 || offset < 0 || len <= 0)
        return 0;
    // pread may return fewer bytes than asked. The loop keeps reading until len is reached, the
    // file ends (0) or an error other than EINTR occurs, and it reports how many bytes arrived.
    qint64 done = 0;
    auto *p = static_cast<char *>(buffer);
    while (done < len) {
        const ssize_t n = ::pread(m_fd, p + done, size_t(len - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

bool TPictureFile::readAll(QByteArray &out, qint64 limit) const
{
    out.clear();
    // m_size is the size seen at open, and limit bounds the allocation before any read: a 300 MiB
    // file checked against kMaxInMemoryFileBytes is refused without being read.
    if (m_fd < 0 || m_size <= 0 || m_size > limit)
        return false;
    out.resize(m_size);
    const qint64 n = readAt(0, out.data(), m_size);
    // A file that shrank since open yields a shorter array; only a read that returns nothing
    // fails.
    out.truncate(int(n));
    return n > 0;
}

bool TPictureFile::rewind() const
{
    return m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) == 0;
}

QString LowerExtension(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder name. For "a.b/c" the dot is at index 1 and
    // the slash at index 3, so there is no extension.
    if (dot < 0 || dot < slash)
        return QString();
    return path.mid(dot).toLower();
}

int ChooseReduction(int width, int height, int hintW, int hintH, int maxFactor)
{
    if (hintW <= 0 || hintH <= 0 || width <= 0 || height <= 0)
        return 1;
    int factor = 1;
    // Factors are tried in increasing order, and the loop stops at the first one that falls below
    // the hint. Example: 4000x3000 with hint 900x700 gives 2000x1500 at factor 2, 1000x750 at 4
    // and 500x375 at 8, which is too small, so the result is 4.
    for (int f = 2; f <= 8 && f <= maxFactor; f *= 2) {
        if (ReducedSide(width, f) >= hintW && ReducedSide(height, f) >= hintH)
            factor = f;
        else
            break;
    }
    return factor;
}

namespace {

QSize fittedHints(int width, int height, int boxW, int boxH, bool eitherTurn)
{
    if (boxW <= 0 || boxH <= 0 || width <= 0 || height <= 0)
        return QSize(boxW, boxH);
    // The scale of the picture fitted into the box; with `eitherTurn`,
    // upright or turned a quarter (EXIF orientation or a turn on the page),
    // whichever is larger.
    const double w = width, h = height;
    // Example: 4000x3000 into an 800x1000 box. Upright the scale is min(0.2, 0.333) = 0.2; turned
    // it is min(0.25, 0.267) = 0.25. With eitherTurn the larger, 0.25, gives hints of 1000x750.
    double s = std::min(boxW / w, boxH / h);
    if (eitherTurn)
        s = std::max(s, std::min(boxH / w, boxW / h));
    // Each side is rounded up, with a small allowance so that floating error just above a whole
    // number is not rounded up a further pixel. A side is never below 1, and the next line keeps
    // it within the stored size, so the hints never ask for enlargement.
    auto side = [](double v) { return std::max(1, int(std::ceil(v - 1e-9))); };
    return QSize(std::min(width, side(w * s)), std::min(height, side(h * s)));
}

}  // namespace

QSize FittedDecodeHints(int width, int height, int boxW, int boxH)
{
    return fittedHints(width, height, boxW, boxH, true);
}

QSize FittedUprightHints(int width, int height, int boxW, int boxH)
{
    return fittedHints(width, height, boxW, boxH, false);
}

QImage ReduceRgb888(const QImage &src, int factor)
{
    // Any other format or a factor of 1 or less is passed back untouched; the loop below relies on
    // RGB888 rows being 3 bytes a pixel.
    if (factor <= 1 || src.isNull() || src.format() != QImage::Format_RGB888)
        return src;
    const int w = src.width(), h = src.height();
    const int ow = ReducedSide(w, factor), oh = ReducedSide(h, factor);
    QImage out = NewRgb888(ow, oh);
    if (out.isNull())
        return out;
    // There is one accumulator per output pixel and channel, cleared for each output row, so the
    // extra memory is a single output row.
    std::vector<quint32> sums(size_t(ow) * 3);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int y0 = oy * factor, y1 = std::min(h, y0 + factor);
        for (int y = y0; y < y1; ++y) {
            const uchar *row = src.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                quint32 *s = &sums[size_t(x / factor) * 3];
                s[0] += row[3 * x];
                s[1] += row[3 * x + 1];
                s[2] += row[3 * x + 2];
            }
        }
        uchar *dst = out.scanLine(oy);
        const int rows = y1 - y0;
        for (int ox = 0; ox < ow; ++ox) {
            // n is the real number of source pixels in the block, which is smaller at the right
            // and bottom edges. With width 10 and factor 4 the last block is 2 columns wide, so it
            // divides by rows*2. Adding n/2 rounds to the nearest value.
            const quint32 n = quint32(rows * (std::min(w, (ox + 1) * factor) - ox * factor));
            for (int c = 0; c < 3; ++c)
                dst[3 * ox + c] = uchar((sums[size_t(ox) * 3 + c] + n / 2) / n);
        }
    }
    return out;
}

QImage NewRgb888(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    // Rows are padded to a multiple of 4 bytes, as QImage lays them out; width 5 needs 15 bytes
    // and is padded to 16.
    const qint64 bpl = (qint64(width) * 3 + 3) & ~qint64(3);
    const qint64 bytes = bpl * height;
    constexpr qint64 kHugePage = qint64(2) << 20;
    // Bitmaps under 4 MiB (two huge pages) use ordinary QImage allocation. So does any bitmap
    // whose row stride would not fit in an int.
    if (bytes < 2 * kHugePage || bpl > INT_MAX) {
        QImage small(width, height, QImage::Format_RGB888);
        if (small.isNull())
            NoteAllocationFailure();
        return small;
    }
    // Large bitmaps come from the decode budget's buffer cache: memory
    // touched by an earlier picture, given back to the system when the job
    // ends, instead of fresh pages for every picture and freed blocks
    // scattered over the allocator's heaps.
    void *buffer = TDecodeBudget::Shared().GetBuffer(size_t(bytes));
    if (!buffer)
        return QImage();  // GetBuffer noted the failure
    // The cleanup function returns the buffer to the budget's cache once no QImage refers to the
    // data any longer.
    return QImage(static_cast<uchar *>(buffer), width, height, qsizetype(bpl), QImage::Format_RGB888,
                  [](void *p) { TDecodeBudget::Shared().PutBuffer(p, TDecodeBudget::kMinCachedBuffer); },
                  buffer);
}

QImage ToOpaqueRgb888(const QImage &src, TColor paper, const colour::TToSrgb *rgbaToSrgb)
{
    if (src.isNull())
        return QImage();
    // Opaque sources need neither paper nor the colour transform; rgbaToSrgb is applied only on
    // the alpha path below.
    if (!src.hasAlphaChannel()) {
        if (src.format() == QImage::Format_RGB888)
            return src;
        return src.convertToFormat(QImage::Format_RGB888);
    }
    const int w = src.width();
    const int h = src.height();
    QImage out(w, h, QImage::Format_RGB888);
    if (out.isNull())
        return QImage();
    // paper is 0x00BBGGRR, so red is the low byte.
    const int pr = int(paper & 0xFF);
    const int pg = int((paper >> 8) & 0xFF);
    const int pb = int((paper >> 16) & 0xFF);
    // Converted a band at a time so that 16-bit and indexed sources never
    // need a second full-size copy.
    constexpr int kBand = 32;
    for (int y0 = 0; y0 < h; y0 += kBand) {
        const int rows = qMin(kBand, h - y0);
        // band wraps the source rows in place without copying, so it is used only while src is
        // alive.
        QImage band(src.constScanLine(y0), w, rows, src.bytesPerLine(), src.format());
        // The wrapping constructor does not carry a palette, so indexed and 1-bit bands are given
        // the source's colour table before conversion.
        if (src.format() == QImage::Format_Indexed8 || src.format() == QImage::Format_Mono
            || src.format() == QImage::Format_MonoLSB)
            band.setColorTable(src.colorTable());
        QImage straight = band.convertToFormat(QImage::Format_RGBA8888);
        if (rgbaToSrgb)
            colour::ApplyToImage(*rgbaToSrgb, straight);
        for (int r = 0; r < rows; ++r) {
            const uchar *s = straight.constScanLine(r);
            uchar *d = out.scanLine(y0 + r);
            for (int x = 0; x < w; ++x, s += 4, d += 3) {
                const int a = s[3];
                // Fully opaque pixels are copied unchanged.
                if (a == 255) {
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                } else {
                    // Example: value 200 at alpha 128 on paper 255 gives t = 25600 + 32385 + 128 =
                    // 58113, and (58113 + 227) >> 8 = 227.
                    d[0] = BlendChannel(s[0], a, pr);
                    d[1] = BlendChannel(s[1], a, pg);
                    d[2] = BlendChannel(s[2], a, pb);
                }
            }
        }
    }
    return out;
}

QImage ApplyOrientation(const QImage &img, int orientation)
{
    if (img.isNull())
        return img;
    // Values 5 to 8 involve a quarter turn, so their results swap width and height; values 2 to 4
    // only mirror.
    const QTransform quarter = QTransform().rotate(90);
    const QTransform threeQuarters = QTransform().rotate(270);
    switch (orientation) {
    case 2: return img.mirrored(true, false);
    case 3: return img.mirrored(true, true);
    case 4: return img.mirrored(false, true);
    case 5: return img.transformed(quarter).mirrored(true, false);   // transpose
    case 6: return img.transformed(quarter);
    case 7: return img.transformed(quarter).mirrored(false, true);   // transverse
    case 8: return img.transformed(threeQuarters);
    default: return img;
    }
}

}  // namespace decode
