/*
 * Implements the system clock and the process-wide choice of clock. An atomic pointer names the
 * installed clock, and null stands for the real one.
 */
#include "framework/core/Clock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vostra {

namespace {

class TRealClock final : public TClock {
 public:
  TDateTime Now() const override { return TDateTime::Now(); }
  TSteadyTime SteadyNow() const override { return std::chrono::steady_clock::now(); }
  bool SleepUntil(TSteadyTime aDeadline, std::stop_token aStop) override {
    // A private mutex and condition: only the stop request ever wakes it.
    std::mutex lock;
    std::condition_variable_any wake;
    std::unique_lock guard(lock);
    // The predicate is always false, so a spurious wake-up goes back to waiting; only the deadline
    // or a stop ends it.
    wake.wait_until(guard, aStop, aDeadline, [] { return false; });
    return !aStop.stop_requested();
  }
};

TRealClock gRealClock;
std::atomic<TClock*> gCurrentClock{nullptr};

}  // namespace

TClock& TClock::Real() { return gRealClock; }

TClock& TClock::Current() {
  TClock* clock = gCurrentClock.load(std::memory_order_acquire);
  return clock ? *clock : gRealClock;
}

// Returns null when the real clock was in use, which can be passed back here to restore it.
TClock* TClock::SetCurrent(TClock* aClock) {
  TClock* previous =
      gCurrentClock.exchange(aClock == &gRealClock ? nullptr : aClock, std::memory_order_acq_rel);
  return previous;
}

}  // namespace vostra
