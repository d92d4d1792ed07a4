/*
 * Checks the list that passes a cancel on to its registered runnables, using a probe that counts
 * cancels and can log its name. The first test covers refusals, call order and reference counts on
 * a single thread. The second lets workers register and unregister while another thread keeps
 * cancelling, then checks that neither a reference nor an entry stayed behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/rc/RcObject.h"
#include "inquiry/Texts.h"
#include "inquiry/thread/RunableCancelList.h"
#include "tests/support/Raised.h"

using namespace inquiry;
using orvane::test::RaisedText;
using vostra::MakeRef;
using vostra::Ref;

namespace {

class TProbeRunable : public vostra::TRcObject,
                      public virtual IRunable,
                      public virtual IRunableCancel {
 public:
  TProbeRunable(std::string aName, std::vector<std::string>* aLog)
      : FName(std::move(aName)), FLog(aLog) {}
  void Run() override {}
  void Cancel() override {
    FCancels.fetch_add(1);
    // The log has no lock of its own, so the threaded test passes nullptr and relies on the
    // counter alone.
    if (FLog) FLog->push_back(FName);
  }
  int Cancels() const { return FCancels.load(); }

 protected:
  // Protected, so a probe cannot live on the stack or be deleted directly; it goes away with its
  // last counted reference.
  ~TProbeRunable() override = default;

 private:
  std::string FName;
  std::vector<std::string>* FLog;
  std::atomic<int> FCancels{0};
};

// Makes a new counted reference to the same object. The list has to match entries by object, since
// every call here hands it a different Ref.
Ref<IRunableCancel> AsCancel(const Ref<TProbeRunable>& aProbe) {
  return Ref<IRunableCancel>(aProbe.get());
}

}  // namespace

TEST(RunableCancelList, RefusalsAndOrder) {
  std::vector<std::string> log;
  auto first = MakeRef<TProbeRunable>("first", &log);
  auto second = MakeRef<TProbeRunable>("second", &log);
  auto stranger = MakeRef<TProbeRunable>("stranger", &log);
  TRunableCancelList list;
  list.Register(AsCancel(first));
  list.Register(AsCancel(second));

  EXPECT_EQ(RaisedText([&] { list.Register(nullptr); }), kTextRunableCancelInvalid);
  EXPECT_EQ(RaisedText([&] { list.Register(AsCancel(second)); }), kTextRunableCancelRegistered);
  EXPECT_EQ(RaisedText([&] { list.UnRegister(nullptr); }), kTextRunableCancelInvalid);
  EXPECT_EQ(RaisedText([&] { list.UnRegister(AsCancel(stranger)); }),
            kTextRunableCancelNotRegistered);

  list.Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(first->RetainCount(), 2);  // the list counts the runnable it holds

  log.clear();
  list.UnRegister(AsCancel(first));
  list.Register(AsCancel(first));
  list.Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));

  list.UnRegister(AsCancel(first));
  list.UnRegister(AsCancel(second));
  EXPECT_EQ(first->RetainCount(), 1);
}

TEST(RunableCancelList, RegisterAndUnregisterWhileAnotherThreadCancels) {
  TRunableCancelList list;
  constexpr int kWorkers = 4;
  constexpr int kRounds = 300;
  std::vector<Ref<TProbeRunable>> probes;
  for (int i = 0; i < kWorkers; ++i) probes.push_back(MakeRef<TProbeRunable>("w", nullptr));

  // These counters order the threads: workers wait until cancels leaves 0, and the canceller goes
  // on until every worker has taken one off running.
  std::atomic<int> running{kWorkers};
  std::atomic<int> cancels{0};
  // The canceller runs from before the first registration to after the last.
  std::thread canceller([&] {
    do {
      list.Cancel();
      cancels.fetch_add(1);
    } while (running.load() > 0);
  });
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    // The index is captured by value because the loop moves on while the worker runs.
    workers.emplace_back([&, i] {
      while (cancels.load() == 0) std::this_thread::yield();
      for (int round = 0; round < kRounds; ++round) {
        // Each worker has a probe to itself, so it never registers a duplicate or removes an
        // absent entry. Either would raise, and an exception leaving a thread's function
        // terminates the program.
        list.Register(AsCancel(probes[i]));
        list.UnRegister(AsCancel(probes[i]));
      }
      running.fetch_sub(1);
    });
  }
  for (auto& worker : workers) worker.join();
  canceller.join();

  for (const auto& probe : probes) EXPECT_EQ(probe->RetainCount(), 1);  // nothing left behind
  // Every runnable left the list: a further cancel reaches none of them.
  std::vector<int> before;
  // How many cancels a probe met depends on timing, so the check compares with a snapshot instead
  // of a fixed number.
  for (const auto& probe : probes) before.push_back(probe->Cancels());
  list.Cancel();
  for (int i = 0; i < kWorkers; ++i) EXPECT_EQ(probes[i]->Cancels(), before[i]);
}
