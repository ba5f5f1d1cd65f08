#pragma once
// Makes the file list's thumbnails on worker threads.
//
// Requests come from painting, so the items on screen are asked for first;
// the newest request is served first, which moves the items scrolled into
// view ahead of those scrolled away. A new folder (Reset) drops everything
// still queued, and results of an older folder are not reported. Thumbnails
// are kept in the desktop's shared thumbnail store, so a folder seen before
// (by this program or a file manager) is not decoded again.
#include "platform/thumbnailer.h"
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

class TThumbnailQueue : public QObject {
    Q_OBJECT
public:
    explicit TThumbnailQueue(QObject *parent = nullptr);
    ~TThumbnailQueue() override;

    // Where thumbnails are kept (`cacheFolder` with central storage, each
    // folder's own store otherwise) and whether they are made from the
    // picture itself rather than the camera's embedded preview.
    void Configure(const QString &cacheFolder, bool central, bool highQuality);

    // Asks for a thumbnail of `path` whose longer side is `size` pixels.
    // Repeated requests for a path already queued move it to the front.
    void request(const QString &path, int size);
    // Forgets all requests (a new folder, another size).
    void reset();
    // Forgets all requests and makes every thumbnail asked for from now on
    // again from its picture, until the next reset.
    void rebuildAll();
    // Waits until the workers are idle (tests and benchmarks).
    bool waitIdle(int timeoutMs);

    TThumbnailer &Thumbnailer() { return m_thumbs; }

signals:
    void thumbnailReady(const QString &path, const QImage &image);

private:
    TThumbnailer m_thumbs;
    QSet<QString> m_failed;   // no thumbnail to be had; not asked again
    QSet<QString> m_rebuilt;  // made again since rebuildAll
    int m_size = 0;
    int m_priority = 0;
    bool m_rebuild = false;
};
