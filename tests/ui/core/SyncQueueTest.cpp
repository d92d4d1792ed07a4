#include "ui/core/SyncQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace ui {
namespace {

// Threads append while the draining thread handles: every item is handled
// once, each thread's items in the order it queued them.
TEST(TSyncQueue, ManyThreadsQueueWhileOneDrains) {
  constexpr int kThreads = 6;
  constexpr int kItems = 2000;
  TSyncQueue<std::pair<int, int>> queue;
  std::atomic<int> done{0};
  std::vector<std::jthread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&queue, &done, t] {
      for (int i = 0; i < kItems; ++i) queue.Push({t, i});
      ++done;
    });
  std::vector<int> next(kThreads, 0);
  bool ordered = true;
  auto handle = [&](const std::pair<int, int>& aItem) {
    ordered = ordered && aItem.second == next[aItem.first];
    ++next[aItem.first];
  };
  while (done.load() < kThreads) queue.Drain(handle);
  writers.clear();
  queue.Drain(handle);
  EXPECT_TRUE(ordered);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kItems) << "thread " << t;
  EXPECT_EQ(queue.Size(), 0u);
}

// What arrives during a drain waits for the next one, which handles all of
// it in order; later drains find nothing.
TEST(TSyncQueue, ItemsQueuedDuringADrainWaitForTheNext) {
  TSyncQueue<int> queue;
  queue.Push(-1);
  std::vector<int> handled;
  EXPECT_EQ(queue.Drain([&](int aItem) {
    handled.push_back(aItem);
    std::jthread other([&queue] {
      for (int i = 0; i < 10; ++i) queue.Push(i);
    });
  }),
            1u);
  EXPECT_EQ(handled, (std::vector<int>{-1}));
  EXPECT_EQ(queue.Size(), 10u);
  handled.clear();
  EXPECT_EQ(queue.Drain([&](int aItem) { handled.push_back(aItem); }), 10u);
  EXPECT_EQ(handled, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(queue.Drain([&](int) { ADD_FAILURE() << "nothing is left"; }), 0u);
}

}  // namespace
}  // namespace ui
