/*
 * Sizes a process-wide decode budget from /proc and /sys memory figures and controls admission to
 * it. Reserve, ReserveAlone and Hold each queue a stack-held TRequest and wait on one condition
 * variable until GrantLocked admits it. The returned TReservation gives its bytes back through
 * ReleaseBytes or ShrinkBytes, and both re-run GrantLocked for the waiting requests. One mutex
 * guards every counter; idle cached buffers (mapped blocks with a size header) are picked for
 * freeing under the lock but unmapped after it is dropped. RunBudgeted ties these together:
 * reserve, decode, and on OutOfMemory retry alone once free memory has been checked.
 */
#include "platform/decodebudget.h"
#include "platform/decodepool.h"
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
// Fresh buffers are mapped in multiples of 2 MiB so that huge pages can back them whole.
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Room in front of a cached buffer for its capacity; keeps the data
// 64-byte aligned.
constexpr std::size_t kHeader = 64;

// `to` must be nonzero; for example, n = 3 MiB + 64 and to = 2 MiB gives 4 MiB.
std::size_t RoundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

// How often an idle budget looks at the machine again.
constexpr auto kLookInterval = std::chrono::seconds(1);

QByteArray ReadSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // At most 64 KiB is read; a file that cannot be opened gives an empty array, which every
    // parser here turns into -1.
    return f.read(64 * 1024);
}

// A number in bytes as the control-group files write it; -1 for "max", a
// missing file or anything else. Version 1 writes "no limit" as a value
// near the largest 64-bit number.
qint64 ReadBytesFile(const QString &path)
{
    const QByteArray text = ReadSmallFile(path).trimmed();
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    // "max" fails to parse and gives -1; anything at or above 2^60 also counts as no limit, which
    // covers version 1's near-maximum value.
    if (!ok || v >= (qulonglong(1) << 60))
        return -1;
    return qint64(v);
}

// The value of `key` in a file of "key value" lines (memory.stat), or of
// "Key: value kB" lines (meminfo, scaled by `unit`); -1 when missing.
qint64 ReadKeyedValue(const QByteArray &text, const QByteArray &key, qint64 unit)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(key))
            continue;
        QByteArray rest = line.mid(key.size());
        // The key must be followed by a space, colon or tab, so key "MemTotal" does not match a
        // line starting "MemTotalX".
        if (!rest.startsWith(' ') && !rest.startsWith(':') && !rest.startsWith('\t'))
            continue;
        rest = rest.mid(rest.startsWith(':') ? 1 : 0).trimmed();
        const qsizetype space = rest.indexOf(' ');
        bool ok = false;
        // "MemTotal:   16384 kB" with unit 1024 leaves "16384 kB", takes "16384" and returns 16
        // MiB.
        const qulonglong v = (space < 0 ? rest : rest.left(space)).toULongLong(&ok);
        // The bound keeps v * unit below 2^60, so the product cannot overflow.
        if (!ok || v >= (qulonglong(1) << 60) / qulonglong(unit))
            return -1;
        return qint64(v) * unit;
    }
    return -1;
}

void TakeTighter(qint64 &field, qint64 value)
{
    // Unknown values (-1) never replace anything, and a field still at -1 takes any known value.
    if (value >= 0 && (field < 0 || value < field))
        field = value;
}

// Control groups of the unified hierarchy: every level from ours up to the
// top of the mount may set memory.max; the tightest one counts.
void ReadGroupV2(const QString &mount, const QString &group, TMemoryReading &m)
{
    QString dir = mount + group;
    // Walks from our group up to the mount itself; for group "/a/b" it reads mount/a/b, then
    // mount/a, then mount, then stops.
    while (dir.size() >= mount.size()) {
        const qint64 limit = ReadBytesFile(dir + QStringLiteral("/memory.max"));
        if (limit >= 0) {
            TakeTighter(m.groupLimit, limit);
            const qint64 used = ReadBytesFile(dir + QStringLiteral("/memory.current"));
            const qint64 cache = std::max<qint64>(
                0, ReadKeyedValue(ReadSmallFile(dir + QStringLiteral("/memory.stat")), "inactive_file", 1));
            if (used >= 0)
                TakeTighter(m.groupFree, std::max<qint64>(0, limit - std::max<qint64>(0, used - cache)));
            else
                TakeTighter(m.groupFree, limit);
        }
        if (dir == mount)
            break;
        const qsizetype cut = dir.lastIndexOf(QLatin1Char('/'));
        // When the last slash lies inside the mount path, the walk jumps straight to the mount so
        // it still reads the top level once.
        if (cut < mount.size())
            dir = mount;
        else
            dir.truncate(cut);
    }
}

