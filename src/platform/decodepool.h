#pragma once
// The one thread pool every picture decode of the process runs on.
//
// Exports, prints and the layout window's preview decode through the same
// pool, one thread per core, so that a preview shown while an export runs
// does not double the threads decoding at once; each decode also holds a
// reservation of the shared decode budget (platform/decodebudget.h), which
// bounds the memory of both together. Work the user is waiting to see is
// queued with DecodePriorityInteractive and starts before queued export work.
// Decodes have a pool of their own, so that they neither wait behind nor
// hold up what other parts of the program put on Qt's global pool (smooth
// scaling, page encoding).
#include <QThreadPool>

QThreadPool &SharedDecodePool();

// Queue priorities of the pool (QThreadPool::start's priority).
constexpr int DecodePriorityBatch = 0;
constexpr int DecodePriorityInteractive = 1;

// Held by a decode that sleeps, waiting for memory: while it sleeps on a
// thread of the pool, the pool may start one more thread for other work
// (at most one per core beside the pool's own), so a wait does not leave a
// core idle while work is queued. Elsewhere it does nothing.
class TDecodePoolWait {
public:
    TDecodePoolWait();
    ~TDecodePoolWait();
    TDecodePoolWait(const TDecodePoolWait &) = delete;
    TDecodePoolWait &operator=(const TDecodePoolWait &) = delete;

private:
    bool m_released = false;
};
