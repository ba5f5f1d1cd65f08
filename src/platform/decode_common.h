#pragma once
// Pieces the picture decoders share: a safe read-only file, the memory and
// size limits that keep hostile files from exhausting the machine, the
// reduction choice, and the conversion of any decoded picture to an opaque
// 24-bit bitmap.
#include "base/basetypes.h"
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace colour {
class TToSrgb;
}

namespace decode {

// Pictures whose header claims more pixels than this are refused even by the
// decoders that could reduce them while decoding (JPEG, JPEG 2000): such
// claims are almost always forged, and decoding them would take too long.
constexpr qint64 kMaxSourcePixels = qint64(1) << 30;

// Upper bound for the memory one decode may hold at its peak (decoder
// buffers plus the 24-bit result). A 100-megapixel 8-bit photo needs about
// 700 MiB through the generic readers, so it still fits.
constexpr qint64 kMaxWorkingBytes = qint64(768) << 20;

// Files that a decoder needs whole in memory are not read beyond this size.
constexpr qint64 kMaxInMemoryFileBytes = qint64(256) << 20;

// A picture file opened for reading. Only regular files are opened: FIFOs,
// devices, sockets and folders are refused before and after opening, so a
// FIFO can never block the caller.
class TPictureFile {
public:
    TPictureFile() = default;
    ~TPictureFile();
    TPictureFile(const TPictureFile &) = delete;
    TPictureFile &operator=(const TPictureFile &) = delete;

    bool open(const QString &path);
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }
    const QString &path() const { return m_path; }

    // Reads up to len bytes at offset; returns the count read (0 at the end
    // or on an error). Does not move any file position.
    qint64 readAt(qint64 offset, void *buffer, qint64 len) const;
    // The whole file, or false when it is larger than `limit` or unreadable.
    bool readAll(QByteArray &out, qint64 limit) const;
    // Moves the descriptor's own position back to the start, for readers
    // that read the descriptor sequentially.
    bool rewind() const;

private:
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_path;
};

// Lower-case extension of `path` with the dot, e.g. ".jpg"; empty when none.
QString LowerExtension(const QString &path);

// The largest reduction among 1, 2, 4, 8 (not beyond maxFactor) whose result,
// each side rounded up, is still at least hintW x hintH. A hint <= 0 asks for
// the full size (factor 1).
int ChooseReduction(int width, int height, int hintW, int hintH, int maxFactor = 8);

// Size hints for a picture of width x height (as stored) that will be drawn
// fitted inside a boxW x boxH box, possibly turned by a quarter: the
// picture's own proportions at the larger of the two fitted scales. A
// decoder that meets these hints gives at least as many pixels as are drawn.
// A box of <= 0 is returned as it is.
QSize FittedDecodeHints(int width, int height, int boxW, int boxH);
// The same for a box already turned as the picture will be (the picture is
// drawn as it stands, width x height, fitted into it): the fitted size.
QSize FittedUprightHints(int width, int height, int boxW, int boxH);

// Side length after reduction by `factor`, rounded up as the decoders do.
inline int ReducedSide(int side, int factor)
{
    return int((qint64(side) + factor - 1) / factor);
}

// Opaque 24-bit copy of any decoded picture (Format_RGB888); transparent
// parts are blended onto `paper` (0x00BBGGRR). Works row by row, so the peak
// memory is the source plus the result. A picture with alpha has its
// colours turned by `rgbaToSrgb` (an Rgba transform, when given) before
// they are blended.
QImage ToOpaqueRgb888(const QImage &src, TColor paper, const colour::TToSrgb *rgbaToSrgb = nullptr);

// A new Format_RGB888 bitmap. Large ones are backed by transparent huge
// pages where the system allows it: filling a fresh 70 MB bitmap otherwise
// costs tens of thousands of page faults, a good part of a full-size decode.
// Null when the memory is not available.
QImage NewRgb888(int width, int height);

// A Format_RGB888 bitmap reduced by `factor` in each direction, every
// pixel the rounded mean of its factor x factor block (blocks at the right
// and bottom edges may be smaller). Factor 1 returns the bitmap itself.
QImage ReduceRgb888(const QImage &src, int factor);

// Blends one straight-alpha pixel onto the paper colour, channel by channel.
inline uchar BlendChannel(int value, int alpha, int paper)
{
    const int t = value * alpha + paper * (255 - alpha) + 128;
    return uchar((t + (t >> 8)) >> 8);
}

// Turns a bitmap upright by an EXIF orientation value (1..8); other values
// leave it as it is.
QImage ApplyOrientation(const QImage &img, int orientation);

}  // namespace decode
