#pragma once

#include <chrono>
#include <functional>

namespace orvane::test {

// Waits until aCondition holds, for what no event announces: a file that
// another process writes, the state of another thread. Looks again after
// short pauses; false when aTimeOut passed first. The time-out only keeps a
// fault from hanging the test, so give it generously: it is never what a
// test measures.
bool WaitUntil(const std::function<bool()>& aCondition, std::chrono::milliseconds aTimeOut);

}  // namespace orvane::test
