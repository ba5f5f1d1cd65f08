#pragma once
// Pictures encoded once, where they were decoded, for a PDF page. The page
// itself is drawn with a small mark image in the picture's place; the PDF
// sink's last pass finds the mark by the number its pixels carry and puts
// the encoded picture there, so the picture is neither encoded by the PDF
// writer nor decoded and encoded again afterwards.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

struct TEncodedPicture {
    quint64 id = 0;     // unique in the process, never 0
    QByteArray jpeg;    // baseline JPEG, three components
    QSize size;         // pixels

    // The image drawn in the picture's place (drawn without loss, so that
    // its samples reach the document as they are).
    QImage Mark() const;
};

// Encodes the window `window` (empty: all) of `bitmap` turned by
// `quarterTurns` clockwise and shrunk to `size` (empty: not shrunk) at
// `quality` (1..100) under a new number; null when it cannot be encoded.
std::shared_ptr<const TEncodedPicture> EncodePicture(const QImage &bitmap, int quarterTurns,
                                                     QRect window, QSize size, int quality);

// Size of a mark image in pixels.
constexpr int kPictureMarkWidth = 6;
constexpr int kPictureMarkHeight = 1;

// The number a mark carries, from its samples as 8-bit RGB rows; 0 when the
// samples are not a mark.
quint64 PictureMarkNumber(const unsigned char *rgb, size_t size);
