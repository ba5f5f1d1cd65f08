#pragma once
// The last pass over a PDF the PDF writer made: pictures encoded ahead put
// in the place of their marks, the writer's own JPEG pictures re-encoded at
// the chosen quality, and the exact page size set.
#include "engine/encodedpicture.h"
#include "platform/safefile.h"
#include <QSizeF>
#include <QString>
#include <memory>
#include <string>
#include <unordered_map>

// Pictures encoded ahead of the document (TEncodedPicture), kept in a scratch
// file beside the output until the last pass copies them into place, so that
// a long document does not hold them all in memory.
class TPdfPictureSpool {
public:
    explicit TPdfPictureSpool(QString outputPath);
    ~TPdfPictureSpool();
    TPdfPictureSpool(const TPdfPictureSpool &) = delete;
    TPdfPictureSpool &operator=(const TPdfPictureSpool &) = delete;

    // Appends a picture; false with the file's name and the system's message
    // in *error when the scratch file cannot take it.
    bool Add(const TEncodedPicture &pic, QString *error);

    struct TEntry {
        qint64 offset = 0;
        qint64 size = 0;
        int width = 0;
        int height = 0;
    };
    const TEntry *Find(quint64 id) const;
    int Count() const { return int(m_entries.size()); }
    // The scratch file, empty before the first picture.
    QString Path() const;
    // Removes the scratch file.
    void Discard();

private:
    QString m_outputPath;
    std::unique_ptr<TSafeFile> m_file;
    qint64 m_end = 0;
    std::unordered_map<quint64, TEntry> m_entries;
};

struct TPdfRecompressResult {
    bool ok = false;
    QString error;
    int placed = 0;        // pictures of the spool put in place of their marks
    int images = 0;        // JPEG image streams re-encoded
    qint64 bytesBefore = 0;  // their sizes before and after
    qint64 bytesAfter = 0;
};

// Reads `input`, puts every picture of `pictures` in place of its mark,
// re-encodes every other image stream compressed with DCTDecode alone (grey
// or RGB, 8 bits) at `quality`, and writes the document to `output` with the
// other streams left uncompressed. A non-empty `pageSize` (points, as the
// page is seen) replaces every page's media box: the PDF writer rounds page
// sizes to whole points.
TPdfRecompressResult RecompressPdfJpegs(const QString &input, const QString &output, int quality,
                                        QSizeF pageSize = QSizeF(),
                                        const TPdfPictureSpool *pictures = nullptr);
// The same into an open file, which the caller commits.
TPdfRecompressResult RecompressPdfJpegs(const QString &input, TSafeFile &output, int quality,
                                        QSizeF pageSize = QSizeF(),
                                        const TPdfPictureSpool *pictures = nullptr);

// Re-encodes one JPEG (grey or RGB) at `quality`. Returns false (and leaves
// `out` empty) for data it does not handle or cannot decode.
bool RecompressJpeg(const unsigned char *data, size_t size, int quality, std::string &out,
                    QString *error = nullptr);
