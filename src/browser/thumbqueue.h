#pragma once
// Makes the file list's thumbnails on worker threads.
//
// Requests come from painting, so the items on screen are asked for first;
// the newest request is served first, which moves the items scrolled into
// view ahead of those scrolled away. A new folder (Reset) drops everything
// still queued, and results of an older folder are not reported.
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

class TThumbnailQueue : public QObject {
    Q_OBJECT
public:
    explicit TThumbnailQueue(QObject *parent = nullptr);
    ~TThumbnailQueue() override;

    // Asks for a thumbnail of `path` whose longer side is `size` pixels.
    // Repeated requests for a path already queued or done move it to the
    // front or are ignored.
    void request(const QString &path, int size);
    // Forgets all requests (a new folder, another size).
    void reset();
    // Waits until the workers are idle (tests and benchmarks).
    bool waitIdle(int timeoutMs);

signals:
    void thumbnailReady(const QString &path, const QImage &image);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