// The memory controller of version 1 sums up its ancestors itself
// (hierarchical_memory_limit).
void ReadGroupV1(const QString &mount, const QString &group, TMemoryReading &m)
{
    QString dir = mount + group;
    if (!QFileInfo(dir).isDir())
        dir = mount;  // a private view of the hierarchy shows our group as its top
    const QByteArray stat = ReadSmallFile(dir + QStringLiteral("/memory.stat"));
    qint64 limit = ReadKeyedValue(stat, "hierarchical_memory_limit", 1);
    // Takes the tighter of the summed ancestor limit and the group's own; when both are unknown
    // the group adds nothing.
    TakeTighter(limit, ReadBytesFile(dir + QStringLiteral("/memory.limit_in_bytes")));
    if (limit < 0)
        return;
    TakeTighter(m.groupLimit, limit);
    const qint64 used = ReadBytesFile(dir + QStringLiteral("/memory.usage_in_bytes"));
    const qint64 cache = std::max<qint64>(0, ReadKeyedValue(stat, "total_inactive_file", 1));
    if (used >= 0)
        TakeTighter(m.groupFree, std::max<qint64>(0, limit - std::max<qint64>(0, used - cache)));
    else
        TakeTighter(m.groupFree, limit);
}

}  // namespace

TMemoryReading ReadMemory(const QString &root)
{
    TMemoryReading m;
    const QByteArray meminfo = ReadSmallFile(root + QStringLiteral("/proc/meminfo"));
    m.physical = ReadKeyedValue(meminfo, "MemTotal", 1024);
    m.available = ReadKeyedValue(meminfo, "MemAvailable", 1024);
    // The sysconf fallback applies only to the live system, so a test root never picks up the
    // host's memory.
    if (m.physical < 0 && root.isEmpty()) {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            m.physical = qint64(pages) * pageSize;
    }
    // "ID:CONTROLLERS:PATH" per hierarchy; ID 0 with no controllers is the
    // unified one.
    const QString sys = root + QStringLiteral("/sys/fs/cgroup");
    for (const QByteArray &line : ReadSmallFile(root + QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() < 3)
            continue;
        // Skips the first two fields by length, so a path that itself contains colons stays whole.
        const QString group = QString::fromUtf8(line.mid(parts[0].size() + parts[1].size() + 2)).trimmed();
        if (!group.startsWith(QLatin1Char('/')))
            continue;
        // The root group maps to an empty path so that sys + path is the mount itself.
        const QString path = group == QLatin1String("/") ? QString() : group;
        if (parts[0] == "0" && parts[1].isEmpty()) {
            // Only a mount whose top offers the memory controller.
            if (ReadSmallFile(sys + QStringLiteral("/cgroup.controllers")).split(' ').contains("memory")
                || QFileInfo::exists(sys + path + QStringLiteral("/memory.max")))
                ReadGroupV2(sys, path, m);
        } else if (parts[1].split(',').contains("memory")) {
            // Version 1 keeps the memory controller in its own mount under /sys/fs/cgroup/memory.
            ReadGroupV1(sys + QStringLiteral("/memory"), path, m);
        }
    }
    if (root.isEmpty()) {
        rlimit lim{};
        // The address-space limit is read only for the live process; a finite value is clamped
        // into qint64.
        if (::getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
            m.addressLimit = qint64(std::min<rlim_t>(lim.rlim_cur, rlim_t(std::numeric_limits<qint64>::max())));
    }
    return m;
}

// ---------------------------------------------------------------------------
// Reservations

TDecodeBudget::TReservation::TReservation(TReservation &&other) noexcept
    : m_budget(other.m_budget), m_bytes(other.m_bytes), m_alone(other.m_alone), m_held(other.m_held),
      m_oversize(other.m_oversize)
{
    // The moved-from reservation keeps no budget, so its destructor gives nothing back twice.
    other.m_budget = nullptr;
    other.m_bytes = 0;
}

TDecodeBudget::TReservation &TDecodeBudget::TReservation::operator=(TReservation &&other) noexcept
{
    if (this != &other) {
        // Whatever this reservation held is returned before it takes over the other's.
        Release();
        m_budget = other.m_budget;
        m_bytes = other.m_bytes;
        m_alone = other.m_alone;
        m_held = other.m_held;
        m_oversize = other.m_oversize;
        other.m_budget = nullptr;
        other.m_bytes = 0;
    }
    return *this;
}

void TDecodeBudget::TReservation::ShrinkTo(qint64 bytes)
{
    bytes = std::max<qint64>(0, bytes);
    if (!m_budget || bytes >= m_bytes)
        return;
    // Only the difference goes back: 100 MiB shrunk to 40 MiB returns 60 MiB; requests to grow or
    // to go below zero are clamped away.
    m_budget->ShrinkBytes(m_bytes - bytes, m_held, m_oversize);
    m_bytes = bytes;
}

void TDecodeBudget::TReservation::Release()
{
    // The flags let the budget undo exactly the counters that the grant raised.
    if (m_budget)
        m_budget->ReleaseBytes(m_bytes, m_alone, m_held, m_oversize);
    m_budget = nullptr;
    m_bytes = 0;
}

// ---------------------------------------------------------------------------
// The budget

TDecodeBudget::TDecodeBudget(qint64 totalBytes) : m_total(std::max<qint64>(1, totalBytes)) {}

TDecodeBudget::TDecodeBudget(TMemoryProbe probe)
    : m_total(TotalFor(probe ? probe() : TMemoryReading())), m_probe(std::move(probe))
{
    // Marking the reading as fresh keeps a Reserve within the next second from probing again.
    m_looked = true;
    m_lastLook = std::chrono::steady_clock::now();
}

TDecodeBudget::~TDecodeBudget()
{
    // Only idle blocks are unmapped here; lent blocks stay with whoever holds them.
    for (const TBlock &b : m_idle)
        ::munmap(b.base, b.capacity);
}

TDecodeBudget &TDecodeBudget::Shared()
{
    // Never destroyed: decoder buffers may still be handed back while the
    // process exits.
    static TDecodeBudget *budget = [] {
        auto *b = new TDecodeBudget([] { return ReadMemory(); });
        // Where huge pages come on request, keeping idle buffers is turned off by a cap of 0.
        if (FreshMemoryIsCheap())
            b->SetBufferPoolCap(0);
        return b;
    }();
    return *budget;
}

namespace {

// The least of what the machine and our control group have free; -1 when
// neither is known.
qint64 FreeFor(const TMemoryReading &m)
{
    qint64 free = -1;
    TakeTighter(free, m.available);
    TakeTighter(free, m.groupFree);
    // Available 2 GiB with 500 MiB free in the group gives 500 MiB.
    return free;
}

}  // namespace

qint64 TDecodeBudget::TotalFor(const TMemoryReading &m)
{
    constexpr qint64 kFloor = 64 * kMiB;
    // Unknown physical memory is taken as 4 GiB, which gives a 1 GiB budget before the free-memory
    // limits apply.
    qint64 memory = m.physical > 0 ? m.physical : 4096 * kMiB;
    if (m.groupLimit >= 0)
        memory = std::min(memory, m.groupLimit);
    qint64 total = std::clamp(memory / 4, 256 * kMiB, 3072 * kMiB);
    if (m.addressLimit >= 0)
        total = std::min(total, std::max(kFloor, m.addressLimit / 4));
    const qint64 free = FreeFor(m);
    // Physical 16 GiB gives 4 GiB, clamped to 3 GiB; with 2 GiB free the budget becomes max(64
    // MiB, 1 GiB) = 1 GiB.
    if (free >= 0)
        total = std::min(total, std::max(kFloor, free / 2));
    return total;
}

qint64 TDecodeBudget::LargestDecodeFor(const TMemoryReading &m)
{
    const qint64 free = FreeFor(m);
    if (free < 0)
        return -1;
    // Free 1 GiB keeps back max(64 MiB, 128 MiB), leaving 896 MiB; free 32 MiB leaves 0.
    return std::max<qint64>(0, free - std::max(64 * kMiB, free / 8));
}

qint64 TDecodeBudget::DefaultTotal()
{
    return TotalFor(ReadMemory());
}

void TDecodeBudget::FollowMachineLocked(std::vector<TBlock> &toFree)
{
    // The total changes only while no decode is granted (holds do not count), so running decodes
    // never see it move.
    if (!m_probe || m_holders != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (m_looked && now - m_lastLook < kLookInterval)
        return;
    m_looked = true;
    m_lastLook = now;
    m_total = TotalFor(m_probe());
    // Idle buffers beyond the new total are picked for unmapping by the caller.
    TrimIdleLocked(m_total, toFree);
}

void TDecodeBudget::SetOversizeRoom(qint64 room)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_oversizeRoom = std::max<qint64>(0, room);
        GrantLocked();
    }
    // Waiters are woken after the lock is dropped, so they do not wake straight into a held mutex.
    m_changed.notify_all();
}

