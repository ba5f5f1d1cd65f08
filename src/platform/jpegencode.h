#pragma once
// Encoding bitmaps as baseline JPEG with libjpeg.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

// Sample layouts EncodeJpegRows takes.
enum class TJpegRows { Grey, Rgb, Bgrx };

// Encodes `height` rows of `width` pixels, `stride` bytes apart, at
// `quality` (1..100) with optimised Huffman tables. Grey rows give a
// one-component picture, the others three. False with *error set when
// libjpeg refuses; `out` is then empty.
bool EncodeJpegRows(const unsigned char *pixels, int width, int height, qsizetype stride,
                    TJpegRows layout, int quality, QByteArray *out, QString *error = nullptr);

// Encodes an opaque bitmap of any format as a three-component JPEG.
bool EncodeJpeg(const QImage &bitmap, int quality, QByteArray *out, QString *error = nullptr);

// Encodes the window `window` (in the turned picture's coordinates; empty:
// all of it) of `bitmap` turned by `quarterTurns` clockwise and shrunk to
// `size` (empty: the window's size; see CanShrink), reading it through
// TTurnedRows and TShrunkRows instead of making a copy for each step.
bool EncodeJpegTurned(const QImage &bitmap, int quarterTurns, QRect window, QSize size,
                      int quality, QByteArray *out, QString *error = nullptr);
