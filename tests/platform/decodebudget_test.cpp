// The decode memory budget: concurrent decodes stay inside it, a picture
// that runs out of memory is retried alone, and the decoder's reused buffers
// change no pixel.
#include "platform/decode_common.h"
#include "platform/decode_jpeg.h"
#include "platform/decodebudget.h"
#include "platform/picturedecode.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>
#include <QImageWriter>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <thread>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Stands in for a decoder: reports what it holds while it "decodes", and
// fails for lack of memory when its true need is more than it was granted
// beside the others.
class TReportingDecoder {
public:
    explicit TReportingDecoder(qint64 total) : m_total(total) {}

    TBudgetedOutcome Decode(const TDecodeBudget::TReservation &r, qint64 trueNeed)
    {
        const qint64 now = m_held.fetch_add(r.Bytes()) + r.Bytes();
        qint64 seen = m_maxHeld.load();
        while (now > seen && !m_maxHeld.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        const bool fits = trueNeed <= r.Bytes() || (r.Alone() && trueNeed <= m_total);
        {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back({r.Bytes(), r.Alone(), m_held.load()});
        }
        m_held.fetch_sub(r.Bytes());
        return fits ? TBudgetedOutcome::Done : TBudgetedOutcome::OutOfMemory;
    }

    struct TCall {
        qint64 granted;
        bool alone;
        qint64 heldByAll;  // every decoder's reservations at that moment
    };
    qint64 MaxHeld() const { return m_maxHeld.load(); }
    std::vector<TCall> Log() const
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return m_log;
    }

private:
    qint64 m_total;
    std::atomic<qint64> m_held{0};
    std::atomic<qint64> m_maxHeld{0};
    mutable std::mutex m_logMutex;
    std::vector<TCall> m_log;
};

