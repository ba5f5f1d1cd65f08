#include "platform/allocator.h"
#include <cstdlib>
#include <initializer_list>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Sanitizer builds keep their own allocator, which these settings would not
// reach.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {

// Blocks from this size on get pages of their own, handed back to the
// system when freed.
constexpr int kOwnPagesFrom = 4 << 20;
// Heaps shared by the threads: one. Each further heap keeps its own free
// memory, and the decoders' packed coefficients (many small blocks, grown
// scan by scan) scatter over all of them; one heap reuses what the last
// picture freed for the next, on whichever thread. Per-thread caches of
// small blocks keep the threads from waiting on it.
constexpr int kHeaps = 1;

bool SetInEnvironment()
{
    for (const char *name : {"MALLOC_ARENA_MAX", "MALLOC_MMAP_THRESHOLD_", "GLIBC_TUNABLES"})
        if (std::getenv(name))
            return true;
    return false;
}

}  // namespace
#endif

void ConfigureAllocator()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    if (SetInEnvironment())
        return;
    // By default every decoding thread gets a heap of its own, and a block
    // up to 32 MB freed on one thread is kept in its heap for reuse there:
    // the pictures, strips and encoder buffers of a long job, freed on other
    // threads than they were made on and in other sizes each time, leave
    // heaps full of holes that are never given back, and the memory a job
    // needs grows with its length. One shared heap, and a fixed size above
    // which a block is mapped on its own, keep it near what one page needs.
    // The largest and most frequent blocks (decoded pictures, the decoders'
    // work buffers) come from the decode budget's buffer cache instead, so
    // they are not mapped afresh each time.
    ::mallopt(M_ARENA_MAX, kHeaps);
    ::mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
#endif
}
