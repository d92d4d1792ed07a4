#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/Exception.h"
#include "framework/core/ManualClock.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/server/SchedulingRunable.h"
#include "inquiry/thread/ThreadForRunable.h"

namespace orvane::test {

// What a scripted runnable does when it runs.
enum class TScript {
  Ok,
  // Reports an error through the observable, like a failed item.
  ReportError,
  // Raises vostra::Exception("boom").
  Raise,
  // Reports an error, then raises.
  ReportErrorAndRaise,
  // Waits until it is cancelled or the test lets it go.
  Block,
};

// What the scripted runnables of one test did, shared between the mail
// thread and the test under one lock. Scripts are looked up by
// "<kind>/<last id of the job's path>", then by the last id alone.
class TScriptBook {
 public:
  void Script(const std::string& aKey, TScript aScript) {
    std::lock_guard guard(FLock);
    FScripts[aKey] = aScript;
  }
  TScript ScriptOf(inquiry::TRunableKind aKind, const inquiry::TRcResPath* aPath) const {
    std::lock_guard guard(FLock);
    const std::string last = aPath && aPath->Last() ? aPath->Last()->Id() : "";
    auto found = FScripts.find(std::string(inquiry::RunableKindName(aKind)) + "/" + last);
    if (found == FScripts.end()) found = FScripts.find(last);
    return found == FScripts.end() ? TScript::Ok : found->second;
  }

  // "<kind> <task id> <mode> <last id of the path>" for every runnable run.
  std::vector<std::string> Runs() const {
    std::lock_guard guard(FLock);
    return FRuns;
  }
  std::vector<std::string> Cancels() const {
    std::lock_guard guard(FLock);
    return FCancels;
  }
  int Alive() const { return FAlive.load(); }

  // Waits until a blocking runnable is running.
  void WaitBlocked() {
    std::unique_lock guard(FLock);
    FChanged.wait(guard, [&] { return FBlocked > 0; });
  }
  // Lets every blocking runnable go on.
  void Unblock() {
    std::lock_guard guard(FLock);
    FUnblocked = true;
    FChanged.notify_all();
  }

  // Called by the runnables.
  void Ran(const std::string& aRun) {
    std::lock_guard guard(FLock);
    FRuns.push_back(aRun);
  }
  void Cancelled(const std::string& aRun) {
    std::lock_guard guard(FLock);
    FCancels.push_back(aRun);
    FChanged.notify_all();
  }
  void Block(const std::function<bool()>& aCancelled) {
    std::unique_lock guard(FLock);
    ++FBlocked;
    FChanged.notify_all();
    FChanged.wait(guard, [&] { return FUnblocked || aCancelled(); });
    --FBlocked;
  }
  std::atomic<int>& AliveCounter() { return FAlive; }

 private:
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::map<std::string, TScript> FScripts;
  std::vector<std::string> FRuns;
  std::vector<std::string> FCancels;
  int FBlocked = 0;
  bool FUnblocked = false;
  std::atomic<int> FAlive{0};
};

// A runnable that does what its script says and registers with the cancel
// list for the time it runs, as the real ones do.
class TScriptedRunable : public vostra::TRcObject,
                         public virtual inquiry::IRunable,
                         public virtual inquiry::IRunableCancel {
 public:
  TScriptedRunable(TScriptBook& aBook, inquiry::TRunableKind aKind, int aId,
                   inquiry::TRcResPath* aPath, inquiry::TRcMailSendReceiveObservable* aObservable,
                   int aMode)
      : FBook(aBook),
        FKind(aKind),
        FId(aId),
        FPath(aPath),
        FObservable(aObservable),
        FName(std::string(inquiry::RunableKindName(aKind)) + " " + std::to_string(aId) + " " +
              std::to_string(aMode) + " " + (aPath && aPath->Last() ? aPath->Last()->Id() : "")) {
    ++FBook.AliveCounter();
  }

  void Run() override {
    FBook.Ran(FName);
    FObservable->CancelList().Register(this);
    struct Unregister {
      TScriptedRunable* Self;
      ~Unregister() { Self->FObservable->CancelList().UnRegister(Self); }
    } unregister{this};
    switch (FBook.ScriptOf(FKind, FPath.get())) {
      case TScript::Ok: break;
      case TScript::ReportError: FObservable->NotifyTaskOccurError(FId, "failed"); break;
      case TScript::Raise: throw vostra::Exception("boom");
      case TScript::ReportErrorAndRaise:
        FObservable->NotifyTaskOccurError(FId, "failed");
        throw vostra::Exception("boom");
      case TScript::Block: FBook.Block([&] { return FCancelled.load(); }); break;
    }
  }
  void Cancel() override {
    FCancelled = true;
    FBook.Cancelled(FName);
  }

 protected:
  ~TScriptedRunable() override { --FBook.AliveCounter(); }

 private:
  TScriptBook& FBook;
  inquiry::TRunableKind FKind;
  int FId;
  vostra::Ref<inquiry::TRcResPath> FPath;
  vostra::Ref<inquiry::TRcMailSendReceiveObservable> FObservable;
  std::string FName;
  std::atomic<bool> FCancelled{false};
};

// Every entry makes a scripted runnable of aBook.
inline inquiry::TRunableFactory ScriptedFactory(TScriptBook& aBook) {
  inquiry::TRunableFactory factory;
  for (auto kind : {inquiry::TRunableKind::ReceiveInquiry, inquiry::TRunableKind::SendInquiry,
                    inquiry::TRunableKind::ReceiveCloudMail, inquiry::TRunableKind::SendCloudMail})
    factory.SetEntry(kind,
                     [&aBook, kind](int aId, inquiry::TRcResPath* aPath,
                                    inquiry::TRcMailSendReceiveObservable* aObservable,
                                    int aMode) -> vostra::Ref<inquiry::IRunable> {
                       auto runable = vostra::MakeRef<TScriptedRunable>(aBook, kind, aId, aPath,
                                                                        aObservable, aMode);
                       return runable;
                     });
  return factory;
}

// Records the cycle and task events of the mail thread; the test waits on
// them.
class TCycleRecorder : public vostra::TArcObject, public virtual inquiry::IMailSendReciveObserver {
 public:
  void OnProcessBegin() override {}
  void OnProcessEnd() override {
    std::lock_guard guard(FLock);
    ++FCycles;
    FChanged.notify_all();
  }
  void OnTaskBegin(int aTaskId, const std::string& aCaption) override {
    std::lock_guard guard(FLock);
    FTasks.push_back(std::to_string(aTaskId) + " " + aCaption);
  }
  void OnTaskEnd(int) override {}
  void OnActivityBegin(int, const std::string&, inquiry::TRcResId*) override {}
  void OnActivityEnd(int) override {}
  void OnMailSwitch(int, int, int, std::uint8_t) override {}
  void OnMailUpdateDesc(int, const std::string&) override {}
  void OnMailProgress(int, const std::string&, std::int64_t, std::int64_t) override {}
  void OnTaskUpdateInfo(int, const std::string&) override {}
  void OnTaskUpdateSubject(int, const std::string&, const std::string&) override {}
  void OnTaskOccurError(int, const std::string&) override {}
  void OnOccurError(const std::string&) override {}
  void OnError(vostra::TRcObject*, const std::string&) override {}
  void OnSuccess(vostra::TRcObject*) override {}

