#pragma once
// One memory budget for every picture decode in the process.
//
// A decode first reserves its estimated peak (decoded pixels, the decoder's
// own buffers, copies made while turning the picture upright) and waits while
// the budget is spent, so that decoding on every core cannot multiply the
// memory of a few huge pictures. A reservation larger than the whole budget
// is granted once no other decode holds one, so every picture still gets its
// turn. Export, preview and thumbnail work all decode through this.
//
// The budget also owns a small cache of large decoder buffers (the JPEG
// decoder's whole-picture coefficient arrays): first-touching fresh memory
// for each picture costs more than decoding it, so freed buffers are kept for
// the next picture. Cached buffers count against the budget: they are given
// back to the system before a reservation would have to wait for them.
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

// What the machine can give this process, read from the system. Every
// field is -1 where it is not known or there is no such limit.
struct TMemoryReading {
    qint64 physical = -1;      // installed memory
    qint64 available = -1;     // what the kernel can hand out without swapping (MemAvailable)
    qint64 groupLimit = -1;    // the tightest memory limit of our control group or one above it
    qint64 groupFree = -1;     // what that group can still take: limit minus use, less reclaimable cache
    qint64 addressLimit = -1;  // the address-space limit (RLIMIT_AS)
};

// Reads the files of the running system. `root`, when set, is put in front
// of /proc and /sys: tests hand in a folder laid out like them.
TMemoryReading ReadMemory(const QString &root = QString());

class TDecodeBudget {
public:
    // A held reservation; releases its bytes when destroyed.
    class TReservation {
    public:
        TReservation() = default;
        TReservation(TReservation &&other) noexcept;
        TReservation &operator=(TReservation &&other) noexcept;
        TReservation(const TReservation &) = delete;
        TReservation &operator=(const TReservation &) = delete;
        ~TReservation() { Release(); }

        qint64 Bytes() const { return m_bytes; }
        // Whether this reservation was granted with no other decode running.
        bool Alone() const { return m_alone; }
        // Gives back all but `bytes` at once (never grows it).
        void ShrinkTo(qint64 bytes);
        void Release();

    private:
        friend class TDecodeBudget;
        TDecodeBudget *m_budget = nullptr;
        qint64 m_bytes = 0;
        bool m_alone = false;
        bool m_held = false;      // taken by Hold
        bool m_oversize = false;  // larger than the budget, granted beside others (SetOversizeRoom)
    };

    using TMemoryProbe = std::function<TMemoryReading()>;

    // A budget of a fixed size.
    explicit TDecodeBudget(qint64 totalBytes);
    // A budget that follows the machine: whenever work starts after a pause
    // (no reservation held, and the last look older than a second) it reads
    // `probe` and sizes itself by TotalFor; a decode that must run alone is
    // checked against a fresh reading first (CanStartAlone).
    explicit TDecodeBudget(TMemoryProbe probe);
    ~TDecodeBudget();
    TDecodeBudget(const TDecodeBudget &) = delete;
    TDecodeBudget &operator=(const TDecodeBudget &) = delete;

    // The process-wide budget every decode uses, following ReadMemory.
    static TDecodeBudget &Shared();
    // A quarter of the physical memory (or of a control group's limit when
    // that is less), at most 3 GiB and at least 256 MiB; no more than a
    // quarter of an address-space limit; and no more than half of what is
    // free right now, so that the decodes running side by side fit in
    // memory the machine really has. Never below 64 MiB: a smaller budget
    // only makes the decodes take turns.
    static qint64 TotalFor(const TMemoryReading &m);
    // The largest decode that may start on its own: what is free (for the
    // machine and for our control group) less a reserve for the rest of the
    // program (an eighth of it, at least 64 MiB). -1 when nothing is known.
    static qint64 LargestDecodeFor(const TMemoryReading &m);
    // TotalFor of the running system.
    static qint64 DefaultTotal();

    qint64 Total() const;
    // Changes the size; waiting decodes are re-examined. For tests and for
    // a future setting (a budget that follows the machine replaces it at
    // its next look).
    void SetTotal(qint64 totalBytes);

    // Waits until `bytes` fit beside the other reservations (or, for more
    // than the whole budget, until no other reservation is held, or with
    // SetOversizeRoom until the others fit that room).
    // Requests are granted in arrival order, except that one that fits may
    // go before earlier ones still waiting for room, each of which lets at
    // most kMaxPassed requests by: a large picture waiting for memory does
    // not keep the small ones behind it (and their cores) waiting too, and
    // is still never put off for ever.
    TReservation Reserve(qint64 bytes);
    // Waits until no other reservation is held and takes the whole budget:
    // the retry of a picture that failed for lack of memory.
    TReservation ReserveAlone();
    // Counts `bytes` of memory used beside the decodes (a page being drawn,
    // a page being encoded): decodes that do not fit beside it wait until it
    // is handed back. A decode never waits for held memory alone (what holds
    // it may be waiting for that decode): one too large to fit beside it
    // runs as soon as no other decode does. Without `waitForRoom` the bytes
    // are held at once, even beyond the total; with it, the hold waits in
    // line with the reservations until the bytes fit or no decode runs.
    TReservation Hold(qint64 bytes, bool waitForRoom = false);
    // A decode larger than the whole budget runs alone, unless `room` is
    // set: then it starts once the other decodes hold no more than `room`,
    // and while it runs everything else beside it is kept within `room`
    // (one such decode at a time). An export's own limit uses this: a job
    // that meets one huge photograph grows by that photograph and the room,
    // rather than leaving every other core idle until it is done.
    void SetOversizeRoom(qint64 room);
    // Replaces the probe (tests stand in for the system); the next
    // reservation after a pause looks at once.
    void SetMemoryProbe(TMemoryProbe probe);
    // Whether a decode of `bytes` running alone fits in the memory free
    // right now. Without a probe, or when the system tells nothing, true.
    // Where memory is promised beyond what exists, a decode that does not
    // fit is not refused by the allocator: it is ended by the kernel, with
    // the whole program. So it must not start.
    bool CanStartAlone(qint64 bytes) const;

