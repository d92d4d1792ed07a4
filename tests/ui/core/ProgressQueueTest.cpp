// Progress queues: the order of work and completions, lifetimes, waking and
// the shut-down, with completions run by the test thread in place of the
// program's main thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/ManualClock.h"
#include "tests/support/WaitUntil.h"
#include "ui/core/Progress.h"
#include "ui/core/ProgressUtils.h"

namespace {

using namespace std::chrono_literals;
using ui::IUiQueue;
using ui::TProgressQueue;
using vostra::Ref;

// Keeps what is posted to the "main thread" until the test runs it.
class RecordingPoster : public ui::IMainThreadPoster {
 public:
  // Called by the workers. The lock is released before the notification, so the woken test thread
  // can take it at once.
  void Post(std::function<void()> aProc) override {
    {
      std::lock_guard lock(FLock);
      FPosted.push_back(std::move(aProc));
    }
    FChanged.notify_all();
  }
  // Runs what arrives, in order, until aDone holds; false after aTimeOut.
  bool RunUntil(const std::function<bool()>& aDone, std::chrono::milliseconds aTimeOut = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + aTimeOut;
    std::unique_lock lock(FLock);
    // aDone runs with FLock held, so it must not call Posted, which would lock the same mutex
    // again.
    while (!aDone()) {
      // The deadline counts only while nothing is posted. When it passes, aDone has the last word.
      if (FPosted.empty() && !FChanged.wait_until(lock, deadline, [&] { return !FPosted.empty(); }))
        return aDone();
      std::function<void()> proc = std::move(FPosted.front());
      FPosted.pop_front();
      // The procedure runs without the lock, so that it and the workers can post meanwhile.
      lock.unlock();
      proc();
      // Destroyed before locking again: whatever it captured may run code of its own when
      // released.
      proc = nullptr;
      lock.lock();
    }
    return true;
  }
  std::size_t Posted() {
    std::lock_guard lock(FLock);
    return FPosted.size();
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<std::function<void()>> FPosted;
};

// A condition of other threads, looked at until it holds.
bool WaitUntil(const std::function<bool()>& aCondition) {
  return orvane::test::WaitUntil(aCondition, 10s);
}

// Installs a fresh poster for each test and requires that no worker is left at its end, since the
// queues' state is shared by the whole process. FLock guards FSeen, which the workers and the test
// thread both write.
class ProgressQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { TProgressQueue::SetMainThreadPoster(FPoster); }
  void TearDown() override {
    // Nothing a test started outlives it.
    EXPECT_TRUE(WaitUntil([] { return TProgressQueue::LiveWorkers() == 0; }));
    TProgressQueue::SetMainThreadPoster(nullptr);
  }

  std::shared_ptr<RecordingPoster> FPoster = std::make_shared<RecordingPoster>();
  std::mutex FLock;
  std::vector<std::string> FSeen;

