/*
 * Checks when a thread object runs its runnable and what it leaves behind. The tests read the
 * runnable's reference count after the thread is done, and use a probe that tells when it is freed
 * to follow the pool around the run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/rc/RcObject.h"
#include "inquiry/Texts.h"
#include "inquiry/thread/ThreadForRunable.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::RaisedText;
using vostra::MakeRef;

namespace {

class TBodyRunable : public vostra::TRcObject, public virtual IRunable {
 public:
  explicit TBodyRunable(std::function<void()> aBody) : FBody(std::move(aBody)) {}
  void Run() override { FBody(); }

 protected:
  ~TBodyRunable() override = default;

 private:
  std::function<void()> FBody;
};

// Sets the caller's flag when it is destroyed, so the flag has to outlive the probe.
class TProbe : public vostra::TRcObject {
 public:
  explicit TProbe(std::atomic<bool>& aFreed) : FFreed(aFreed) {}

 protected:
  ~TProbe() override { FFreed = true; }

 private:
  std::atomic<bool>& FFreed;
};

TEST(TThreadForRunable, RunsOnlyOnceStartedAndLetsGoOfTheRunnable) {
  std::atomic<int> runs{0};
  auto runable = MakeRef<TBodyRunable>([&] { ++runs; });
  { TThreadForRunable never(runable.get(), true); }
  // The thread object above was created suspended and destroyed without a start. The one reference
  // left is the test's own.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(runable->RetainCount(), 1);

  TThreadForRunable thread(runable.get(), true);
  thread.Start();
  thread.WaitFor();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(runable->RetainCount(), 1);
  EXPECT_EQ(RaisedText([&] { thread.Start(); }), kTextThreadAlreadyStarted);
  EXPECT_EQ(runs, 1);
}

TEST(TThreadForRunable, RunsInsideAPoolAndLetsGoAlsoWhenRunRaises) {
  std::atomic<bool> freed{false};
  std::atomic<bool> pooled{false};
  auto runable = MakeRef<TBodyRunable>([&] {
    // Without a pool of the thread's own this would raise at once.
    vostra::TRcObject::CreateAndAutoRelease<TProbe>(freed);
    // True if the probe is still alive inside the body, so the pool holds it until the run is
    // over.
    pooled = !freed;
    throw vostra::Exception("boom");
  });
  TThreadForRunable thread(runable.get(), false);
  thread.WaitFor();
  EXPECT_TRUE(pooled);
  EXPECT_TRUE(freed);  // the pool ended with the body
  EXPECT_EQ(runable->RetainCount(), 1);
  // The end of a run does not set this flag, not even after an exception; a call of Terminate
  // does.
  EXPECT_FALSE(thread.Terminated());
  thread.Terminate();
  EXPECT_TRUE(thread.Terminated());
}

}  // namespace