void TDecodeBudget::SetMemoryProbe(TMemoryProbe probe)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_probe = std::move(probe);
    m_looked = false;
}

bool TDecodeBudget::CanStartAlone(qint64 bytes) const
{
    TMemoryProbe probe;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The probe is copied under the lock and called outside it, so reading system files does
        // not stall other threads.
        probe = m_probe;
    }
    if (!probe)
        return true;
    const qint64 largest = LargestDecodeFor(probe());
    return largest < 0 || bytes <= largest;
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
        GrantLocked();
    }
    m_changed.notify_all();
    for (const TBlock &b : toFree)
        ::munmap(b.base, b.capacity);
}

bool TDecodeBudget::GrantLocked()
{
    bool any = false;
    // While an alone decode runs, nothing else is granted.
    for (auto it = m_waiting.begin(); it != m_waiting.end() && !m_aloneHeld;) {
        TRequest &req = **it;
        // Held memory is handed back by someone who may be waiting for this
        // very decode: a decode that cannot fit beside it waits only for the
        // other decodes. A hold waits only for the running decodes.
        const bool larger = !req.hold && !req.whole && req.bytes > m_total - m_held;
        const bool oversize = larger && m_oversizeRoom > 0;
        const bool alone = !req.hold && (req.whole || (larger && !oversize));
        // Beside a granted oversize decode, the others share its room.
        const bool inRoom = m_oversize > 0 && m_reserved - m_oversize + req.bytes <= m_oversizeRoom;
        bool fits;
        if (req.hold)
            fits = m_holders == 0 || m_reserved + req.bytes <= m_total || inRoom;
        else if (oversize)
            fits = m_oversize == 0 && m_reserved - m_held <= m_oversizeRoom;
        else if (alone)
            fits = m_holders == 0;
        else
            fits = m_reserved + req.bytes <= m_total || inRoom;
        if (!fits) {
            // Its turn has come once enough requests went before it.
            if (req.passed >= kMaxPassed)
                break;
            ++it;
            continue;
        }
        if (req.whole)
            req.bytes = m_total;
        req.alone = alone;
        req.oversize = oversize;
        req.granted = true;
        if (oversize)
            m_oversize = std::max<qint64>(1, req.bytes);
        m_reserved += req.bytes;
        if (req.hold) {
            m_held += req.bytes;
        } else {
            m_aloneHeld = alone;
            ++m_holders;
        }
        m_peak = std::max(m_peak, m_reserved);
        any = true;
        // Every request still waiting ahead of this one counts one more pass.
        for (auto before = m_waiting.begin(); before != it; ++before)
            ++(*before)->passed;
        // Erasing on grant removes the pointer to the waiter's stack before the waiter can return.
        it = m_waiting.erase(it);
    }
    return any;
}