TEST(DecodeBudget, ConcurrentReservationsNeverExceedTheBudget)
{
    constexpr qint64 kTotal = 1000;
    TDecodeBudget budget(kTotal);
    TReportingDecoder decoder(kTotal);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 rng{unsigned(t)};
            std::uniform_int_distribution<int> size(1, 600);
            for (int i = 0; i < 40; ++i) {
                const qint64 estimate = size(rng);
                RunBudgeted(budget, estimate, [&](const TDecodeBudget::TReservation &r) {
                    return decoder.Decode(r, estimate);
                });
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_LE(decoder.MaxHeld(), kTotal);
    EXPECT_LE(budget.PeakReserved(), kTotal);
    EXPECT_EQ(budget.Reserved(), 0);
    // More than one decode ran at a time, or the budget would be pointless.
    EXPECT_GT(decoder.MaxHeld(), 600);
}

TEST(DecodeBudget, PictureThatRunsShortIsRetriedAloneThenGivenUp)
{
    struct TRow {
        const char *name;
        qint64 estimate;
        qint64 trueNeed;
        TBudgetedOutcome outcome;
        int calls;  // how often the picture was decoded
    };
    constexpr qint64 kTotal = 1000;
    const TRow rows[] = {
        {"estimate right", 300, 300, TBudgetedOutcome::Done, 1},
        {"estimate short, fits alone", 100, 900, TBudgetedOutcome::Done, 2},
        {"too large even alone", 100, 5000, TBudgetedOutcome::OutOfMemory, 2},
        // An estimate beyond the whole budget runs alone at once; trying it
        // again alone could not help.
        {"estimate beyond budget", 5000, 6000, TBudgetedOutcome::OutOfMemory, 1},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        TDecodeBudget budget(kTotal);
        TReportingDecoder decoder(kTotal);
        // Other pictures keep decoding beside the one under test.
        std::atomic<bool> stop{false};
        std::vector<std::thread> others;
        for (int t = 0; t < 3; ++t)
            others.emplace_back([&] {
                while (!stop.load())
                    RunBudgeted(budget, 200, [&](const TDecodeBudget::TReservation &r) {
                        return decoder.Decode(r, 200);
                    });
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        int calls = 0;
        std::vector<TReportingDecoder::TCall> mine;
        const TBudgetedOutcome outcome =
            RunBudgeted(budget, row.estimate, [&](const TDecodeBudget::TReservation &r) {
                ++calls;
                mine.push_back({r.Bytes(), r.Alone(), budget.Reserved()});
                return decoder.Decode(r, row.trueNeed);
            });
        stop = true;
        for (std::thread &t : others)
            t.join();
        EXPECT_EQ(outcome, row.outcome);
        ASSERT_EQ(calls, row.calls);
        if (calls == 2) {
            EXPECT_TRUE(mine[1].alone);
            EXPECT_EQ(mine[1].granted, kTotal);
            EXPECT_EQ(mine[1].heldByAll, kTotal) << "another decode ran beside the retry";
        }
        if (row.estimate > kTotal) {
            EXPECT_TRUE(mine[0].alone);
            EXPECT_EQ(mine[0].heldByAll, row.estimate);
        }
        EXPECT_EQ(budget.Reserved(), 0);
    }
}

TEST(DecodeBudget, CachedBuffersAreReusedBoundedAndYieldToReservations)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    TDecodeBudget budget(64 * kMiB);  // caches at most a quarter: 16 MiB
    const std::size_t big = std::size_t(6 * kMiB);

    void *a = budget.GetBuffer(big);
    ASSERT_NE(a, nullptr);
    static_cast<char *>(a)[big - 1] = 1;  // usable to its last byte
    budget.PutBuffer(a, big);
    EXPECT_GT(budget.IdleBytes(), 0);
    void *again = budget.GetBuffer(big - 1000);
    EXPECT_EQ(again, a) << "a fitting idle buffer is handed out again";
    EXPECT_EQ(budget.IdleBytes(), 0);
    budget.PutBuffer(again, big - 1000);

    // A much smaller request does not take a block twice its size.
    void *small = budget.GetBuffer(std::size_t(kMiB));
    EXPECT_NE(small, a);
    budget.PutBuffer(small, std::size_t(kMiB));

    // The cache never holds more than its share.
    std::vector<void *> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(budget.GetBuffer(big));
    for (void *b : blocks)
        budget.PutBuffer(b, big);
    EXPECT_LE(budget.IdleBytes(), 16 * kMiB);
    EXPECT_GT(budget.IdleBytes(), 0);

    // A reservation that needs the room gets it from the cache.
    {
        const TDecodeBudget::TReservation r = budget.Reserve(60 * kMiB);
        EXPECT_LE(r.Bytes() + budget.IdleBytes(), 64 * kMiB);
    }
    budget.ReleaseIdle();
    EXPECT_EQ(budget.IdleBytes(), 0);

    // Below the threshold the ordinary allocator serves.
    void *tiny = budget.GetBuffer(100);
    ASSERT_NE(tiny, nullptr);
    budget.PutBuffer(tiny, 100);
    EXPECT_EQ(budget.IdleBytes(), 0);
}

TEST(DecodeBudget, BuffersInUseLeaveNoRoomForIdleOnes)
{
    // The cache never adds to a busy moment: a buffer handed back is kept
    // only while the buffers still lent out and the idle ones fit the cap.
    constexpr qint64 kMiB = qint64(1) << 20;
    TDecodeBudget budget(64 * kMiB);  // cap: a quarter, 16 MiB
    const std::size_t size = std::size_t(6 * kMiB);  // 8 MiB blocks
    void *a = budget.GetBuffer(size);
    void *b = budget.GetBuffer(size);
    void *c = budget.GetBuffer(size);
    ASSERT_TRUE(a && b && c);
    budget.PutBuffer(a, size);  // two still lent: 16 MiB
    EXPECT_EQ(budget.IdleBytes(), 0);
    budget.PutBuffer(b, size);  // one lent, one idle
    EXPECT_EQ(budget.IdleBytes(), 8 * kMiB);
    budget.PutBuffer(c, size);
    EXPECT_EQ(budget.IdleBytes(), 16 * kMiB);
    void *again = budget.GetBuffer(size);
    EXPECT_EQ(budget.IdleBytes(), 8 * kMiB);
    budget.PutBuffer(again, size);
    EXPECT_EQ(budget.IdleBytes(), 16 * kMiB);
    budget.ReleaseIdle();
}

QImage noise(int w, int h, quint32 seed)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *p = img.scanLine(y);
        for (int x = 0; x < w * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            p[x] = uchar(((x / 3 + y) & 0xC0) + (seed >> 27));
        }
    }
    return img;
}

