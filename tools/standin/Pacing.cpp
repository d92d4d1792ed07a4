/*
 * Makes request threads sleep on one condition variable until a scripted delay runs out, a release
 * comes or pacing is stopped. Scripting calls fill counters kept per route, and Apply uses them
 * up, all under FLock, which the waits give up while they sleep. Requests of every route and
 * WaitHeld share FChanged, so a change that a waiter looks at must be followed by notify_all.
 */
#include "tools/standin/Pacing.h"

namespace standin {

// The caller must hold FLock. A route gets its entry on first use, and the string for the key is
// built only then.
TPacing::TRouteState& TPacing::StateOf(std::string_view aRoute) {
  auto found = FRoutes.find(aRoute);
  if (found == FRoutes.end()) found = FRoutes.emplace(std::string(aRoute), TRouteState{}).first;
  return found->second;
}

void TPacing::DelayNext(const std::string& aRoute, std::size_t aCount,
                        std::chrono::milliseconds aDelay) {
  // An entry with a count of zero would wrap around when Apply counts it down and so never run
  // out.
  if (aCount == 0) return;
  std::lock_guard lock(FLock);
  StateOf(aRoute).Delays.push_back({aCount, aDelay});
}

void TPacing::HoldNext(const std::string& aRoute, std::size_t aCount) {
  std::lock_guard lock(FLock);
  StateOf(aRoute).HoldsLeft += aCount;
}

bool TPacing::WaitHeld(const std::string& aRoute, std::size_t aCount,
                       std::chrono::milliseconds aTimeOut) {
  std::unique_lock lock(FLock);
  return FChanged.wait_for(lock, aTimeOut, [&] { return StateOf(aRoute).Held >= aCount; });
}

void TPacing::Release(const std::string& aRoute) {
  {
    std::lock_guard lock(FLock);
    TRouteState& state = StateOf(aRoute);
    state.HoldsLeft = 0;
    // A held request compares this number with the one it saw on arrival, so a HoldNext right
    // after the release cannot catch it again.
    ++state.Releases;
  }
  FChanged.notify_all();
}

void TPacing::ReleaseAll() {
  {
    std::lock_guard lock(FLock);
    for (auto& [route, state] : FRoutes) {
      state.HoldsLeft = 0;
      ++state.Releases;
    }
  }
  FChanged.notify_all();
}

void TPacing::DropNext(const std::string& aRoute, std::size_t aCount) {
  std::lock_guard lock(FLock);
  StateOf(aRoute).DropsLeft += aCount;
}

bool TPacing::Apply(std::string_view aRoute) {
  std::unique_lock lock(FLock);
  auto found = FRoutes.find(aRoute);
  if (found == FRoutes.end()) return false;
  // The map's nodes stay where they are while others are added.
  TRouteState& state = found->second;
  if (!state.Delays.empty()) {
    const std::chrono::milliseconds pause = state.Delays.front().Pause;
    // Counted down before the wait, so requests arriving meanwhile take the next turn: entries {2,
    // 50 ms} and {1, 10 ms} delay three requests by 50, 50 and 10 ms.
    if (--state.Delays.front().Left == 0) state.Delays.pop_front();
    // The lock is free during the pause, so a hold or drop scripted meanwhile still applies to
    // this request.
    FChanged.wait_for(lock, pause, [&] { return FStopped; });
  }
  if (state.HoldsLeft > 0 && !FStopped) {
    --state.HoldsLeft;
    ++state.Held;
    const std::uint64_t releases = state.Releases;
    // Wakes WaitHeld, which counts Held.
    FChanged.notify_all();
    FChanged.wait(lock, [&] { return FStopped || state.Releases != releases; });
    --state.Held;
  }
  if (state.DropsLeft == 0) return false;
  --state.DropsLeft;
  return true;
}

void TPacing::Stop() {
  {
    std::lock_guard lock(FLock);
    FStopped = true;
  }
  FChanged.notify_all();
}

void TPacing::Start() {
  std::lock_guard lock(FLock);
  FStopped = false;
}

}  // namespace standin
