/*
 * Encodes a picture region to JPEG once under a process-wide number and builds a six-pixel mark
 * image. The mark's RGB samples carry a fixed eight-byte prefix, that number big-endian and two
 * check bytes. PictureMarkNumber reads those 18 bytes back, so a later pass can swap the mark for
 * the stored JPEG.
 */
#include "engine/encodedpicture.h"
#include "platform/jpegencode.h"
#include <atomic>
#include <cstring>

namespace {

std::atomic<quint64> lastPictureNumber{0};

// Eight bytes no photograph's two-pixel corner is likely to hold, then the
// number (big-endian), then a check of it.
constexpr unsigned char kMarkMagic[8] = {0x89, 'S', 'C', 'p', 'i', 'c', 0x0D, 0x0A};
constexpr size_t kMarkBytes = size_t(kPictureMarkWidth) * kPictureMarkHeight * 3;
static_assert(kMarkBytes == 18);

// Rotates the running byte left by one and XORs in each number byte; salts 0 and 1 give two
// different check bytes over the same eight.
unsigned char Check(const unsigned char *number, int salt)
{
    unsigned char c = static_cast<unsigned char>(0xA5 ^ salt);
    for (int i = 0; i < 8; ++i)
        c = static_cast<unsigned char>((c << 1 | c >> 7) ^ number[i]);
    return c;
}

}  // namespace

QImage TEncodedPicture::Mark() const
{
    unsigned char bytes[kMarkBytes];
    std::memcpy(bytes, kMarkMagic, 8);
    // Byte 8 receives the highest byte of id and byte 15 the lowest.
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = static_cast<unsigned char>(id >> (56 - 8 * i));
    bytes[16] = Check(bytes + 8, 0);
    bytes[17] = Check(bytes + 8, 1);
    QImage mark(kPictureMarkWidth, kPictureMarkHeight, QImage::Format_RGB32);
    // Three bytes per pixel along the single row: pixel x takes bytes 3x to 3x+2 as red, green,
    // blue.
    for (int x = 0; x < kPictureMarkWidth; ++x)
        mark.setPixel(x, 0, qRgb(bytes[3 * x], bytes[3 * x + 1], bytes[3 * x + 2]));
    return mark;
}

quint64 PictureMarkNumber(const unsigned char *rgb, size_t size)
{
    if (!rgb || size != kMarkBytes || std::memcmp(rgb, kMarkMagic, 8) != 0)
        return 0;
    // Both check bytes must match, so a changed sample in the number is rejected rather than read
    // as another picture.
    if (rgb[16] != Check(rgb + 8, 0) || rgb[17] != Check(rgb + 8, 1))
        return 0;
    quint64 n = 0;
    for (int i = 0; i < 8; ++i)
        n = n << 8 | rgb[8 + i];
    return n;
}

std::shared_ptr<const TEncodedPicture> EncodePicture(const QImage &bitmap, int quarterTurns,
                                                     QRect window, QSize size, int quality)
{
    // An odd turn swaps the sides: a 400 x 300 bitmap turned once clips the window against 300 x
    // 400.
    const QSize turned = quarterTurns % 2 ? bitmap.size().transposed() : bitmap.size();
    const QRect all(QPoint(0, 0), turned);
    window = window.isEmpty() ? all : window.intersected(all);
    if (size.isEmpty())
        size = window.size();
    QByteArray jpeg;
    if (window.isEmpty()
        || !EncodeJpegTurned(bitmap, quarterTurns, window, size, quality, &jpeg))
        return nullptr;
    auto pic = std::make_shared<TEncodedPicture>();
    // Pre-increment makes the first number 1, so 0 stays free to mean "not a mark".
    pic->id = ++lastPictureNumber;
    pic->jpeg = std::move(jpeg);
    pic->size = size;
    return pic;
}
