#pragma once
// Re-encoding the JPEG pictures of a finished PDF at a chosen quality.
#include "platform/safefile.h"
#include <QSizeF>
#include <QString>
#include <string>

struct TPdfRecompressResult {
    bool ok = false;
    QString error;
    int images = 0;        // JPEG image streams re-encoded
    qint64 bytesBefore = 0;  // their sizes before and after
    qint64 bytesAfter = 0;
};

// Reads `input`, re-encodes every image stream compressed with DCTDecode
// alone (grey or RGB, 8 bits) at `quality`, and writes the document to
// `output` with the other streams left uncompressed. A non-empty `pageSize`
// (points, as the page is seen) replaces every page's media box: the PDF
// writer rounds page sizes to whole points.
TPdfRecompressResult RecompressPdfJpegs(const QString &input, const QString &output, int quality,
                                        QSizeF pageSize = QSizeF());
// The same into an open file, which the caller commits.
TPdfRecompressResult RecompressPdfJpegs(const QString &input, TSafeFile &output, int quality,
                                        QSizeF pageSize = QSizeF());

// Re-encodes one JPEG (grey or RGB) at `quality`. Returns false (and leaves
// `out` empty) for data it does not handle or cannot decode.
bool RecompressJpeg(const unsigned char *data, size_t size, int quality, std::string &out,
                    QString *error = nullptr);
