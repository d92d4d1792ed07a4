#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>

namespace vostra {

// How a wait on an event ended. An event of ours is never abandoned, so a
// wait that could not be made at all reports wrError.
enum TWaitResult { wrSignaled = 0, wrTimeout = 1, wrError = 2 };

// The name of a wait result ("wrSignaled").
const char* WaitResultName(TWaitResult aResult);

// An auto-reset event: SetEvent wakes exactly one waiter, or, when nobody
// waits, stays set until the next wait takes it. Time-outs run on
// TClock::Current(), so a test that installs a manual clock decides when a
// wait times out.
class TAutoResetEvent {
 public:
  static constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

  TAutoResetEvent() = default;
  TAutoResetEvent(const TAutoResetEvent&) = delete;
  TAutoResetEvent& operator=(const TAutoResetEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits until the event is set (and takes the signal) or aTimeoutMs pass;
  // kInfinite waits without time-out.
  TWaitResult WaitFor(std::uint32_t aTimeoutMs = kInfinite);

 private:
  std::mutex FLock;
  bool FSignaled = false;
  // The waiters in arrival order; SetEvent hands its signal to the first by
  // requesting a stop of its sleep.
  std::deque<std::stop_source*> FWaiters;
};

}  // namespace vostra