void TDecodeBudget::WaitForGrant(std::unique_lock<std::mutex> &lock, TRequest &req)
{
    m_waiting.push_back(&req);
    if (GrantLocked())
        m_changed.notify_all();
    if (req.granted)
        return;
    // A decode-pool thread that sleeps here lets the pool start other work
    // meanwhile (a picture that fits, or the preview's).
    lock.unlock();
    {
        // The pool-wait guard lasts only for the sleep, and the mutex is dropped before the guard
        // ends, so its destructor runs without our lock.
        const TDecodePoolWait poolWait;
        lock.lock();
        m_changed.wait(lock, [&] { return req.granted; });
        lock.unlock();
    }
    lock.lock();
}

TDecodeBudget::TReservation TDecodeBudget::Reserve(qint64 bytes)
{
    std::vector<TBlock> toFree;
    TRequest req;
    req.bytes = std::max<qint64>(0, bytes);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The budget is resized from the machine before queuing, so a new burst of work meets the
        // current figures.
        FollowMachineLocked(toFree);
        WaitForGrant(lock, req);
        // Cached buffers give way to reservations: what stays idle must fit in the total left
        // after this grant.
        TrimIdleLocked(std::max<qint64>(0, m_total - m_reserved), toFree);
    }
    for (const TBlock &b : toFree)
        ::munmap(b.base, b.capacity);
    TReservation r;
    r.m_budget = this;
    r.m_bytes = req.bytes;
    r.m_alone = req.alone;
    r.m_oversize = req.oversize;
    return r;
}

