#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <thread>

namespace orvane::test {

bool WaitUntil(const std::function<bool()>& aCondition, std::chrono::milliseconds aTimeOut) {
  using std::chrono::steady_clock;
  // Fast first, so that what is nearly there costs nothing, then no busier
  // than a look every few milliseconds.
  constexpr auto kLongestPause = std::chrono::milliseconds(5);
  const auto deadline = steady_clock::now() + aTimeOut;
  auto pause = std::chrono::microseconds(50);
  while (!aCondition()) {
    if (steady_clock::now() >= deadline) return aCondition();
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, kLongestPause);
  }
  return true;
}

}  // namespace orvane::test