 public:
  // Public because the work object in the first test calls it through a reference to this class.
  void Note(std::string aWhat) {
    std::lock_guard lock(FLock);
    FSeen.push_back(std::move(aWhat));
  }
  std::size_t SeenCount() {
    std::lock_guard lock(FLock);
    return FSeen.size();
  }
};

TEST_F(ProgressQueueTest, ItemsRunAndCompleteInOrderAndARaisingPartStillCompletes) {
  Ref<ui::IProgressQueue> queue = TProgressQueue::CreateQueue();
  queue->ExecProgress(
      [&](const Ref<IUiQueue>& aUiQueue) {
        Note("run 1");
        aUiQueue->Queue([&] { Note("screen 1"); });
      },
      [&] { Note("done 1"); });
  queue->ExecProgress(
      [&](const Ref<IUiQueue>&) {
        Note("run 2");
        // The exception must stay within this item: its completion still runs, and so does the
        // next item.
        throw std::runtime_error("server gone");
      },
      [&] { Note("done 2"); });

  // The object form, on the same queue.
  class TWork : public vostra::TArcObject, public virtual ui::IProgress {
   public:
    explicit TWork(ProgressQueueTest& aTest) : FTest(aTest) {}
    void Executing(const Ref<IUiQueue>&) override { FTest.Note("run 3"); }
    void Completion() override { FTest.Note("done 3"); }

   private:
    ProgressQueueTest& FTest;
  };
  queue->ExecProgress(vostra::MakeRef<TWork>(*this));

  // Seven notes: three runs, one screen update and three completions.
  ASSERT_TRUE(FPoster->RunUntil([&] { return SeenCount() == 7; }));
  std::vector<std::string> completions;
  // Runs are noted by the worker and the others by the test thread, so "run 2" may come before or
  // after "done 1". Only the notes of the test thread have a fixed order among themselves.
  for (const std::string& s : FSeen)
    if (s.rfind("run", 0) != 0) completions.push_back(s);
  EXPECT_EQ(completions, (std::vector<std::string>{"screen 1", "done 1", "done 2", "done 3"}));
  EXPECT_EQ(FSeen.front(), "run 1");
  EXPECT_EQ(TProgressQueue::PendingCompletions(), 0);
  EXPECT_EQ(TProgressQueue::LiveWorkers(), 1) << "the queue is still held";
}

TEST_F(ProgressQueueTest, WorkWithoutQueueAndADroppedQueueFinishTheirWorkAndEnd) {
  // Without a queue the work gets a worker of its own, which ends after it.
  ui::TProgressUtils::Progress(
      nullptr, [&](const Ref<IUiQueue>&) { Note("alone"); }, [&] { Note("alone done"); });
  Ref<ui::IProgressQueue> queue = TProgressQueue::CreateQueue();
  for (int i = 0; i < 3; ++i)
    queue->ExecProgress([&, i](const Ref<IUiQueue>&) { Note("item " + std::to_string(i)); },
                        [&, i] { Note("completed " + std::to_string(i)); });
  // Clears the caller's reference at once, though the three items may not have run yet; they still
  // have to finish.
  TProgressQueue::ReleaseQueue(queue);
  EXPECT_FALSE(queue);

  // Two notes from the single work and two from each of the three items make eight.
  ASSERT_TRUE(FPoster->RunUntil([&] { return SeenCount() == 8; }));
  EXPECT_TRUE(WaitUntil([] { return TProgressQueue::LiveWorkers() == 0; }))
      << "both workers end once their last completion ran";
}

TEST_F(ProgressQueueTest, APostAfterTheWorkerEndedIsIgnored) {
  Ref<IUiQueue> kept;
  // Keeps the worker's interface beyond its life. The completion is seen before kept is used, so
  // the assignment is finished by then.
  ui::TProgressUtils::Progress(
      nullptr, [&](const Ref<IUiQueue>& aUiQueue) { kept = aUiQueue; }, [&] { Note("done"); });
  ASSERT_TRUE(FPoster->RunUntil([&] { return SeenCount() == 1; }));
  ASSERT_TRUE(WaitUntil([] { return TProgressQueue::LiveWorkers() == 0; }));
  kept->Queue([&] { Note("too late"); });
  EXPECT_EQ(FPoster->Posted(), 0u);
  EXPECT_EQ(TProgressQueue::PendingCompletions(), 0);
}

TEST_F(ProgressQueueTest, AnIdleWorkerWakesForNewWorkAndForItsEndNotForTime) {
  // Time never moves: only a new item or the end can wake the worker.
  vostra::TManualClock clock;
  // Must be in place before the queue is created, so that its worker waits on this clock.
  vostra::TCurrentClockScope useClock(clock);
  Ref<ui::IProgressQueue> queue = TProgressQueue::CreateQueue();
  ASSERT_TRUE(clock.WaitForSleepers(1));
  queue->ExecProgress([&](const Ref<IUiQueue>&) { Note("woken"); }, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return SeenCount() == 1; }));
  // Asleep again before the queue is let go, so its end has to wake the worker and cannot merely
  // be noticed in passing.
  ASSERT_TRUE(clock.WaitForSleepers(1));
  queue = nullptr;
  EXPECT_TRUE(WaitUntil([] { return TProgressQueue::LiveWorkers() == 0; }));
}

