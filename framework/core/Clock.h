#pragma once

#include <chrono>
#include <stop_token>

#include "framework/core/Types.h"

namespace vostra {

// The one source of time for code that waits or schedules: wall time for
// dates, steady time for spacing and deadlines, and a sleep that a stop
// request ends early. Code asks TClock::Current(); the real clock answers
// unless a test has put a manual one in its place.
//
//   auto& clock = TClock::Current();
//   if (!clock.SleepFor(kPause, aStop)) return;  // stopped while waiting
class TClock {
 public:
  using TSteadyTime = std::chrono::steady_clock::time_point;

  virtual ~TClock() = default;

  // Local wall-clock time.
  virtual TDateTime Now() const = 0;
  virtual TSteadyTime SteadyNow() const = 0;
  // Waits until SteadyNow() reaches aDeadline. False when aStop was requested
  // first (or already): the caller should give up what it waited for.
  virtual bool SleepUntil(TSteadyTime aDeadline, std::stop_token aStop = {}) = 0;
  bool SleepFor(std::chrono::milliseconds aPause, std::stop_token aStop = {}) {
    return SleepUntil(SteadyNow() + aPause, std::move(aStop));
  }

  // The clock of the whole process: the real clock unless SetCurrent put
  // another one in place.
  static TClock& Current();
  static TClock& Real();
  // Installs aClock for the whole process (nullptr: the real clock again) and
  // returns the clock it replaces. aClock must outlive its installation.
  static TClock* SetCurrent(TClock* aClock);
};

// Installs a clock for the lifetime of the object and puts the one before
// back afterwards.
class TCurrentClockScope {
 public:
  explicit TCurrentClockScope(TClock& aClock) : FPrevious(TClock::SetCurrent(&aClock)) {}
  ~TCurrentClockScope() { TClock::SetCurrent(FPrevious); }
  TCurrentClockScope(const TCurrentClockScope&) = delete;
  TCurrentClockScope& operator=(const TCurrentClockScope&) = delete;

 private:
  TClock* FPrevious;
};

}  // namespace vostra
