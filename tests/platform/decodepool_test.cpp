// Decodes waiting for memory: a large picture that has to wait keeps neither
// the smaller pictures behind it nor the pool's threads from working, and
// still gets its turn.
#include "platform/decodebudget.h"
#include "platform/decodepool.h"
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Guards against a hang: what should happen at once is given this long.
constexpr auto kPatience = 10s;

void WaitUntilWaiting(const TDecodeBudget &budget, int count)
{
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (budget.Waiting() < count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(budget.Waiting(), count);
}

TEST(DecodeWaits, SmallRequestPassesALargeOneWaitingForRoom)
{
    TDecodeBudget budget(100);
    TDecodeBudget::TReservation held = budget.Reserve(60);
    auto large = std::async(std::launch::async, [&] { return budget.Reserve(50); });
    WaitUntilWaiting(budget, 1);

    // Fits beside the 60 held: granted although the large one came first.
    auto small = std::async(std::launch::async, [&] { return budget.Reserve(30); });
    ASSERT_EQ(small.wait_for(kPatience), std::future_status::ready) << "queued behind the large request";
    TDecodeBudget::TReservation s = small.get();
    EXPECT_EQ(budget.Reserved(), 90);
    EXPECT_EQ(large.wait_for(0s), std::future_status::timeout);

    held.Release();
    s.Release();
    ASSERT_EQ(large.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(large.get().Bytes(), 50);
    EXPECT_EQ(budget.Reserved(), 0);
}

TEST(DecodeWaits, WaitingRequestIsPassedOnlyBoundedTimes)
{
    struct TRow {
        const char *name;
        qint64 waiting;  // bytes of the request that has to wait
    };
    const TRow rows[] = {
        {"larger than the room left", 50},
        {"larger than the whole budget", 500},
        {"the whole budget (retry alone)", -1},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        TDecodeBudget budget(100);
        TDecodeBudget::TReservation held = budget.Reserve(60);
        auto waiting = std::async(std::launch::async, [&] {
            return row.waiting < 0 ? budget.ReserveAlone() : budget.Reserve(row.waiting);
        });
        WaitUntilWaiting(budget, 1);
        std::vector<TDecodeBudget::TReservation> passers;
        for (int i = 0; i < TDecodeBudget::kMaxPassed; ++i)
            passers.push_back(budget.Reserve(1));
        // One more would put the waiting request off again: it waits too.
        auto late = std::async(std::launch::async, [&] { return budget.Reserve(1); });
        WaitUntilWaiting(budget, 2);
        EXPECT_EQ(late.wait_for(0s), std::future_status::timeout);

        held.Release();
        passers.clear();
        ASSERT_EQ(waiting.wait_for(kPatience), std::future_status::ready);
        TDecodeBudget::TReservation w = waiting.get();
        const bool alone = w.Alone();
        EXPECT_EQ(alone, row.waiting != 50);
        if (alone) {
            EXPECT_EQ(late.wait_for(0s), std::future_status::timeout) << "granted beside a request alone";
        }
        w.Release();
        ASSERT_EQ(late.wait_for(kPatience), std::future_status::ready);
        late.get().Release();
        EXPECT_EQ(budget.Reserved(), 0);
    }
}

TEST(DecodeWaits, DecodeLargerThanTheBudgetRunsBesideOthersWithinItsRoom)
{
    // An export's limit meets a photograph larger than itself: with room
    // set, it runs beside up to that much of other work instead of alone,
    // and the work beside it stays within the room.
    TDecodeBudget budget(100);
    budget.SetOversizeRoom(50);
    TDecodeBudget::TReservation a = budget.Reserve(40);
    TDecodeBudget::TReservation b = budget.Reserve(20);
    auto huge = std::async(std::launch::async, [&] { return budget.Reserve(150); });
    WaitUntilWaiting(budget, 1);  // 60 held beside it: more than the room

    b.Release();
    ASSERT_EQ(huge.wait_for(kPatience), std::future_status::ready) << "40 beside it fits the room";
    TDecodeBudget::TReservation h = huge.get();
    EXPECT_FALSE(h.Alone());
    EXPECT_EQ(budget.Reserved(), 190);

    // 40 + 10 fill the room; the next 10 waits, and so does a second
    // photograph larger than the budget.
    TDecodeBudget::TReservation c = budget.Reserve(10);
    auto waitingSmall = std::async(std::launch::async, [&] { return budget.Reserve(10); });
    WaitUntilWaiting(budget, 1);
    auto secondHuge = std::async(std::launch::async, [&] { return budget.Reserve(120); });
    WaitUntilWaiting(budget, 2);
    EXPECT_EQ(budget.PeakReserved(), 200);

    // The photograph keeps only what its bitmap needs once decoded: the
    // small one fits the budget again.
    h.ShrinkTo(30);
    ASSERT_EQ(waitingSmall.wait_for(kPatience), std::future_status::ready);
    TDecodeBudget::TReservation d = waitingSmall.get();
    EXPECT_EQ(budget.Reserved(), 90);
    EXPECT_EQ(secondHuge.wait_for(0s), std::future_status::timeout) << "two beside each other";

    h.Release();
    EXPECT_EQ(secondHuge.wait_for(20ms), std::future_status::timeout) << "60 beside it is more than the room";
    c.Release();
    ASSERT_EQ(secondHuge.wait_for(kPatience), std::future_status::ready);
    TDecodeBudget::TReservation h2 = secondHuge.get();
    EXPECT_FALSE(h2.Alone());
    EXPECT_EQ(budget.Reserved(), 170);
    a.Release();
    d.Release();
    h2.Release();
    EXPECT_EQ(budget.Reserved(), 0);
    EXPECT_EQ(budget.Waiting(), 0);
}

TEST(DecodeWaits, PoolThreadsWaitingForMemoryLeaveRoomForOtherWork)
{
    // Every pool thread sleeps waiting for memory held elsewhere; work
    // queued after them (the preview's, or a picture that needs nothing of
    // that budget) still runs.
    QThreadPool &pool = SharedDecodePool();
    TDecodeBudget budget(100);
    TDecodeBudget::TReservation held = budget.Reserve(100);
    const int threads = pool.maxThreadCount();
    std::vector<QFuture<void>> waiting;
    for (int i = 0; i < threads; ++i)
        waiting.push_back(QtConcurrent::run(&pool, [&budget] { budget.Reserve(10).Release(); }));
    WaitUntilWaiting(budget, threads);

    QFuture<int> other = QtConcurrent::run(&pool, [] { return 7; });
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!other.isFinished() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(other.isFinished()) << "the pool's threads all sat waiting for memory";

    held.Release();
    for (QFuture<void> &f : waiting)
        f.waitForFinished();
    EXPECT_EQ(other.result(), 7);
    EXPECT_EQ(budget.Reserved(), 0);
    // The pool is back to its own size once the waits are over.
    EXPECT_EQ(pool.maxThreadCount(), threads);
}

}  // namespace