    // Bytes reserved now and the most ever reserved at once.
    qint64 Reserved() const;
    qint64 PeakReserved() const;
    void ResetPeak();
    // Requests waiting for room.
    int Waiting() const;

    // Large decoder buffers. Get returns memory of at least `bytes` (a
    // cached block when one fits, else fresh memory backed by huge pages
    // where possible), or null. Put takes it back: kept for reuse while the
    // cache and the budget have room, else returned to the system.
    // `bytes` is the size given to Get; of it only matters whether it was
    // below kMinCachedBuffer (a cached block knows its own size).
    void *GetBuffer(std::size_t bytes);
    void PutBuffer(void *block, std::size_t bytes);
    // Bytes held in idle cached buffers.
    qint64 IdleBytes() const;
    // The most the cache may hold, lent and idle together (besides a
    // quarter of the total). kBufferPoolCap unless changed; the shared
    // budget keeps nothing where the kernel hands out huge pages on
    // request (FreshMemoryIsCheap).
    qint64 BufferPoolCap() const;
    void SetBufferPoolCap(qint64 bytes);
    // Returns every idle buffer and the allocator's free memory to the
    // system; called when a job ends.
    void ReleaseIdle();

    // Buffers below this size are left to the ordinary allocator.
    static constexpr std::size_t kMinCachedBuffer = std::size_t(1) << 20;
    // Buffers lent out and idle ones together: a buffer handed back is kept
    // only while the two stay within this (or a quarter of the total when
    // that is smaller). Room for the coefficients of one very large
    // progressive photo (a 15-megapixel one without chroma subsampling needs
    // 88 MB), not for one of every size a long job has seen.
    static constexpr qint64 kBufferPoolCap = qint64(96) << 20;
    // Whether fresh memory asked for huge pages gets them (transparent huge
    // pages "always" or "madvise"): then a first touch costs one fault per
    // 2 MiB, and keeping idle buffers saves next to nothing while they
    // stay resident. Reads `root`/sys when given (tests).
    static bool FreshMemoryIsCheap(const QString &root = QString());
    // How many later requests may be granted before one still waiting.
    static constexpr int kMaxPassed = 32;

private:
    struct TBlock {
        void *base;
        std::size_t capacity;
    };
    // A request waiting for room; lives on the waiting thread's stack.
    struct TRequest {
        qint64 bytes = 0;
        bool whole = false;    // ReserveAlone: the whole budget, no one beside it
        bool hold = false;     // Hold: waits only for the running decodes
        bool granted = false;
        bool alone = false;    // granted with no other reservation beside it
        bool oversize = false; // granted beside others though larger than the total
        int passed = 0;        // later requests granted before it
    };
    // Waits until `req` is granted, queued behind the requests already waiting.
    void WaitForGrant(std::unique_lock<std::mutex> &lock, TRequest &req);
    // Grants what fits of the waiting requests, in order, with the passing
    // rule of Reserve; true when any was granted.
    bool GrantLocked();
    void ReleaseBytes(qint64 bytes, bool alone, bool held, bool oversize);
    void ShrinkBytes(qint64 bytes, bool held, bool oversize);
    // Frees idle blocks until reservations plus idle blocks fit `limit`.
    void TrimIdleLocked(qint64 limit, std::vector<TBlock> &toFree);
    qint64 IdleCapLocked() const;
    // Sizes the budget from the probe when it is idle and was last sized
    // more than a second ago.
    void FollowMachineLocked(std::vector<TBlock> &toFree);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_total;
    qint64 m_reserved = 0;
    qint64 m_peak = 0;
    int m_holders = 0;
    qint64 m_held = 0;  // part of m_reserved taken by Hold
    bool m_aloneHeld = false;
    qint64 m_oversizeRoom = 0;
    qint64 m_oversize = 0;  // bytes of the granted oversize decode, 0 when none
    std::deque<TRequest *> m_waiting;  // in arrival order
    std::vector<TBlock> m_idle;
    qint64 m_idleBytes = 0;
    TMemoryProbe m_probe;
    std::chrono::steady_clock::time_point m_lastLook{};
    bool m_looked = false;
    qint64 m_lentBytes = 0;  // cached-size buffers handed out and not yet back
    qint64 m_poolCap = kBufferPoolCap;
};

// How a budgeted decode ended.
enum class TBudgetedOutcome {
    Done,         // decoded (or failed for reasons memory cannot mend)
    OutOfMemory,  // could not get the memory it needed
};

// Runs `decode` under a reservation of `estimate` bytes from `budget`. When
// it reports OutOfMemory, it is run once more alone (the whole budget held);
// the outcome of that second run is returned. `decode` receives the
// reservation it runs under. A decode that has to run alone and does not fit
// in the memory free at that moment is not run: OutOfMemory.
TBudgetedOutcome RunBudgeted(TDecodeBudget &budget, qint64 estimate,
                             const std::function<TBudgetedOutcome(const TDecodeBudget::TReservation &)> &decode);

// A decoder that could not get memory notes it here; the budgeted decode
// on the same thread takes the note to tell lack of memory from a damaged
// file.
void NoteAllocationFailure();
bool TakeAllocationFailure();

// Whether `bytes` of address space can be had right now (mapped and
// unmapped again without being touched). Tells a decoder failure caused by
// an address-space or memory limit from a damaged file.
bool AddressSpaceAvailable(qint64 bytes);
