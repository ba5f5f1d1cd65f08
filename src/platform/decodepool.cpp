#include "platform/decodepool.h"
#include <QThread>
#include <algorithm>
#include <atomic>

QThreadPool &SharedDecodePool()
{
    // Destroyed at exit, after waiting for the decodes still running.
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

namespace {
// Pool threads sleeping in a TDecodePoolWait that handed their place on.
std::atomic<int> releasedThreads{0};
}  // namespace

TDecodePoolWait::TDecodePoolWait()
{
    QThreadPool &pool = SharedDecodePool();
    if (!pool.contains(QThread::currentThread()))
        return;
    const int most = std::max(1, QThread::idealThreadCount());
    int now = releasedThreads.load();
    do {
        if (now >= most)
            return;
    } while (!releasedThreads.compare_exchange_weak(now, now + 1));
    m_released = true;
    pool.releaseThread();
}

TDecodePoolWait::~TDecodePoolWait()
{
    if (!m_released)
        return;
    SharedDecodePool().reserveThread();
    releasedThreads.fetch_sub(1);
}
