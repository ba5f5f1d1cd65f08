/*
 * Runs a prioritised thumbnail queue on a thread pool. request and rebuild put a job into
 * m_waiting and m_order under m_mutex and start workers; each worker loop takes the best job,
 * records it in m_running, makes the image from the store, the EXIF preview or the decoder, and
 * finish posts the result to the owner's thread. m_live maps each path to the ticket whose result
 * is still wanted, so cancelling or asking again makes older results be dropped on delivery.
 * Store, quality flag and decoder are copied for each job, so setters affect only jobs taken
 * later.
 */
#include "platform/thumbnailer.h"
#include "platform/sourceresolve.h"
#include "platform/picturedecode.h"
#include "platform/thumbexif.h"
#include <QFileInfo>
#include <QMutexLocker>
#include <QRunnable>
#include <QThread>
#include <algorithm>
#include <new>

namespace {

QImage fitTo(const QImage &img, int side)
{
    // Only shrinks: a 100x50 image fitted to 64 becomes 64x32, while a 40x30 one is returned as it
    // is.
    if (img.isNull() || side <= 0 || (img.width() <= side && img.height() <= side))
        return img;
    return img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage defaultDecode(const QString &path, int side)
{
    TDecodedPicture d = LoadPictureBitmap(path, side, side, TColor(0x00FFFFFF));
    // Lack of memory passes; it must not mark the picture as one that fails.
    if (d.outOfMemory)
        throw std::bad_alloc();
    return std::move(d.bitmap);
}

}  // namespace

TThumbnailer::TThumbnailer(const TThumbStore &store, QObject *parent)
    : QObject(parent), m_threadCount(std::max(1, QThread::idealThreadCount())), m_store(store),
      m_decode(defaultDecode)
{
    m_pool.setMaxThreadCount(m_threadCount);
}

TThumbnailer::~TThumbnailer()
{
    // Waiting jobs are dropped first, so the pool waits only for jobs already taken.
    cancelAll();
    m_pool.waitForDone();
}

void TThumbnailer::setStore(const TThumbStore &store)
{
    QMutexLocker lock(&m_mutex);
    m_store = store;
}

void TThumbnailer::setHighQuality(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_highQuality = on;
}

void TThumbnailer::setDecoder(TDecodeFn decode)
{
    QMutexLocker lock(&m_mutex);
    // A null function restores the default decoder, so m_decode is never empty.
    m_decode = decode ? std::move(decode) : TDecodeFn(defaultDecode);
}

void TThumbnailer::setThreadCount(int count)
{
    QMutexLocker lock(&m_mutex);
    m_threadCount = std::max(1, count);
    m_pool.setMaxThreadCount(m_threadCount);
}

// The caller holds m_mutex. Keys sort by negated priority, so higher priorities come first in
// m_order, and by arrival among equal priorities.
void TThumbnailer::enqueue(const QString &path, int size, qint64 priority, bool forget)
{
    auto it = m_waiting.find(path);
    if (it != m_waiting.end()) {
        TJob &job = *it;
        job.size = size;
        job.forget = job.forget || forget;
        // A waiting job only moves forward: with priority 5 waiting, a request at 9 requeues it
        // behind earlier jobs of priority 9, while one at 2 leaves it in place; the size is always
        // replaced and a rebuild flag is never cleared.
        if (-priority < job.key.first) {
            m_order.erase(job.key);
            job.key = {-priority, m_nextSeq++};
            m_order.emplace(job.key, path);
        }
        return;
    }
    const auto running = m_running.constFind(path);
    // Otherwise a new job with a new ticket is queued, and that ticket in m_live makes the running
    // job's result be dropped.
    if (!forget && running != m_running.constEnd() && *running >= size && m_live.contains(path))
        return;  // already being made at this size; its result will come
    TJob job;
    job.key = {-priority, m_nextSeq++};
    job.size = size;
    job.ticket = ++m_nextTicket;
    job.forget = forget;
    m_waiting.insert(path, job);
    m_order.emplace(job.key, path);
    m_live.insert(path, job.ticket);
}

void TThumbnailer::startWorkers()
{
    // Workers are started up to the thread count and up to the number of jobs waiting or running;
    // m_workers drops in take when a loop ends.
    while (m_workers < m_threadCount && m_workers < m_inFlight + int(m_waiting.size())) {
        ++m_workers;
        m_pool.start(QRunnable::create([this] { workerLoop(); }));
    }
}

void TThumbnailer::request(const QString &path, int size, int priority)
{
    if (path.isEmpty() || size <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    enqueue(path, size, priority, false);
    startWorkers();
}

void TThumbnailer::rebuild(const QString &path, int size, int priority)
{
    if (path.isEmpty() || size <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    enqueue(path, size, priority, true);
    startWorkers();
}

void TThumbnailer::reprioritise(const QStringList &paths)
{
    QMutexLocker lock(&m_mutex);
    const qint64 n = paths.size();
    // Each call takes a band above all earlier calls: with three paths and base B they get
    // priorities B+3, B+2 and B+1 in list order, and m_topPriority moves to B+4; paths not waiting
    // are skipped.
    const qint64 base = m_topPriority;
    m_topPriority += n + 1;
    for (qint64 i = 0; i < n; ++i) {
        auto it = m_waiting.find(paths[int(i)]);
        if (it == m_waiting.end())
            continue;
        m_order.erase(it->key);
        it->key = {-(base + n - i), m_nextSeq++};
        m_order.emplace(it->key, paths[int(i)]);
    }
}

void TThumbnailer::cancel(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_waiting.find(path);
    if (it != m_waiting.end()) {
        m_order.erase(it->key);
        m_waiting.erase(it);
    }
    // Removing the ticket makes finish drop a result already being made; m_running is left for the
    // worker to clear.
    m_live.remove(path);
}

void TThumbnailer::cancelAll()
{
    QMutexLocker lock(&m_mutex);
    m_waiting.clear();
    m_order.clear();
    m_live.clear();
}

int TThumbnailer::pending() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_waiting.size()) + m_inFlight;
}

bool TThumbnailer::waitForDone(int msecs)
{
    return m_pool.waitForDone(msecs);
}

bool TThumbnailer::take(TTake &job)
{
    QMutexLocker lock(&m_mutex);
    if (m_order.empty()) {
        // Decremented under the same lock in which the queue was seen empty, so startWorkers never
        // counts a loop that is about to end.
        --m_workers;
        return false;
    }
    auto first = m_order.begin();
    job.path = first->second;
    m_order.erase(first);
    // m_order and m_waiting hold the same paths, as every method that changes one changes the
    // other.
    const TJob waiting = m_waiting.take(job.path);
    job.size = waiting.size;
    job.ticket = waiting.ticket;
    job.forget = waiting.forget;
    m_running.insert(job.path, job.size);
    ++m_inFlight;
    return true;
}

void TThumbnailer::workerLoop()
{
    TTake job;
    while (take(job)) {
        TThumbStore store({});
        bool highQuality = false;
        TDecodeFn decode;
        {
            QMutexLocker lock(&m_mutex);
            store = m_store;
            highQuality = m_highQuality;
            decode = m_decode;
        }
        QImage image;
        try {
            image = make(job, store, highQuality, decode);
        } catch (...) {
            image = QImage();  // a failing decoder must not end the worker; nothing is recorded
        }
        finish(job, image);
    }
}

QImage TThumbnailer::make(const TTake &job, const TThumbStore &store, bool highQuality,
                          const TDecodeFn &decode) const
{
    // The decoder is asked for the side of this size class, and stored thumbnails are kept by
    // class.
    const TThumbSize bucket = ThumbSizeFor(job.size);
    if (NeedsLocalCopy(job.path)) {
        // A picture of a zip folder: made from its local copy each time and
        // kept out of the shared store, whose entries would outlive the copy.
        const QString local = ResolvePathToLocalFile(job.path);
        if (local.isEmpty())
            return QImage();
        if (!highQuality) {
            const QImage embedded = EmbeddedExifThumbnail(local);
            // The preview is used only when its longest side reaches the requested size: a
            // 160-pixel preview serves a request for 128 but not one for 256.
            if (!embedded.isNull() && std::max(embedded.width(), embedded.height()) >= job.size)
                return fitTo(embedded, job.size);
        }
        const QImage decoded = decode(local, int(bucket));
        return decoded.isNull() ? QImage() : fitTo(decoded, job.size);
    }
    // A rebuild skips the stored image and the failure record, so a stale or failed thumbnail is
    // made again.
    if (job.forget) {
        store.forget(job.path);
    } else {
        const QImage stored = store.lookup(job.path, bucket);
        if (!stored.isNull())
            return fitTo(stored, job.size);
        if (store.hasFailed(job.path))
            return QImage();
    }
    const QFileInfo info(job.path);
    if (!info.isFile() || !info.isReadable())
        return QImage();
    if (!highQuality) {
        const QImage embedded = EmbeddedExifThumbnail(job.path);
        if (!embedded.isNull() && std::max(embedded.width(), embedded.height()) >= job.size)
            return fitTo(embedded, job.size);
    }
    const QImage decoded = decode(job.path, int(bucket));
    if (decoded.isNull()) {
        store.recordFailure(job.path);
        return QImage();
    }
    // The store keeps the class-sized image and the caller gets the requested size, so a later
    // request of another size in the same class reuses it.
    const QImage thumb = fitTo(decoded, int(bucket));
    store.store(job.path, bucket, thumb);
    return fitTo(thumb, job.size);
}

void TThumbnailer::finish(const TTake &job, const QImage &image)
{
    const QString path = job.path;
    const quint64 ticket = job.ticket;
    // Posted to this object's thread, where the ticket check drops results of cancelled or
    // superseded requests; removing the entry lets a later request for the path be queued rather
    // than skipped as running.
    QMetaObject::invokeMethod(
        this,
        [this, path, ticket, image] {
            {
                QMutexLocker lock(&m_mutex);
                auto it = m_live.find(path);
                if (it == m_live.end() || *it != ticket)
                    return;  // cancelled or asked again since
                m_live.erase(it);
            }
            emit thumbnailReady(path, image);
        },
        Qt::QueuedConnection);
    // Cleared after the result is posted, so pending still counts this job until then.
    QMutexLocker lock(&m_mutex);
    m_running.remove(path);
    --m_inFlight;
}
