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
