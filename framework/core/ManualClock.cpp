/*
 * Keeps one elapsed duration under a lock and derives wall and steady time from it. Sleepers and
 * WaitForSleepers block on the same condition variable, which is signalled whenever time moves or
 * the sleeper count changes.
 */
#include "framework/core/ManualClock.h"

namespace vostra {

TManualClock::TManualClock(TDateTime aStart) : FStart(aStart) {}

TDateTime TManualClock::Now() const {
  std::lock_guard guard(FLock);
  return TDateTime{FStart.Ms +
                   std::chrono::duration_cast<std::chrono::milliseconds>(FElapsed).count()};
}

TClock::TSteadyTime TManualClock::SteadyNow() const {
  std::lock_guard guard(FLock);
  return TSteadyTime{} + FElapsed;
}

bool TManualClock::SleepUntil(TSteadyTime aDeadline, std::stop_token aStop) {
  std::unique_lock guard(FLock);
  if (aStop.stop_requested()) return false;
  auto deadline = aDeadline - TSteadyTime{};
  // A deadline already passed leaves the time alone, so a sleep never turns the clock back.
  if (FAdvanceOnSleep && deadline > FElapsed) {
    FElapsed = deadline;
    FChanged.notify_all();
  }
  // Counted under the lock that the wait gives up, so whoever sees the count can call Advance
  // without this sleeper missing it.
  ++FSleepers;
  FChanged.notify_all();
  bool reached = FChanged.wait(guard, aStop, [&] { return FElapsed >= deadline; });
  --FSleepers;
  FChanged.notify_all();
  // A stop wins even when the deadline has come too.
  return reached && !aStop.stop_requested();
}

void TManualClock::Advance(std::chrono::milliseconds aStep) {
  std::lock_guard guard(FLock);
  FElapsed += aStep;
  FChanged.notify_all();
}

void TManualClock::SetAdvanceOnSleep(bool aOn) {
  std::lock_guard guard(FLock);
  FAdvanceOnSleep = aOn;
}

std::size_t TManualClock::Sleepers() const {
  std::lock_guard guard(FLock);
  return FSleepers;
}

bool TManualClock::WaitForSleepers(std::size_t aCount, std::chrono::milliseconds aLimit) const {
  std::unique_lock guard(FLock);
  return FChanged.wait_for(guard, aLimit, [&] { return FSleepers >= aCount; });
}

}  // namespace vostra