TEST(DecodeBudget, ReusedDecoderBuffersGiveTheSameBitmaps)
{
    // Progressive and baseline files of different sizes decoded one after
    // another reuse each other's coefficient buffers; each must come out as
    // when decoded with every buffer fresh.
    QTemporaryDir dir;
    struct TFile {
        QString path;
        int hint;
    };
    std::vector<TFile> files;
    const QSize sizes[] = {{1200, 900}, {1600, 1000}, {700, 1300}, {1500, 1500}};
    for (int i = 0; i < 8; ++i) {
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        QImageWriter w(path, "jpg");
        w.setProgressiveScanWrite(i % 3 != 2);
        w.setQuality(90);
        const QSize s = sizes[i % 4];
        ASSERT_TRUE(w.write(noise(s.width(), s.height(), quint32(i + 1))));
        files.push_back({path, i % 2 ? 0 : 300});
    }
    TDecodeBudget &shared = TDecodeBudget::Shared();
    // The shared cache may be off on this machine (huge pages): on for this.
    const qint64 cap = shared.BufferPoolCap();
    shared.SetBufferPoolCap(TDecodeBudget::kBufferPoolCap);
    std::vector<QImage> fresh;
    for (const TFile &f : files) {
        shared.ReleaseIdle();
        fresh.push_back(LoadPictureBitmap(f.path, f.hint, f.hint, clWhite).bitmap);
        ASSERT_FALSE(fresh.back().isNull());
    }
    shared.ReleaseIdle();
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < files.size(); ++i) {
            const QImage reused = LoadPictureBitmap(files[i].path, files[i].hint, files[i].hint, clWhite).bitmap;
            EXPECT_TRUE(reused == fresh[i]) << "file " << i << ", round " << round;
        }
    EXPECT_GT(shared.IdleBytes(), 0) << "the decoder's large buffers did not go through the cache";
    shared.ReleaseIdle();
    shared.SetBufferPoolCap(cap);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(DecodeBudget, PictureBeyondAnAddressSpaceLimitIsReportedNotDropped)
{
    // In a child with little address space left, a large picture cannot be
    // decoded even alone: it must come back as out of memory, while a small
    // one still decodes.
    QTemporaryDir dir;
    const QString big = dir.filePath("big.png");
    const QString small = dir.filePath("small.png");
    ASSERT_TRUE(noise(6000, 5000, 3).save(big, "png", 100));
    ASSERT_TRUE(noise(64, 48, 4).save(small, "png"));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        long vmPages = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &vmPages) != 1)
                vmPages = 0;
            std::fclose(f);
        }
        const rlim_t limit = rlim_t(vmPages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(48) << 20);
        const rlimit lim{limit, limit};
        if (vmPages == 0 || ::setrlimit(RLIMIT_AS, &lim) != 0)
            ::_exit(10);
        const TDecodedPicture b = LoadPictureBitmap(big, 0, 0, clWhite);
        if (!b.bitmap.isNull())
            ::_exit(11);
        if (!b.outOfMemory)
            ::_exit(12);
        const TDecodedPicture s = LoadPictureBitmap(small, 0, 0, clWhite);
        ::_exit(s.bitmap.isNull() || s.outOfMemory ? 13 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit set, 11: decoded, 12: not marked out of memory, "
                                         "13: the small picture failed";
}
#endif

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kGiB = qint64(1) << 30;

