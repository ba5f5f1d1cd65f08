#include "platform/decodebudget.h"
#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Room in front of a cached buffer for its capacity; keeps the data
// 64-byte aligned.
constexpr std::size_t kHeader = 64;

std::size_t RoundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reservations

TDecodeBudget::TReservation::TReservation(TReservation &&other) noexcept
    : m_budget(other.m_budget), m_bytes(other.m_bytes), m_alone(other.m_alone)
{
    other.m_budget = nullptr;
    other.m_bytes = 0;
}

TDecodeBudget::TReservation &TDecodeBudget::TReservation::operator=(TReservation &&other) noexcept
{
    if (this != &other) {
        Release();
        m_budget = other.m_budget;
        m_bytes = other.m_bytes;
        m_alone = other.m_alone;
        other.m_budget = nullptr;
        other.m_bytes = 0;
    }
    return *this;
}

void TDecodeBudget::TReservation::Release()
{
    if (m_budget)
        m_budget->ReleaseBytes(m_bytes, m_alone);
    m_budget = nullptr;
    m_bytes = 0;
}

// ---------------------------------------------------------------------------
// The budget

TDecodeBudget::TDecodeBudget(qint64 totalBytes) : m_total(std::max<qint64>(1, totalBytes)) {}

TDecodeBudget::~TDecodeBudget()
{
    for (const TBlock &b : m_idle)
        ::munmap(b.base, b.capacity);
}

TDecodeBudget &TDecodeBudget::Shared()
{
    // Never destroyed: decoder buffers may still be handed back while the
    // process exits.
    static TDecodeBudget *budget = new TDecodeBudget(DefaultTotal());
    return *budget;
}

qint64 TDecodeBudget::DefaultTotal()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    qint64 physical = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 4096 * kMiB;
    qint64 total = std::clamp(physical / 4, 256 * kMiB, 3072 * kMiB);
    rlimit lim{};
    if (::getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
        total = std::min(total, std::max<qint64>(64 * kMiB, qint64(lim.rlim_cur / 4)));
    return total;
}

qint64 TDecodeBudget::Total() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}

void TDecodeBudget::SetTotal(qint64 totalBytes)
{
    std::vector<TBlock> toFree;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_total = std::max<qint64>(1, totalBytes);
        TrimIdleLocked(m_total, toFree);
    }
    m_changed.notify_all();
    for (const TBlock &b : toFree)
        ::munmap(b.base, b.capacity);
}

TDecodeBudget::TReservation TDecodeBudget::Reserve(qint64 bytes)
{
    bytes = std::max<qint64>(0, bytes);
    std::vector<TBlock> toFree;
    TReservation r;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // First come, first served: a large request at the head keeps later
        // small ones from overtaking it for ever.
        const quint64 ticket = m_nextTicket++;
        m_changed.wait(lock, [&] {
            if (ticket != m_serving || m_aloneHeld)
                return false;
            return bytes > m_total ? m_holders == 0 : m_reserved + bytes <= m_total;
        });
        ++m_serving;
        r.m_alone = bytes > m_total;
        m_aloneHeld = r.m_alone;
        m_reserved += bytes;
        ++m_holders;
        m_peak = std::max(m_peak, m_reserved);
        TrimIdleLocked(std::max<qint64>(0, m_total - m_reserved), toFree);
    }
    m_changed.notify_all();
    for (const TBlock &b : toFree)
        ::munmap(b.base, b.capacity);
    r.m_budget = this;
    r.m_bytes = bytes;
    return r;
}

TDecodeBudget::TReservation TDecodeBudget::ReserveAlone()
{
    std::vector<TBlock> toFree;
    TReservation r;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const quint64 ticket = m_nextTicket++;
        m_changed.wait(lock, [&] { return ticket == m_serving && m_holders == 0; });
        ++m_serving;
        r.m_alone = true;
        m_aloneHeld = true;
        r.m_bytes = m_total;
        m_reserved += r.m_bytes;
        ++m_holders;
        m_peak = std::max(m_peak, m_reserved);
        TrimIdleLocked(0, toFree);
    }
    m_changed.notify_all();
    for (const TBlock &b : toFree)
        ::munmap(b.base, b.capacity);
    r.m_budget = this;
    return r;
}