TDecodeBudget::TReservation TDecodeBudget::ReserveAlone()
{
    std::vector<TBlock> toFree;
    TRequest req;
    req.whole = true;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        WaitForGrant(lock, req);
        // The whole budget is taken, so every idle buffer is freed.
        TrimIdleLocked(0, toFree);
    }
    for (const TBlock &b : toFree)
        ::munmap(b.base, b.capacity);
    TReservation r;
    r.m_budget = this;
    r.m_bytes = req.bytes;
    r.m_alone = true;
    return r;
}

TDecodeBudget::TReservation TDecodeBudget::Hold(qint64 bytes, bool waitForRoom)
{
    TRequest req;
    req.bytes = std::max<qint64>(0, bytes);
    req.hold = true;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (waitForRoom) {
            WaitForGrant(lock, req);
        } else {
            // An immediate hold counts at once, even beyond the total, and never waits.
            m_reserved += req.bytes;
            m_held += req.bytes;
            m_peak = std::max(m_peak, m_reserved);
            // A waiting decode may now be one that runs alone.
            if (GrantLocked())
                m_changed.notify_all();
        }
    }
    TReservation r;
    r.m_budget = this;
    r.m_bytes = req.bytes;
    r.m_held = true;
    return r;
}

void TDecodeBudget::ReleaseBytes(qint64 bytes, bool alone, bool held, bool oversize)
{
    bool granted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reserved -= bytes;
        // Only one oversize decode exists at a time, so its release clears the slot.
        if (oversize)
            m_oversize = 0;
        if (held) {
            m_held -= bytes;
        } else {
            --m_holders;
            if (alone)
                m_aloneHeld = false;
        }
        granted = GrantLocked();
    }
    if (granted)
        m_changed.notify_all();
}

void TDecodeBudget::ShrinkBytes(qint64 bytes, bool held, bool oversize)
{
    bool granted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reserved -= bytes;
        if (oversize)
            m_oversize = std::max<qint64>(1, m_oversize - bytes);
        if (held)
            m_held -= bytes;
        granted = GrantLocked();
    }
    if (granted)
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

int TDecodeBudget::Waiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_waiting.size());
}

void TDecodeBudget::ResetPeak()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The peak restarts from what is reserved now, not from zero.
    m_peak = m_reserved;
}

// ---------------------------------------------------------------------------
// Cached buffers

qint64 TDecodeBudget::IdleCapLocked() const
{
    // Total 1 GiB gives min(256 MiB, 96 MiB) = 96 MiB.
    return std::min<qint64>(m_total / 4, m_poolCap);
}

qint64 TDecodeBudget::BufferPoolCap() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_poolCap;
}

