#include "ui/core/Timings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace ui {
namespace {

using namespace std::chrono_literals;

TEST(TTimings, ScopesChangeEntriesAndPutTheTableBackInReverseOrder) {
  const auto before = TTimings::Current().UpdateCheckDelay;
  {
    TTimingsScope outer(&TTimings::UpdateCheckDelay, 0ms);
    EXPECT_EQ(TTimings::Current().UpdateCheckDelay, 0ms);
    {
      TTimingsScope inner;
      inner.Set(&TTimings::UpdateCheckDelay, 7ms);
      EXPECT_EQ(TTimings::Current().UpdateCheckDelay, 7ms);
    }
    EXPECT_EQ(TTimings::Current().UpdateCheckDelay, 0ms);
  }
  EXPECT_EQ(TTimings::Current().UpdateCheckDelay, before);
}

// Workers read the table while a test changes it: every read is one of the
// values put in force, never a torn or stale mix (and ThreadSanitizer sees
// no race).
TEST(TTimings, ReadFromSeveralThreadsWhileAScopeChangesIt) {
  std::atomic<bool> stop{false};
  std::atomic<int> foreign{0};
  std::vector<std::jthread> readers;
  for (int i = 0; i < 4; ++i)
    readers.emplace_back([&] {
      while (!stop.load()) {
        auto delay = TTimings::Current().UpdateCheckDelay;
        if (delay != 5000ms && delay != 0ms && delay != 1ms) ++foreign;
      }
    });
  for (int round = 0; round < 500; ++round) {
    TTimingsScope scope(&TTimings::UpdateCheckDelay, round % 2 ? 0ms : 1ms);
  }
  stop = true;
  readers.clear();
  EXPECT_EQ(foreign.load(), 0);
  EXPECT_EQ(TTimings::Current().UpdateCheckDelay, 5000ms);
}

}  // namespace
}  // namespace ui
