/*
 * Checks the real clock, the manual clock and the scope that decides which of them is current. A
 * sleep returns true when its deadline is reached and false when a stop ends it, on either clock.
 * The tests with a second thread first wait until it sleeps or is about to, then advance the time
 * or request the stop, and join it before they read its result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/core/Clock.h"
#include "framework/core/ManualClock.h"

using namespace vostra;
using namespace std::chrono_literals;

namespace {

TEST(TClock, TheRealClockIsCurrentUnlessATestSetsAnother) {
  EXPECT_EQ(&TClock::Current(), &TClock::Real());
  TManualClock manual;
  {
    // Scopes nest: the end of one brings back the clock that was current before it, not simply the
    // real one.
    TCurrentClockScope scope(manual);
    EXPECT_EQ(&TClock::Current(), &manual);
    TManualClock inner;
    {
      TCurrentClockScope nested(inner);
      EXPECT_EQ(&TClock::Current(), &inner);
    }
    EXPECT_EQ(&TClock::Current(), &manual);
  }
  EXPECT_EQ(&TClock::Current(), &TClock::Real());
}

TEST(TClock, RealSleepEndsAtItsDeadlineOrWhenStopped) {
  auto& clock = TClock::Real();
  auto start = clock.SteadyNow();
  EXPECT_TRUE(clock.SleepFor(5ms));
  EXPECT_GE(clock.SteadyNow() - start, 5ms);
  // A deadline one second before the start counts as reached, so the result is true without any
  // sleep.
  EXPECT_TRUE(clock.SleepUntil(start - 1s));  // a deadline in the past

  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_FALSE(clock.SleepFor(1h, stopped.get_token()));

  // A stop from another thread ends a long sleep; the sleeper lets the test
  // know it is about to sleep, the stop comes after that.
  std::stop_source stop;
  std::atomic<bool> sleeping{false};
  // Starts at -1 so that a thread that never stored its answer differs from a stop (0) and a
  // reached deadline (1).
  std::atomic<int> result{-1};
  std::jthread sleeper([&] {
    sleeping = true;
    sleeping.notify_all();
    result = clock.SleepFor(1h, stop.get_token()) ? 1 : 0;
  });
  sleeping.wait(false);
  stop.request_stop();
  sleeper.join();
  EXPECT_EQ(result, 0);
}

TEST(TManualClock, MovesOnlyWhenTold) {
  TManualClock clock(TDateTime::FromUnixSeconds(86'400));
  // The steady time has no agreed starting value, so its differences are compared, while Now is
  // compared as a date.
  auto steady = clock.SteadyNow();
  EXPECT_EQ(clock.Now(), TDateTime::FromUnixSeconds(86'400));
  clock.Advance(1500ms);
  EXPECT_EQ(clock.SteadyNow() - steady, 1500ms);
  // 86'400 s are 86'400'000 ms, and the advance adds 1'500.
  EXPECT_EQ(clock.Now(), TDateTime::FromUnixMs(86'401'500));
}

TEST(TManualClock, AdvanceOnSleepJumpsToTheDeadline) {
  TManualClock clock;
  // Without this the sleep below would block for good, as no other thread advances the clock.
  clock.SetAdvanceOnSleep(true);
  auto start = clock.SteadyNow();
  EXPECT_TRUE(clock.SleepFor(217ms));
  EXPECT_EQ(clock.SteadyNow() - start, 217ms);
  // A deadline already passed leaves the time as it is.
  EXPECT_TRUE(clock.SleepUntil(start));
  EXPECT_EQ(clock.SteadyNow() - start, 217ms);
}

TEST(TManualClock, SleepersWakeWhenAdvancedPastTheirDeadline) {
  TManualClock clock;
  std::atomic<int> woke{0};
  std::jthread sleeper([&] {
    if (clock.SleepFor(100ms)) ++woke;
  });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  clock.Advance(99ms);
  EXPECT_EQ(clock.Sleepers(), 1u);
  EXPECT_EQ(woke, 0);
  clock.Advance(1ms);
  sleeper.join();
  EXPECT_EQ(woke, 1);
  EXPECT_EQ(clock.Sleepers(), 0u);
}

TEST(TManualClock, AStopEndsASleepThatTimeWouldNot) {
  TManualClock clock;
  std::stop_source stop;
  std::atomic<int> result{-1};
  std::jthread sleeper([&] { result = clock.SleepFor(1h, stop.get_token()) ? 1 : 0; });
  ASSERT_TRUE(clock.WaitForSleepers(1));
  stop.request_stop();
  sleeper.join();
  EXPECT_EQ(result, 0);
  // The source stays stopped, so a new sleep with its token ends at once though the clock stands
  // still.
  EXPECT_FALSE(clock.SleepFor(1ms, stop.get_token()));
}

}  // namespace
