#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "framework/core/Clock.h"

namespace vostra {

// A clock that moves only when told: tests decide when time passes, so they
// assert spacings and time-outs exactly and never wait for them. Wall and
// steady time move together.
//
// By default a sleeper waits until another thread calls Advance (or stops
// it). With SetAdvanceOnSleep(true) a sleep moves the clock to its deadline
// at once, for code that runs on the test's own thread.
class TManualClock final : public TClock {
 public:
  // Starts at aStart on the wall; the steady time starts at its zero.
  explicit TManualClock(TDateTime aStart = TDateTime::FromUnixSeconds(1'700'000'000));

  TDateTime Now() const override;
  TSteadyTime SteadyNow() const override;
  bool SleepUntil(TSteadyTime aDeadline, std::stop_token aStop = {}) override;

  // Moves both times on and wakes the sleepers whose deadline has come.
  void Advance(std::chrono::milliseconds aStep);
  void SetAdvanceOnSleep(bool aOn);

  // Threads inside SleepUntil now.
  std::size_t Sleepers() const;
  // Waits (in real time, at most aLimit) until at least aCount threads sleep
  // on this clock; false when the limit passed first.
  bool WaitForSleepers(std::size_t aCount,
                       std::chrono::milliseconds aLimit = std::chrono::seconds(10)) const;

 private:
  mutable std::mutex FLock;
  // Woken on every change: time moved, a sleeper came or went.
  mutable std::condition_variable_any FChanged;
  TDateTime FStart;
  std::chrono::steady_clock::duration FElapsed{};
  bool FAdvanceOnSleep = false;
  std::size_t FSleepers = 0;
};

}  // namespace vostra
