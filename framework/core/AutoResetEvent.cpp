#include "framework/core/AutoResetEvent.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "framework/core/Clock.h"

namespace vostra {

const char* WaitResultName(TWaitResult aResult) {
  switch (aResult) {
    case wrSignaled: return "wrSignaled";
    case wrTimeout: return "wrTimeout";
    case wrError: return "wrError";
  }
  return "";
}

void TAutoResetEvent::SetEvent() {
  std::lock_guard guard(FLock);
  if (FWaiters.empty()) {
    FSignaled = true;
    return;
  }
  std::stop_source* waiter = FWaiters.front();
  FWaiters.pop_front();
  waiter->request_stop();
}

void TAutoResetEvent::ResetEvent() {
  std::lock_guard guard(FLock);
  FSignaled = false;
}

TWaitResult TAutoResetEvent::WaitFor(std::uint32_t aTimeoutMs) {
  std::stop_source wake;
  {
    std::lock_guard guard(FLock);
    if (FSignaled) {
      FSignaled = false;
      return wrSignaled;
    }
    if (aTimeoutMs == 0) return wrTimeout;
    FWaiters.push_back(&wake);
  }
  bool failed = false;
  try {
    TClock& clock = TClock::Current();
    const TClock::TSteadyTime deadline =
        aTimeoutMs == kInfinite ? TClock::TSteadyTime::max()
                                : clock.SteadyNow() + std::chrono::milliseconds(aTimeoutMs);
    clock.SleepUntil(deadline, wake.get_token());
  } catch (const std::exception&) {
    failed = true;
  }
  std::lock_guard guard(FLock);
  // Whether the signal was handed to this waiter is decided under the lock
  // by SetEvent alone, so a signal that comes as the time runs out is never
  // lost: either this waiter took it, or it is still there for the next one.
  if (wake.stop_requested()) {
    if (!failed) return wrSignaled;
    FSignaled = true;
    return wrError;
  }
  FWaiters.erase(std::find(FWaiters.begin(), FWaiters.end(), &wake));
  return failed ? wrError : wrTimeout;
}

}  // namespace vostra
