#include "browser/thumbqueue.h"
#include "platform/picturedecode.h"
#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct TThumbnailQueue::Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<QString> queue;  // newest at the front
    QSet<QString> known;        // queued, running or done in this generation
    quint64 generation = 0;
    int size = 128;
    int busy = 0;
    bool stop = false;
    TThumbnailQueue *owner = nullptr;
    std::vector<std::thread> workers;

    void run()
    {
        for (;;) {
            QString path;
            quint64 gen;
            int sz;
            {
                std::unique_lock<std::mutex> g(lock);
                wake.wait(g, [this] { return stop || !queue.empty(); });
                if (stop)
                    return;
                path = queue.front();
                queue.pop_front();
                gen = generation;
                sz = size;
                ++busy;
            }
            QImage img = LoadPictureBitmap(path, sz, sz, 0xFFFFFF).bitmap;
            if (!img.isNull() && (img.width() > sz || img.height() > sz))
                img = img.scaled(sz, sz, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            std::lock_guard<std::mutex> g(lock);
            --busy;
            if (gen == generation && owner && !img.isNull()) {
                TThumbnailQueue *o = owner;
                QMetaObject::invokeMethod(
                    o,
                    [o, path, img, gen, self = this] {
                        {
                            std::lock_guard<std::mutex> g2(self->lock);
                            if (gen != self->generation)
                                return;
                        }
                        emit o->thumbnailReady(path, img);
                    },
                    Qt::QueuedConnection);
            }
            if (busy == 0 && queue.empty())
                idle.notify_all();
        }
    }
};

TThumbnailQueue::TThumbnailQueue(QObject *parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    const int n = std::max(1, QThread::idealThreadCount());
    for (int i = 0; i < n; ++i)
        m_shared->workers.emplace_back([s = m_shared.get()] { s->run(); });
}

TThumbnailQueue::~TThumbnailQueue()
{
    {
        std::lock_guard<std::mutex> g(m_shared->lock);
        m_shared->stop = true;
        m_shared->owner = nullptr;
        m_shared->queue.clear();
    }
    m_shared->wake.notify_all();
    for (std::thread &t : m_shared->workers)
        t.join();
}

void TThumbnailQueue::request(const QString &path, int size)
{
    {
        std::lock_guard<std::mutex> g(m_shared->lock);
        if (size != m_shared->size) {
            m_shared->size = size;
            ++m_shared->generation;
            m_shared->queue.clear();
            m_shared->known.clear();
        }
        if (m_shared->known.contains(path)) {
            // Still waiting: to the front, it is on screen now.
            auto it = std::find(m_shared->queue.begin(), m_shared->queue.end(), path);
            if (it != m_shared->queue.end() && it != m_shared->queue.begin()) {
                m_shared->queue.erase(it);
                m_shared->queue.push_front(path);
            }
            return;
        }
        m_shared->known.insert(path);
        m_shared->queue.push_front(path);
    }
    m_shared->wake.notify_one();
}

void TThumbnailQueue::reset()
{
    std::lock_guard<std::mutex> g(m_shared->lock);
    ++m_shared->generation;
    m_shared->queue.clear();
    m_shared->known.clear();
}

bool TThumbnailQueue::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> g(m_shared->lock);
    return m_shared->idle.wait_for(g, std::chrono::milliseconds(timeoutMs),
                                   [this] { return m_shared->busy == 0 && m_shared->queue.empty(); });
}