TEST_F(ProgressQueueTest, EightThreadsPushingAThousandItemsEachLoseAndRepeatNothing) {
  constexpr int kThreads = 8;
  constexpr int kItems = 1000;
  Ref<ui::IProgressQueue> queue = TProgressQueue::CreateQueue();
  // Neither list needs a lock: the one worker fills this one, and the test thread fills the other
  // while it runs the completions.
  std::vector<std::pair<int, int>> ran;  // worker only
  std::vector<std::pair<int, int>> completed;
  {
    // The threads join at the end of this block, so all 8000 items are pushed before any
    // completion runs.
    std::vector<std::jthread> pushers;
    for (int t = 0; t < kThreads; ++t)
      pushers.emplace_back([&, t] {
        for (int i = 0; i < kItems; ++i)
          queue->ExecProgress([&ran, t, i](const Ref<IUiQueue>&) { ran.emplace_back(t, i); },
                              [&completed, t, i] { completed.emplace_back(t, i); });
      });
  }
  ASSERT_TRUE(FPoster->RunUntil([&] { return completed.size() == kThreads * kItems; }, 60s));
  EXPECT_EQ(completed, ran) << "completions come in the order the work ran";
  std::set<std::pair<int, int>> distinct(ran.begin(), ran.end());
  EXPECT_EQ(distinct.size(), ran.size());
  // Each pusher's items ran in the order it pushed them.
  std::vector<int> next(kThreads, 0);
  // Threads may mix, but each one's numbers must rise by one from 0: (3,0), (5,0), (3,1) passes,
  // (3,1) before (3,0) does not.
  for (const auto& [t, i] : ran) EXPECT_EQ(i, next[t]++);
}

TEST_F(ProgressQueueTest, TheShutDownRefusesWorkAndDropsWhatWasNotYetShown) {
  Ref<ui::IProgressQueue> queue = TProgressQueue::CreateQueue();
  queue->ExecProgress([&](const Ref<IUiQueue>&) { Note("ran"); }, [&] { Note("shown"); });
  // The work has run and its completion waits in the poster, which is the state the shut-down has
  // to deal with.
  ASSERT_TRUE(WaitUntil([] { return TProgressQueue::PendingCompletions() == 1; }));

  EXPECT_TRUE(TProgressQueue::ShutDown(10s));
  EXPECT_EQ(TProgressQueue::LiveWorkers(), 0) << "a held queue's worker ends too";
  EXPECT_EQ(TProgressQueue::PendingCompletions(), 0);
  queue->ExecProgress([&](const Ref<IUiQueue>&) { Note("after"); }, [&] { Note("after shown"); });
  ui::TProgressUtils::Progress(
      nullptr, [&](const Ref<IUiQueue>&) { Note("after"); }, nullptr);
  // The condition never holds and the time is 0, so this runs whatever is still posted and
  // returns. Even then "shown" must not appear.
  FPoster->RunUntil([] { return false; }, 0ms);
  EXPECT_EQ(FSeen, (std::vector<std::string>{"ran"}));

  // A poster set again opens the queues again.
  TProgressQueue::SetMainThreadPoster(FPoster);
  queue = TProgressQueue::CreateQueue();
  // Work may be null: only the completion runs. With "ran" from before, that makes two notes.
  queue->ExecProgress(nullptr, [&] { Note("again"); });
  ASSERT_TRUE(FPoster->RunUntil([&] { return SeenCount() == 2; }));
}

}  // namespace