// Lays out files under a folder as they are found under / on a system.
void WriteTree(const QString &root, const std::vector<std::pair<const char *, QByteArray>> &files)
{
    for (const auto &[path, content] : files) {
        const QString full = root + QLatin1String(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
}

TEST(DecodeBudget, MemoryIsReadFromTheSystemAndControlGroupFiles)
{
    const QByteArray meminfo = "MemTotal:        8388608 kB\nMemFree:  100 kB\nMemAvailable:    6291456 kB\n";
    struct TCase {
        const char *name;
        std::vector<std::pair<const char *, QByteArray>> files;
        qint64 physical, available, groupLimit, groupFree;
    };
    const TCase cases[] = {
        {"no control group limit",
         {{"/proc/meminfo", meminfo}, {"/proc/self/cgroup", "0::/\n"}},
         8 * kGiB, 6 * kGiB, -1, -1},
        // Unified hierarchy: a limit on a group above ours counts, and the
        // tightest free room of any level; reclaimable cache is free.
        {"limit above our group",
         {{"/proc/meminfo", meminfo},
          {"/proc/self/cgroup", "0::/app/job\n"},
          {"/sys/fs/cgroup/cgroup.controllers", "cpu io memory pids\n"},
          {"/sys/fs/cgroup/app/memory.max", QByteArray::number(2 * kGiB) + "\n"},
          {"/sys/fs/cgroup/app/memory.current", QByteArray::number(1536 * kMiB)},
          {"/sys/fs/cgroup/app/memory.stat", "anon 1\ninactive_file " + QByteArray::number(512 * kMiB) + "\n"},
          {"/sys/fs/cgroup/app/job/memory.max", "max\n"},
          {"/sys/fs/cgroup/app/job/memory.current", "1000"}},
         8 * kGiB, 6 * kGiB, 2 * kGiB, 1 * kGiB},
        {"our own group nearly full",
         {{"/proc/meminfo", meminfo},
          {"/proc/self/cgroup", "0::/job\n"},
          {"/sys/fs/cgroup/cgroup.controllers", "memory\n"},
          {"/sys/fs/cgroup/job/memory.max", QByteArray::number(3 * kGiB)},
          {"/sys/fs/cgroup/job/memory.current", QByteArray::number(3 * kGiB - 100 * kMiB)}},
         8 * kGiB, 6 * kGiB, 3 * kGiB, 100 * kMiB},
        // Version 1 sums up the ancestors in memory.stat.
        {"version 1 limit",
         {{"/proc/meminfo", meminfo},
          {"/proc/self/cgroup", "5:cpu:/\n4:memory:/grp\n0::/\n"},
          {"/sys/fs/cgroup/memory/grp/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/sys/fs/cgroup/memory/grp/memory.usage_in_bytes", QByteArray::number(500 * kMiB)},
          {"/sys/fs/cgroup/memory/grp/memory.stat",
           "cache 1\nhierarchical_memory_limit 1073741824\ntotal_inactive_file 104857600\n"}},
         8 * kGiB, 6 * kGiB, 1 * kGiB, 624 * kMiB},
        {"version 1 without a limit",
         {{"/proc/meminfo", meminfo},
          {"/proc/self/cgroup", "4:memory:/grp\n"},
          {"/sys/fs/cgroup/memory/grp/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/sys/fs/cgroup/memory/grp/memory.stat", "hierarchical_memory_limit 9223372036854771712\n"}},
         8 * kGiB, 6 * kGiB, -1, -1},
        {"nothing readable", {}, -1, -1, -1, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        WriteTree(root.path(), c.files);
        const TMemoryReading m = ReadMemory(root.path());
        EXPECT_EQ(m.physical, c.physical);
        EXPECT_EQ(m.available, c.available);
        EXPECT_EQ(m.groupLimit, c.groupLimit);
        EXPECT_EQ(m.groupFree, c.groupFree);
    }
}

TEST(DecodeBudget, BufferCacheIsKeptOnlyWhereFreshMemoryIsCostly)
{
    struct TRow {
        const char *enabled;  // transparent_hugepage/enabled; null: no such file
        bool cheap;
    };
    const TRow rows[] = {
        {"[always] madvise never\n", true},
        {"always [madvise] never\n", true},
        {"always madvise [never]\n", false},
        {nullptr, false},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.enabled ? row.enabled : "missing");
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        if (row.enabled) {
            ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("sys/kernel/mm/transparent_hugepage")));
            QFile f(root.filePath(QStringLiteral("sys/kernel/mm/transparent_hugepage/enabled")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.enabled);
        }
        EXPECT_EQ(TDecodeBudget::FreshMemoryIsCheap(root.path()), row.cheap);
    }

    // Without a cache, a buffer handed back goes back to the system at once.
    TDecodeBudget budget(64 * kMiB);
    budget.SetBufferPoolCap(0);
    void *block = budget.GetBuffer(4 * kMiB);
    ASSERT_NE(block, nullptr);
    budget.PutBuffer(block, 4 * kMiB);
    EXPECT_EQ(budget.IdleBytes(), 0);
}

TEST(DecodeBudget, SizeFollowsWhatTheMachineHasFree)
{
    struct TCase {
        const char *name;
        TMemoryReading m;
        qint64 total, largest;
    };
    const TCase cases[] = {
        {"large machine, mostly free", {64 * kGiB, 60 * kGiB, -1, -1, -1}, 3 * kGiB, 60 * kGiB - 60 * kGiB / 8},
        {"small machine", {1 * kGiB, 900 * kMiB, -1, -1, -1}, 256 * kMiB, 900 * kMiB - 900 * kMiB / 8},
        {"control group limit", {64 * kGiB, 60 * kGiB, 2 * kGiB, 1536 * kMiB, -1}, 512 * kMiB,
         1536 * kMiB - 192 * kMiB},
        {"little free", {16 * kGiB, 600 * kMiB, -1, -1, -1}, 300 * kMiB, 600 * kMiB - 75 * kMiB},
        {"almost nothing free", {16 * kGiB, 40 * kMiB, -1, -1, -1}, 64 * kMiB, 0},
        {"address-space limit", {16 * kGiB, 12 * kGiB, -1, -1, 1 * kGiB}, 256 * kMiB, 12 * kGiB - 12 * kGiB / 8},
        {"nothing known", {}, 1 * kGiB, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TDecodeBudget::TotalFor(c.m), c.total);
        EXPECT_EQ(TDecodeBudget::LargestDecodeFor(c.m), c.largest);
    }
}

TEST(DecodeBudget, DecodeThatCannotFitIsNotStarted)
{
    std::atomic<qint64> available{1 * kGiB};
    TDecodeBudget budget([&] {
        TMemoryReading m;
        m.physical = 16 * kGiB;
        m.available = available.load();
        return m;
    });
    EXPECT_EQ(budget.Total(), 512 * kMiB);

    struct TCall {
        qint64 granted;
        bool alone;
    };
    std::vector<TCall> calls;
    auto run = [&](qint64 estimate, std::function<TBudgetedOutcome()> decode) {
        calls.clear();
        return RunBudgeted(budget, estimate, [&](const TDecodeBudget::TReservation &r) {
            calls.push_back({r.Bytes(), r.Alone()});
            return decode();
        });
    };
    auto fits = [] { return TBudgetedOutcome::Done; };

    // More than is free: never tried, so the kernel never has to end us.
    EXPECT_EQ(run(2 * kGiB, fits), TBudgetedOutcome::OutOfMemory);
    EXPECT_TRUE(calls.empty());
    // Beyond the budget but within what is free: runs alone.
    EXPECT_EQ(run(800 * kMiB, fits), TBudgetedOutcome::Done);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].alone);
    // A retry alone is weighed against what is free by then.
    EXPECT_EQ(run(100 * kMiB,
                  [&] {
                      available = 150 * kMiB;
                      return TBudgetedOutcome::OutOfMemory;
                  }),
              TBudgetedOutcome::OutOfMemory);
    EXPECT_EQ(calls.size(), 1u);

    // Work that starts after a pause sizes the budget anew.
    available = 300 * kMiB;
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    budget.Reserve(1 * kMiB).Release();
    EXPECT_EQ(budget.Total(), 150 * kMiB);
    EXPECT_EQ(budget.Reserved(), 0);
}