void TDecodeBudget::ReleaseBytes(qint64 bytes, bool alone)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reserved -= bytes;
        --m_holders;
        if (alone)
            m_aloneHeld = false;
    }
    m_changed.notify_all();
}

qint64 TDecodeBudget::Reserved() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reserved;
}

qint64 TDecodeBudget::PeakReserved() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peak;
}

void TDecodeBudget::ResetPeak()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_peak = m_reserved;
}

// ---------------------------------------------------------------------------
// Cached buffers

qint64 TDecodeBudget::IdleCapLocked() const
{
    return std::min<qint64>(m_total / 4, 512 * kMiB);
}

void TDecodeBudget::TrimIdleLocked(qint64 limit, std::vector<TBlock> &toFree)
{
    // Largest first: one big block frees the most with the fewest unmaps.
    while (!m_idle.empty() && m_idleBytes > limit) {
        auto it = std::max_element(m_idle.begin(), m_idle.end(),
                                   [](const TBlock &a, const TBlock &b) { return a.capacity < b.capacity; });
        m_idleBytes -= qint64(it->capacity);
        toFree.push_back(*it);
        m_idle.erase(it);
    }
}

void *TDecodeBudget::GetBuffer(std::size_t bytes)
{
    if (bytes < kMinCachedBuffer) {
        void *p = std::malloc(bytes);
        if (!p)
            NoteAllocationFailure();
        return p;
    }
    const std::size_t need = bytes + kHeader;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The smallest idle block that holds the request without wasting
        // more than its own size.
        auto best = m_idle.end();
        for (auto it = m_idle.begin(); it != m_idle.end(); ++it)
            if (it->capacity >= need && it->capacity <= 2 * need + kHugePage
                && (best == m_idle.end() || it->capacity < best->capacity))
                best = it;
        if (best != m_idle.end()) {
            void *base = best->base;
            m_idleBytes -= qint64(best->capacity);
            m_idle.erase(best);
            return static_cast<char *>(base) + kHeader;
        }
    }
    const std::size_t capacity = RoundUp(need, kHugePage);
    void *base = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        NoteAllocationFailure();
        return nullptr;
    }
    ::madvise(base, capacity, MADV_HUGEPAGE);
    *static_cast<std::size_t *>(base) = capacity;
    return static_cast<char *>(base) + kHeader;
}

void TDecodeBudget::PutBuffer(void *block, std::size_t bytes)
{
    if (!block)
        return;
    if (bytes < kMinCachedBuffer) {
        std::free(block);
        return;
    }
    void *base = static_cast<char *>(block) - kHeader;
    const std::size_t capacity = *static_cast<std::size_t *>(base);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 after = m_idleBytes + qint64(capacity);
        if (after <= IdleCapLocked() && m_reserved + after <= m_total) {
            m_idle.push_back({base, capacity});
            m_idleBytes = after;
            return;
        }
    }
    ::munmap(base, capacity);
}

qint64 TDecodeBudget::IdleBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_idleBytes;
}

void TDecodeBudget::ReleaseIdle()
{
    std::vector<TBlock> toFree;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        toFree.swap(m_idle);
        m_idleBytes = 0;
    }
    for (const TBlock &b : toFree)
        ::munmap(b.base, b.capacity);
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// ---------------------------------------------------------------------------

TBudgetedOutcome RunBudgeted(TDecodeBudget &budget, qint64 estimate,
                             const std::function<TBudgetedOutcome(const TDecodeBudget::TReservation &)> &decode)
{
    {
        const TDecodeBudget::TReservation r = budget.Reserve(estimate);
        const TBudgetedOutcome first = decode(r);
        if (first == TBudgetedOutcome::Done || r.Alone())
            return first;
    }
    const TDecodeBudget::TReservation alone = budget.ReserveAlone();
    return decode(alone);
}

namespace {
thread_local bool allocationFailed = false;
}

void NoteAllocationFailure()
{
    allocationFailed = true;
}

bool TakeAllocationFailure()
{
    const bool failed = allocationFailed;
    allocationFailed = false;
    return failed;
}

bool AddressSpaceAvailable(qint64 bytes)
{
    if (bytes <= 0)
        return true;
    const std::size_t len = RoundUp(std::size_t(bytes), std::size_t(::sysconf(_SC_PAGESIZE)));
    void *p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    ::munmap(p, len);
    return true;
}
