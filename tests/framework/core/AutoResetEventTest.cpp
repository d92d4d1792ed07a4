/*
 * Checks that an auto-reset event holds at most one signal and hands it to a single waiter. The
 * first three tests make a manual clock current before they use the event, so a time-out passes
 * when the test advances that clock, not with real time. The last test uses the real clock and has
 * to hold whichever thread gets ahead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/core/AutoResetEvent.h"
#include "framework/core/ManualClock.h"

using namespace vostra;
using namespace std::chrono_literals;

namespace {

TEST(TAutoResetEvent, ASignalWaitsForOneWaiterAndIsTakenByIt) {
  TManualClock clock;
  TCurrentClockScope scope(clock);
  TAutoResetEvent event;
  // A limit of 0 polls and returns at once, so the test's own thread can look at the event
  // although nobody moves the clock.
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
  event.SetEvent();
  event.SetEvent();  // a set event stays set once, it does not count
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.WaitFor(0), wrTimeout);

  event.SetEvent();
  event.ResetEvent();
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
}

TEST(TAutoResetEvent, TimeOutsRunOnTheCurrentClock) {
  TManualClock clock;
  TCurrentClockScope scope(clock);
  TAutoResetEvent event;
  std::atomic<int> result{-1};
  std::jthread waiter([&] { result = event.WaitFor(60'000); });
  // The sleeper must be registered before time moves, since its 60'000 ms count from the moment it
  // starts to wait. After 59'999 ms it still sleeps; one more ends the wait.
  ASSERT_TRUE(clock.WaitForSleepers(1));
  clock.Advance(59'999ms);
  EXPECT_EQ(clock.Sleepers(), 1u);
  clock.Advance(1ms);
  waiter.join();
  EXPECT_EQ(result, wrTimeout);
  // The time-out left no waiter behind: the next signal is kept for later.
  event.SetEvent();
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
}

TEST(TAutoResetEvent, SetWakesExactlyOneOfTwoWaiters) {
  TManualClock clock;
  TCurrentClockScope scope(clock);
  TAutoResetEvent event;
  std::atomic<int> signaled{0};
  std::vector<std::jthread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      if (event.WaitFor() == wrSignaled) ++signaled;
      signaled.notify_all();
    });
  ASSERT_TRUE(clock.WaitForSleepers(2));
  event.SetEvent();
  // Returns once the count has left 0, so the check cannot run before the woken thread has counted
  // itself.
  signaled.wait(0);
  EXPECT_EQ(signaled, 1);
  EXPECT_EQ(event.WaitFor(0), wrTimeout);  // the signal went to the waiter
  event.SetEvent();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(signaled, 2);
}

TEST(TAutoResetEvent, AnInfiniteWaitOnTheRealClockEndsWhenSet) {
  TAutoResetEvent event;
  std::atomic<bool> waiting{false};
  std::atomic<int> result{-1};
  std::jthread waiter([&] {
    waiting = true;
    waiting.notify_all();
    result = event.WaitFor(TAutoResetEvent::kInfinite);
  });
  waiting.wait(false);
  event.SetEvent();  // before or during the wait: either way it is taken
  waiter.join();
  EXPECT_EQ(result, wrSignaled);
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
}

}  // namespace