TEST(DecodeBudget, PictureLargerThanTheFreeMemoryIsReportedNotTried)
{
    // The header says 6000 x 5000 (about 210 MB to decode); the rest of the
    // file is a small picture, so a decode that were tried would fail as
    // damaged rather than for lack of memory.
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.png");
    QByteArray bytes;
    {
        QByteArray png;
        QBuffer buf(&png);
        ASSERT_TRUE(buf.open(QIODevice::WriteOnly));
        ASSERT_TRUE(noise(60, 50, 6).save(&buf, "png"));
        bytes = png;
    }
    qToBigEndian<quint32>(6000, bytes.data() + 16);
    qToBigEndian<quint32>(5000, bytes.data() + 20);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString small = dir.filePath("small.png");
    ASSERT_TRUE(noise(64, 48, 7).save(small, "png"));

    TDecodeBudget &shared = TDecodeBudget::Shared();
    shared.SetMemoryProbe([] {
        TMemoryReading m;
        m.physical = 16 * kGiB;
        m.available = 200 * kMiB;
        return m;
    });
    const TDecodedPicture big = LoadPictureBitmap(path, 0, 0, clWhite);
    const TDecodedPicture fine = LoadPictureBitmap(small, 0, 0, clWhite);
    shared.SetMemoryProbe([] { return ReadMemory(); });
    EXPECT_TRUE(big.bitmap.isNull());
    EXPECT_TRUE(big.outOfMemory) << "reported as unreadable instead of too large for the memory free";
    EXPECT_FALSE(fine.bitmap.isNull());
    EXPECT_EQ(shared.Reserved(), 0);
}

