#pragma once
// Reading picture headers and decoding pictures into upright 24-bit bitmaps.
#include "base/basetypes.h"
#include "platform/decodebudget.h"
#include <QImage>
#include <QString>


struct TPictureParams {
    bool ok = false;  // false: the file could not be read as a picture
    int width = 0;    // as stored in the header, not turned by orientation
    int height = 0;
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
};

// Reads only the header: pixel size, bits per sample and samples per pixel.
// The format is detected from the content. A file that is not a readable
// picture gives ok == false and zeros.
TPictureParams ReadPictureParams(const QString &path);

struct TDecodedPicture {
    QImage bitmap;      // QImage::Format_RGB888-compatible upright picture; null on failure
    int reduction = 1;  // JPEG DCT (or JPEG 2000 resolution) reduction used: 1, 2, 4 or 8
    // The bitmap is null because the memory to decode it could not be had,
    // even with no other decode running: an error to report, not a
    // picture to leave out.
    bool outOfMemory = false;
    // Why the bitmap is null, when there is more to say than that the file
    // is not a readable picture (a decoder module that cannot be loaded).
    QString error;
};

// Decodes `path` into an upright bitmap, at least widthHint x heightHint where
// the format can decode at a reduced size (JPEG, JPEG 2000), orientation
// applied and alpha flattened onto `paperColor`. Camera raw files and
// anything unreadable give a null bitmap. Only regular files are opened.
// Every decode holds a reservation of its estimated peak memory from the
// shared decode budget (platform/decodebudget.h) while it runs; one that
// fails for lack of memory is tried once more alone before it is given up
// with `outOfMemory` set.
// With `fitInside`, the hints are a box the picture is drawn fitted into
// (not cropped to fill it): JPEG and JPEG 2000 files are then reduced as far
// as the fitted picture allows, whichever way it is turned.
// A `jobBudget` is a further limit of the caller's own (an export job's):
// the decode reserves its estimate from it as well, before the shared one.
// With `keepJobShare`, that reservation is handed back instead of released,
// for a caller that goes on working on the bitmap.
// With `uprightBox` as well as `fitInside`, the box is already turned as the
// picture will be on the page: a JPEG is fitted into it as it stands upright
// (its EXIF orientation applied), not either way.
TDecodedPicture LoadPictureBitmap(const QString &path, int widthHint, int heightHint,
                                  TColor paperColor, bool fitInside = false,
                                  TDecodeBudget *jobBudget = nullptr,
                                  TDecodeBudget::TReservation *keepJobShare = nullptr,
                                  bool uprightBox = false);

// Whether the file's content is a camera raw file (TIFF-based raws such as
// CR2, NEF, ARW, DNG, and CRW, RAF, ORF, RW2 and similar); such files are
// listed but not decoded.
bool IsCameraRawFile(const QString &path);

// Number of LoadPictureBitmap calls since the program started (every call
// counts, successful or not). Safe to read from any thread; tests use it to
// see how often a picture was decoded.
quint64 PictureDecodeCount();
