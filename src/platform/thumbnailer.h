#pragma once
// Makes thumbnails on worker threads, one per core. Requests wait in a queue
// ordered by priority; the list asks again with the items it shows while it
// scrolls, so the visible thumbnails come first. A thumbnail comes from, in
// this order: the shared thumbnail store (no decoding), the camera's preview
// embedded in the EXIF data (unless high quality is asked for and when it is
// large enough), or a decode at a reduced scale, whose result is written to
// the store for the next time and for other programs.
//
// Results arrive on the thread that owns the thumbnailer through the queued
// signal thumbnailReady; a request cancelled or replaced before its result
// arrives is not reported.
#include "platform/thumbstore.h"
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <map>

class TThumbnailer : public QObject {
    Q_OBJECT
public:
    // Decodes `path` so that its longest side is at least `side` where the
    // format allows a reduced decode; a null image when it cannot.
    using TDecodeFn = std::function<QImage(const QString &path, int side)>;

    explicit TThumbnailer(const TThumbStore &store, QObject *parent = nullptr);
    ~TThumbnailer() override;

    // Where thumbnails are kept; takes effect for the requests not yet begun.
    void setStore(const TThumbStore &store);
    // True: thumbnails are made from the picture itself; false: the embedded
    // EXIF preview is used when it is large enough.
    void setHighQuality(bool on);
    // Replaces the decoder (tests count decodes with it).
    void setDecoder(TDecodeFn decode);
    // Number of worker threads (default: one per core).
    void setThreadCount(int count);

    // Asks for a thumbnail of at most `size` pixels on its longest side. A
    // path already waiting takes the new size and the higher priority.
    void request(const QString &path, int size, int priority = 0);
    // Moves the given paths, in this order, before everything else waiting.
    void reprioritise(const QStringList &paths);
    // Drops the request for `path`; a result already under way is discarded.
    void cancel(const QString &path);
    void cancelAll();
    // Removes the stored thumbnail of `path` and makes it again.
    void rebuild(const QString &path, int size, int priority = 0);

    // Requests waiting or being made.
    int pending() const;
    // Waits until every request has been made, at most `msecs` (tests,
    // benchmarks and shutting down); results are still delivered by queued
    // signals. False on time-out.
    bool waitForDone(int msecs = -1);

signals:
    // `image` is null when the picture could not be thumbnailed.
    void thumbnailReady(const QString &path, const QImage &image);

private:
    struct TJob {
        std::pair<qint64, quint64> key;  // (-priority, order of arrival)
        int size = 0;
        quint64 ticket = 0;
        bool forget = false;
    };
    struct TTake {
        QString path;
        int size = 0;
        quint64 ticket = 0;
        bool forget = false;
    };

    bool take(TTake &job);
    void workerLoop();
    void finish(const TTake &job, const QImage &image);
    QImage make(const TTake &job, const TThumbStore &store, bool highQuality, const TDecodeFn &decode) const;
    void enqueue(const QString &path, int size, qint64 priority, bool forget);
    void startWorkers();

    mutable QMutex m_mutex;
    QHash<QString, TJob> m_waiting;
    std::map<std::pair<qint64, quint64>, QString> m_order;
    QHash<QString, quint64> m_live;  // the ticket whose result is still wanted
    QHash<QString, int> m_running;   // paths being made, with their size
    int m_inFlight = 0;
    int m_workers = 0;
    int m_threadCount = 0;
    quint64 m_nextSeq = 0;
    quint64 m_nextTicket = 0;
    qint64 m_topPriority = 1 << 30;
    TThumbStore m_store;
    bool m_highQuality = false;
    TDecodeFn m_decode;
    QThreadPool m_pool;
};