TEST(DecodeBudget, DamagedPictureIsNotMistakenForLackOfMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.png");
    QByteArray bytes;
    {
        ASSERT_TRUE(noise(300, 200, 5).save(path, "png"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.read(200);  // header and the start of the data only
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const TDecodedPicture d = LoadPictureBitmap(path, 0, 0, clWhite);
    EXPECT_FALSE(d.outOfMemory);
    EXPECT_EQ(TDecodeBudget::Shared().Reserved(), 0);
}

}  // namespace

TEST(DecodeBudget, HeldMemoryMakesDecodesWaitButNeverStrandsThem)
{
    // What a page holds beside the decodes (its canvas, an encode running)
    // counts against the budget, but whoever holds it may be waiting for a
    // decode: a decode must never wait for held memory alone.
    using namespace std::chrono_literals;
    TDecodeBudget budget(100);
    auto granted = [](std::atomic<bool> &flag) { return flag.load(); };

    // Beside a hold of 60, one decode of 30 fits at once, a second waits for it.
    {
        TDecodeBudget::TReservation held = budget.Hold(60);
        EXPECT_EQ(budget.Reserved(), 60);
        TDecodeBudget::TReservation first = budget.Reserve(30);
        std::atomic<bool> secondIn{false};
        std::thread second([&] {
            const TDecodeBudget::TReservation r = budget.Reserve(30);
            EXPECT_FALSE(r.Alone());
            secondIn = true;
        });
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(granted(secondIn)) << "60 held + 30 + 30 is more than 100";
        first.Release();
        second.join();
        EXPECT_TRUE(granted(secondIn));
    }
    EXPECT_EQ(budget.Reserved(), 0);

    // A decode too large to fit beside a hold that is never handed back
    // runs as soon as no other decode does, alone.
    {
        const TDecodeBudget::TReservation held = budget.Hold(80);
        TDecodeBudget::TReservation other = budget.Reserve(10);
        std::atomic<bool> bigIn{false};
        std::thread big([&] {
            const TDecodeBudget::TReservation r = budget.Reserve(50);
            EXPECT_TRUE(r.Alone());
            bigIn = true;
        });
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(granted(bigIn)) << "another decode still runs";
        other.Release();
        big.join();
        EXPECT_TRUE(granted(bigIn));
    }

    // A hold that waits for room waits for running decodes, then is held;
    // one that does not wait may go beyond the total.
    {
        TDecodeBudget::TReservation decode = budget.Reserve(70);
        std::atomic<bool> holdIn{false};
        std::thread holder([&] {
            const TDecodeBudget::TReservation r = budget.Hold(60, true);
            holdIn = true;
        });
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(granted(holdIn));
        {
            const TDecodeBudget::TReservation over = budget.Hold(50);
            EXPECT_EQ(budget.Reserved(), 120);
        }
        decode.Release();
        holder.join();
        EXPECT_TRUE(granted(holdIn));
    }
    EXPECT_EQ(budget.Reserved(), 0);
}
