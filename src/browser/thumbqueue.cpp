/*
 * Wraps a TThumbnailer with some bookkeeping. A change of requested size cancels all queued work
 * and forgets earlier failures. Paths whose thumbnail came back null are never asked for again.
 * After rebuildAll, the first request for each path asks for a rebuild and later requests are
 * ordinary. Each request carries a priority one higher than the last, and every result, null or
 * not, is re-emitted as thumbnailReady.
 */
#include "browser/thumbqueue.h"
#include <QStandardPaths>

TThumbnailQueue::TThumbnailQueue(QObject *parent)
    : QObject(parent),
      m_thumbs(TThumbStore({QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                            + QStringLiteral("/thumbnails/")}))
{
    connect(&m_thumbs, &TThumbnailer::thumbnailReady, this, [this](const QString &path, const QImage &image) {
        // A null image marks the path as failed before the result is passed on, so request skips
        // it until the next reset.
        if (image.isNull())
            m_failed.insert(path);
        emit thumbnailReady(path, image);
    });
}

TThumbnailQueue::~TThumbnailQueue() = default;

void TThumbnailQueue::Configure(const QString &cacheFolder, bool central, bool highQuality)
{
    TThumbStoreOptions options;
    options.centralFolder = cacheFolder;
    options.perFolder = !central;
    m_thumbs.setStore(TThumbStore(options));
    m_thumbs.setHighQuality(highQuality);
}

void TThumbnailQueue::request(const QString &path, int size)
{
    if (size != m_size) {
        reset();
        m_size = size;
    }
    if (m_failed.contains(path))
        return;
    if (m_rebuild && !m_rebuilt.contains(path)) {
        m_rebuilt.insert(path);
        m_thumbs.rebuild(path, size, ++m_priority);
        return;
    }
    m_thumbs.request(path, size, ++m_priority);
}

void TThumbnailQueue::reset()
{
    m_thumbs.cancelAll();
    m_failed.clear();
    m_rebuilt.clear();
    m_rebuild = false;
}

void TThumbnailQueue::rebuildAll()
{
    reset();
    m_rebuild = true;
}

bool TThumbnailQueue::waitIdle(int timeoutMs)
{
    return m_thumbs.waitForDone(timeoutMs);
}
