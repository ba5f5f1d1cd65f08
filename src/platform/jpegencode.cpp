/*
 * Compresses pictures to JPEG in memory through libjpeg, one row at a time taken from a callback,
 * so each caller only has to say where row y starts. EncodeJpeg picks the row layout from the
 * QImage format and converts other formats to RGB888; EncodeJpegTurned hands turns and windows to
 * TTurnedRows and target sizes to TShrunkRows, then encodes their RGB rows. Every path ends in
 * Encode, where a libjpeg error jumps back to the setjmp and is returned as the trap's message.
 */
#include "platform/jpegencode.h"
#include "platform/turnedrows.h"
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
// jpeglib.h needs size_t and FILE declared first.
#include "platform/jpegerror.h"
#include <jpeglib.h>

namespace {

// Everything libjpeg touches lives on the heap, so nothing on the stack is
// left indeterminate by a long jump back to the setjmp point.
struct TEncoder {
    jpeg_compress_struct cinfo;
    TJpegErrorTrap err;
    bool created = false;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;

    // Runs on every return from Encode, after a long jump too: the compressor is destroyed only if
    // it was created, and the output buffer that jpeg_mem_dest allocated is freed.
    ~TEncoder()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(buffer);
    }
};

}  // namespace

namespace {

bool Encode(int width, int height, TJpegRows layout, int quality,
            const std::function<const unsigned char *(int)> &row, QByteArray *out, QString *error)
{
    out->clear();
    // Sizes are checked before libjpeg sees them; a 0 x 10 picture fails here with no library
    // call.
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION
        || height > JPEG_MAX_DIMENSION) {
        if (error)
            *error = QStringLiteral("no picture to encode");
        return false;
    }
    auto enc = std::make_unique<TEncoder>();
    TEncoder *e = enc.get();
    e->cinfo.err = InstallJpegErrorTrap(e->err);
    // Nonzero only when libjpeg's error handler jumps back here; `enc` is then destroyed on
    // return.
    if (setjmp(e->err.jump)) {
        if (error)
            *error = QString::fromLocal8Bit(e->err.message);
        return false;
    }
    jpeg_create_compress(&e->cinfo);
    e->created = true;
    jpeg_mem_dest(&e->cinfo, &e->buffer, &e->size);
    e->cinfo.image_width = JDIMENSION(width);
    e->cinfo.image_height = JDIMENSION(height);
    switch (layout) {
    case TJpegRows::Grey:
        e->cinfo.input_components = 1;
        e->cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case TJpegRows::Rgb:
        e->cinfo.input_components = 3;
        e->cinfo.in_color_space = JCS_RGB;
        break;
    case TJpegRows::Bgrx:
        e->cinfo.input_components = 4;
        e->cinfo.in_color_space = JCS_EXT_BGRX;
        break;
    }
    jpeg_set_defaults(&e->cinfo);
    // Quality outside 1 to 100 is clamped: 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&e->cinfo, std::clamp(quality, 1, 100), TRUE);
    // Optimal Huffman tables give a smaller file at the cost of an extra pass over the data.
    e->cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&e->cinfo, TRUE);
    while (e->cinfo.next_scanline < e->cinfo.image_height) {
        // libjpeg takes non-const row pointers but only reads the input rows.
        JSAMPROW r = const_cast<JSAMPROW>(row(int(e->cinfo.next_scanline)));
        jpeg_write_scanlines(&e->cinfo, &r, 1);
    }
    // Finishing flushes the last data; the result is then copied out before TEncoder frees the
    // library's buffer.
    jpeg_finish_compress(&e->cinfo);
    *out = QByteArray(reinterpret_cast<const char *>(e->buffer), qsizetype(e->size));
    return true;
}

}  // namespace

bool EncodeJpegRows(const unsigned char *pixels, int width, int height, qsizetype stride,
                    TJpegRows layout, int quality, QByteArray *out, QString *error)
{
    if (!pixels) {
        out->clear();
        if (error)
            *error = QStringLiteral("no picture to encode");
        return false;
    }
    // Row y begins `stride` bytes after row y-1, so rows padded at the end are stepped over.
    return Encode(width, height, layout, quality,
                  [&](int y) { return pixels + stride * qsizetype(y); }, out, error);
}

bool EncodeJpegTurned(const QImage &bitmap, int quarterTurns, QRect window, QSize size,
                      int quality, QByteArray *out, QString *error)
{
    const bool whole = window.isEmpty() || window == bitmap.rect();
    // No turn (0, 4 or -4 quarter turns), no window and no resize: the picture is encoded as it
    // is.
    if (quarterTurns % 4 == 0 && whole && (size.isEmpty() || size == bitmap.size()))
        return EncodeJpeg(bitmap, quality, out, error);
    TTurnedRows rows(bitmap, quarterTurns, window);
    const QSize cut(rows.Width(), rows.Height());
    // The cut and turned picture at its own size needs no shrinking.
    if (size.isEmpty() || size == cut)
        return Encode(rows.Width(), rows.Height(), TJpegRows::Rgb, quality,
                      [&](int y) { return rows.Row(y); }, out, error);
    // A size that CanShrink refuses fails without encoding anything.
    if (!CanShrink(cut, size)) {
        out->clear();
        if (error)
            *error = QStringLiteral("the picture cannot be shrunk to that size");
        return false;
    }
    TShrunkRows shrunk(rows, size);
    return Encode(shrunk.Width(), shrunk.Height(), TJpegRows::Rgb, quality,
                  [&](int y) { return shrunk.Row(y); }, out, error);
}

bool EncodeJpeg(const QImage &bitmap, int quality, QByteArray *out, QString *error)
{
    QImage img = bitmap;
    TJpegRows layout = TJpegRows::Rgb;
    switch (img.format()) {
    case QImage::Format_RGB888:
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Opaque pictures only: the alpha byte is passed over.
        layout = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJpegRows::Bgrx : TJpegRows::Rgb;
        if (layout == TJpegRows::Rgb)
            img = img.convertToFormat(QImage::Format_RGB888);
        break;
    default:
        img = img.convertToFormat(QImage::Format_RGB888);
        break;
    }
    // A null input, or a conversion that failed, gives no picture.
    if (img.isNull()) {
        out->clear();
        if (error)
            *error = QStringLiteral("no picture to encode");
        return false;
    }
    // bytesPerLine serves as the stride, so padding at the end of each row is skipped.
    return EncodeJpegRows(img.constBits(), img.width(), img.height(), img.bytesPerLine(), layout,
                          quality, out, error);
}
