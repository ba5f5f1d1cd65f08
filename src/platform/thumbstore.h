#pragma once
// The desktop's shared thumbnail store: PNG files named by the MD5 of the
// picture's file URI, in one folder per size (normal 128, large 256,
// x-large 512, xx-large 1024 pixels), each carrying the picture's URI and
// modification time in the text keys Thumb::URI and Thumb::MTime. File
// managers and viewers read and write the same files, so a thumbnail made by
// any of them serves all. Pictures that cannot be thumbnailed are recorded
// under fail/<program>/ so that they are not tried again until they change.
//
// Per-folder storage keeps the thumbnails in a ".sh_thumbnails" folder next
// to the pictures, named by the picture's URI relative to that folder
// ("./name"). A per-folder store that cannot be written (a read-only medium)
// falls back to the central folder.
//
// Everything here is safe to call from any thread: it only reads and writes
// files, and every file is written under a temporary name and renamed into
// place, with mode 0600.
#include <QDateTime>
#include <QImage>
#include <QString>

// The sizes of the freedesktop thumbnail standard, by the longest side in pixels.
enum class TThumbSize { Normal = 128, Large = 256, XLarge = 512, XXLarge = 1024 };

// The smallest size whose pictures are at least `pixels` on their longest side
// (the largest one beyond 1024).
TThumbSize ThumbSizeFor(int pixels);
// "normal", "large", "x-large" or "xx-large".
QString ThumbSizeFolder(TThumbSize size);

// The canonical file URI of a local path ("file:///home/a/b%20c.jpg"):
// absolute, with every byte outside the URI's unreserved and path characters
// percent-encoded in upper-case hex, the way desktop file managers spell it.
QString ThumbFileUri(const QString &path);
// The MD5 of `uri` in lower-case hex followed by ".png".
QString ThumbFileName(const QString &uri);

struct TThumbStoreOptions {
    QString centralFolder;       // the store's root, e.g. ~/.cache/thumbnails/
    bool perFolder = false;      // keep thumbnails in each picture's .sh_thumbnails/
    QString program = QStringLiteral("sheetcrafter");  // name of the fail/ subfolder
};

class TThumbStore {
public:
    explicit TThumbStore(TThumbStoreOptions options);

    const TThumbStoreOptions &options() const { return m_options; }

    // The thumbnail the store would read or write for `picture` at `size`:
    // in the central store, or in the picture's .sh_thumbnails when the store
    // is per folder.
    QString thumbPath(const QString &picture, TThumbSize size) const;
    // The failure record in the central store.
    QString failPath(const QString &picture) const;

    // A current thumbnail of `picture` at `size` or a larger size, from the
    // picture's .sh_thumbnails or the central store (whichever holds one),
    // scaled down to `size` when it came from a larger one. Null when none
    // exists or the ones found are stale (their URI or modification time does
    // not match the picture any more) or unreadable. `stale` tells whether an
    // outdated thumbnail was found.
    QImage lookup(const QString &picture, TThumbSize size, bool *stale = nullptr) const;

    // Writes `thumb` (at most `size` on its longest side; larger ones are
    // scaled down) for `picture` with its URI and modification time. False
    // with a message in `error` when the picture cannot be read or the file
    // cannot be written; the store is then as it was.
    bool store(const QString &picture, TThumbSize size, const QImage &thumb, QString *error = nullptr) const;

    // Whether this program recorded that `picture`, as it is now, cannot be
    // thumbnailed.
    bool hasFailed(const QString &picture) const;
    bool recordFailure(const QString &picture, QString *error = nullptr) const;

    // Removes every thumbnail and failure record of `picture` that this store
    // could have written (all sizes), so that the next request makes it again.
    void forget(const QString &picture) const;

private:
    QString sharedRoot(const QString &picture) const;
    bool writePng(const QString &target, const QImage &image, const QString &uri, qint64 mtime,
                  qint64 fileSize, QString *error) const;

    TThumbStoreOptions m_options;
};
