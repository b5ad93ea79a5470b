/*
 * Checks an event that lets one wait through for each signal and then resets itself.
 * Single-threaded tests poll it with a zero timeout, which consumes a pending signal; the threaded
 * ones use short sleeps to let waiters block before the next step. A wait may also carry a
 * condition that ends it with false, and WakeWaiters makes waiters look at it again.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/threads/auto_reset_event.h"

using namespace std::chrono_literals;

namespace {
auto Now()
{
    return std::chrono::steady_clock::now();
}
} // namespace

TEST(AutoResetEvent, IsCreatedNotSignalled)
{
    CAutoResetEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));
    CAutoResetEvent signalled(true);
    EXPECT_TRUE(signalled.Wait(0));
}

TEST(AutoResetEvent, SetLetsOneWaitThroughAndResetsItself)
{
    CAutoResetEvent event;
    event.Set();
    event.Set(); // not counted twice
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(0));
}

TEST(AutoResetEvent, ResetDropsThePendingSignal)
{
    CAutoResetEvent event;
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(AutoResetEvent, WaitTimesOut)
{
    CAutoResetEvent event;
    const auto start = Now();
    EXPECT_FALSE(event.Wait(50));
    EXPECT_GE(Now() - start, 50ms);
}

TEST(AutoResetEvent, SetReleasesExactlyOneOfTwoWaiters)
{
    CAutoResetEvent event;
    std::atomic<int> released{0};
    auto waiter = [&] {
        // The long timeout ends the thread even if no signal arrives, so a failure does not hang
        // the test in join.
        if (event.Wait(3000))
            ++released;
    };
    std::thread a(waiter), b(waiter);
    std::this_thread::sleep_for(50ms);
    event.Set();
    // Gives a wrongly released second waiter time to show up in the count.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(released, 1);
    event.Set();
    a.join();
    b.join();
    EXPECT_EQ(released, 2);
    EXPECT_FALSE(event.IsSet());
}

TEST(AutoResetEvent, WakeWaitersEndsAWaitWhoseConditionHolds)
{
    CAutoResetEvent event;
    std::atomic<bool> stop{false};
    std::atomic<int> result{-1};
    // Waits without a timeout. The result stays -1 until Wait returns.
    std::thread waiter([&] { result = event.Wait(-1, [&] { return stop.load(); }) ? 1 : 0; });
    std::this_thread::sleep_for(30ms);
    event.WakeWaiters(); // condition still false: keeps waiting
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(result, -1);
    // Set before waking: a waiter woken earlier would find the condition false and block again.
    stop = true;
    event.WakeWaiters();
    waiter.join();
    EXPECT_EQ(result, 0);
}

TEST(AutoResetEvent, PendingSignalWinsOverTheCondition)
{
    CAutoResetEvent event;
    event.Set();
    // The signal is used up although the condition holds too, so the next wait ends by the
    // condition and answers false.
    EXPECT_TRUE(event.Wait(-1, [] { return true; }));
    EXPECT_FALSE(event.Wait(0, [] { return true; }));
}