void TDecodeBudget::SetBufferPoolCap(qint64 bytes)
{
    std::vector<TBlock> toFree;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_poolCap = std::max<qint64>(0, bytes);
        // Idle blocks are trimmed so that lent and idle together fit the new cap.
        TrimIdleLocked(std::max<qint64>(0, IdleCapLocked() - m_lentBytes), toFree);
    }
    for (const TBlock &b : toFree)
        ::munmap(b.base, b.capacity);
}

bool TDecodeBudget::FreshMemoryIsCheap(const QString &root)
{
    // The chosen mode is the one in brackets: "always [madvise] never".
    const QByteArray modes = ReadSmallFile(root + QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    // The active mode is the bracketed one: "always [madvise] never" selects madvise.
    return modes.contains("[always]") || modes.contains("[madvise]");
}

void TDecodeBudget::TrimIdleLocked(qint64 limit, std::vector<TBlock> &toFree)
{
    // Largest first: one big block frees the most with the fewest unmaps.
    while (!m_idle.empty() && m_idleBytes > limit) {
        auto it = std::max_element(m_idle.begin(), m_idle.end(),
                                   [](const TBlock &a, const TBlock &b) { return a.capacity < b.capacity; });
        m_idleBytes -= qint64(it->capacity);
        toFree.push_back(*it);
        // Blocks are only collected here; callers unmap them after unlocking.
        m_idle.erase(it);
    }
}

void *TDecodeBudget::GetBuffer(std::size_t bytes)
{
    // Small requests go to malloc, and PutBuffer frees them by the same size test.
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
            m_lentBytes += qint64(best->capacity);
            m_idle.erase(best);
            return static_cast<char *>(base) + kHeader;
        }
    }
    // Need 3 MiB + 64 maps 4 MiB; the capacity goes in the 64-byte header in front of the returned
    // pointer.
    const std::size_t capacity = RoundUp(need, kHugePage);
    void *base = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        NoteAllocationFailure();
        return nullptr;
    }
    ::madvise(base, capacity, MADV_HUGEPAGE);
    *static_cast<std::size_t *>(base) = capacity;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lentBytes += qint64(capacity);
    }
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
    // The capacity is read back from the header written by GetBuffer.
    const std::size_t capacity = *static_cast<std::size_t *>(base);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lentBytes -= qint64(capacity);
        const qint64 after = m_idleBytes + qint64(capacity);
        // The pool (buffers lent out and kept) stays within its cap: while
        // decodes use that much themselves nothing is kept, so the cache
        // never raises the peak of a busy job, only spares a quiet one the
        // cost of fresh memory.
        if (m_lentBytes + after <= IdleCapLocked() && m_reserved + after <= m_total) {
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
        // The first reservation ends with this block, before ReserveAlone, which waits until no
        // decode holds one and would otherwise wait on its own caller.
        const TDecodeBudget::TReservation r = budget.Reserve(estimate);
        if (r.Alone() && !budget.CanStartAlone(estimate))
            return TBudgetedOutcome::OutOfMemory;
        const TBudgetedOutcome first = decode(r);
        // A first run that was already alone is not retried.
        if (first == TBudgetedOutcome::Done || r.Alone())
            return first;
    }
    const TDecodeBudget::TReservation alone = budget.ReserveAlone();
    // The alone check uses a fresh reading, taken after every other decode has finished.
    if (!budget.CanStartAlone(estimate))
        return TBudgetedOutcome::OutOfMemory;
    return decode(alone);
}

namespace {
// Per thread, so a decoder's note reaches only the budgeted decode on its own thread.
thread_local bool allocationFailed = false;
}

void NoteAllocationFailure()
{
    allocationFailed = true;
}

bool TakeAllocationFailure()
{
    const bool failed = allocationFailed;
    // Reading the note clears it, so one failure is reported once.
    allocationFailed = false;
    return failed;
}

bool AddressSpaceAvailable(qint64 bytes)
{
    if (bytes <= 0)
        return true;
    // The length is rounded to whole pages; the mapping is never touched, so no memory is
    // committed.
    const std::size_t len = RoundUp(std::size_t(bytes), std::size_t(::sysconf(_SC_PAGESIZE)));
    void *p = ::mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    ::munmap(p, len);
    return true;
}
