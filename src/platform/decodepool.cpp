#include "platform/decodepool.h"
#include <QThread>
#include <algorithm>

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
