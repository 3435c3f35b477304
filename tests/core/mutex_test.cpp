#include "core/mutex.h"
#include "core/system_clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// An action that records its start, waits for a few event-loop turns, then records its end.
QCoro::Task<int> step(QStringList* log, QString name, qint64 waitMs, bool fail, SystemClock* clock)
{
    log->append(name + ":start");
    co_await clock->delay(waitMs);
    log->append(name + ":end");
    if (fail)
        throw std::runtime_error("failed " + name.toStdString());
    co_return int(name.size());
}

} // namespace

TEST(Mutex, GrantsInCallOrderAndReleasesAfterAFailure)
{
    SystemClock clock;
    Mutex mutex;
    QStringList log;
    // The first action is the slowest, so without the lock the later ones would finish first.
    auto first = mutex.withLock([&] { return step(&log, "a", 30, true, &clock); });
    auto second = mutex.withLock([&] { return step(&log, "bb", 10, false, &clock); });
    auto third = mutex.withLock([&] { return step(&log, "ccc", 0, false, &clock); });

    EXPECT_THROW(runTask(std::move(first)), std::runtime_error);
    EXPECT_EQ(runTask(std::move(second)), 2);
    EXPECT_EQ(runTask(std::move(third)), 3);
    EXPECT_EQ(log, QStringList({"a:start", "a:end", "bb:start", "bb:end", "ccc:start", "ccc:end"}));
    EXPECT_FALSE(mutex.locked());
}

TEST(Mutex, LaterCallerCannotOvertakeAWaiter)
{
    SystemClock clock;
    Mutex mutex;
    QStringList log;
    auto first = mutex.withLock([&] { return step(&log, "a", 5, false, &clock); });
    auto second = mutex.withLock([&] { return step(&log, "b", 0, false, &clock); });
    runTask(std::move(first));
    // "b" has been handed the lock but not resumed yet; "c" must queue behind it.
    auto third = mutex.withLock([&] { return step(&log, "c", 0, false, &clock); });
    runTask(std::move(third));
    runTask(std::move(second));
    EXPECT_EQ(log, QStringList({"a:start", "a:end", "b:start", "b:end", "c:start", "c:end"}));
}

// Suspends until the test resumes it by hand, outside the event loop.
struct ManualGate {
    std::coroutine_handle<>* waiting;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { *waiting = handle; }
    void await_resume() const noexcept {}
};

TEST(Mutex, ALockDestroyedBeforeItsHandOverResumesNobody)
{
    auto mutex = std::make_unique<Mutex>();
    std::coroutine_handle<> holder;
    bool secondRan = false;
    auto first = mutex->withLock([&]() -> QCoro::Task<void> { co_await ManualGate{&holder}; });
    auto second = mutex->withLock([&]() -> QCoro::Task<void> {
        secondRan = true;
        co_return;
    });
    // The holder finishes: the hand-over to the waiter is now on the event loop.
    holder.resume();
    // Whatever owned the lock goes away before the loop turns, as when the services are torn down.
    mutex.reset();
    processEventsUntil([] { return false; }, 50);
    EXPECT_FALSE(secondRan);
}

TEST(Mutex, ManyActionsThatFinishAtOnceDoNotNest)
{
    Mutex mutex;
    int count = 0;
    std::vector<QCoro::Task<void>> tasks;
    auto increment = [&count]() -> QCoro::Task<void> {
        ++count;
        co_return;
    };
    for (int i = 0; i < 20000; ++i)
        tasks.push_back(mutex.withLock(increment));
    for (auto& task : tasks)
        runTask(std::move(task));
    EXPECT_EQ(count, 20000);
}

TEST(KeyedMutex, SerialisesPerKeyOnly)
{
    SystemClock clock;
    KeyedMutex mutex;
    QStringList log;
    auto a1 = mutex.withLock("a", [&] { return step(&log, "a1", 30, false, &clock); });
    auto b1 = mutex.withLock("b", [&] { return step(&log, "b1", 0, false, &clock); });
    auto a2 = mutex.withLock("a", [&] { return step(&log, "a2", 0, false, &clock); });
    runTask(std::move(a2));
    runTask(std::move(a1));
    runTask(std::move(b1));
    // "b1" runs while "a1" holds key a; "a2" waits for "a1".
    EXPECT_EQ(log, QStringList({"a1:start", "b1:start", "b1:end", "a1:end", "a2:start", "a2:end"}));
}

TEST(SystemClock, DelayElapsedTimeAndJitterRange)
{
    SystemClock clock;
    const qint64 before = clock.elapsedTime();
    runTask(clock.delay(40));
    EXPECT_GE(clock.elapsedTime() - before, 40);
    runTask(clock.delay(-5));
    int lowest = 500, highest = 0;
    for (int i = 0; i < 5000; ++i) {
        const int value = clock.jitter();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 500);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_LT(lowest, 25);
    EXPECT_GT(highest, 475);
}