  void WaitCycles(int aCount) {
    std::unique_lock guard(FLock);
    FChanged.wait(guard, [&] { return FCycles >= aCount; });
  }
  int Cycles() const {
    std::lock_guard guard(FLock);
    return FCycles;
  }
  // "<task id> <caption>" of every job begun.
  std::vector<std::string> Tasks() const {
    std::lock_guard guard(FLock);
    return FTasks;
  }

 private:
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  int FCycles = 0;
  std::vector<std::string> FTasks;
};

// The scheduler with its general queueing step open, so that a test can
// queue a job that no operation makes (a send-one job without its option).
class TOpenScheduler : public inquiry::TSchedulingRunable {
 public:
  using inquiry::TSchedulingRunable::AddPriority;
  using inquiry::TSchedulingRunable::TSchedulingRunable;

 protected:
  ~TOpenScheduler() override = default;
};

// A path of a mail account, or of one item below it.
inline vostra::Ref<inquiry::TRcResPath> AccountPath(const std::string& aAccount) {
  return inquiry::TRcResPath::Create(
      {inquiry::TRcResId::Create(inquiry::rtCloudAccount, aAccount)});
}
inline vostra::Ref<inquiry::TRcResPath> ItemPath(const std::string& aAccount,
                                                 const std::string& aItem) {
  return inquiry::TRcResPath::Create({inquiry::TRcResId::Create(inquiry::rtCloudAccount, aAccount),
                                      inquiry::TRcResId::Create(inquiry::rtInquiry, aItem)});
}

// A scheduler over scripted runnables on a manual clock, run by a mail
// thread of its own once Start is called.
class TSchedulerHarness {
 public:
  TSchedulerHarness() { FScheduler->Observable()->RegisterObserver(FRecorder); }
  ~TSchedulerHarness() { Stop(); }

  void Start() { FThread = std::make_unique<inquiry::TThreadForRunable>(FScheduler.get(), false); }
  // Waits until aCycles cycles in all have ended and the loop sleeps again.
  void WaitIdleAfter(int aCycles) {
    FRecorder->WaitCycles(aCycles);
    ASSERT_TRUE(FClock.WaitForSleepers(1));
  }
  // Waits until the next cycle has ended and the loop sleeps again.
  void WaitNextCycle() { WaitIdleAfter(FRecorder->Cycles() + 1); }
  void Stop() {
    if (!FThread) return;
    FScheduler->Terminate();
    FThread.reset();
  }

  // The queue as "<id> <action> <state> <due in ms from now>", head first.
  std::vector<std::string> Queue() const {
    std::vector<std::string> queue;
    const std::int64_t now = FClock.Now().Ms;
    for (const auto& worker : FScheduler->OuterWorkList())
      queue.push_back(std::to_string(worker->Id()) + " " +
                      inquiry::TRcWorker::ActionName(worker->Action()) + " " +
                      inquiry::TRcWorker::RunStateName(worker->RunState()) + " " +
                      (worker->AtTime().Ms == 0 ? std::string("0")
                                                : std::to_string(worker->AtTime().Ms - now)));
    return queue;
  }

  vostra::TManualClock FClock;
  vostra::TCurrentClockScope FClockScope{FClock};
  TScriptBook FBook;
  vostra::Ref<TOpenScheduler> FScheduler = vostra::MakeRef<TOpenScheduler>(ScriptedFactory(FBook));
  vostra::Ref<TCycleRecorder> FRecorder = vostra::MakeRef<TCycleRecorder>();
  std::unique_ptr<inquiry::TThreadForRunable> FThread;
};

}  // namespace orvane::test
