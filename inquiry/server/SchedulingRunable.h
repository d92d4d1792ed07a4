#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/AutoResetEvent.h"
#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "framework/rc/RcList.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/RcWorker.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/thread/Runable.h"

namespace inquiry {

// The mail thread's scheduler. Callers on any thread queue jobs; Run, on the
// mail thread, sleeps on an auto-reset event until a job is queued or the
// earliest job is due, then runs the due jobs one after another in cycles.
//
// Queued one-shot jobs go to the head of the queue, so the latest request
// runs first; periodic jobs go to its tail. A cycle stops at the first job
// that is cancelled or reports an error; a one-shot job it left unrun is due
// again 180 s later, a periodic job its interval after every cycle it was
// due in.
//
// Lock order: FLock, then the observable's cancel list. Notifications take
// only the observable's lock and are made without FLock.
class TSchedulingRunable : public vostra::TRcObject, public virtual IRunable {
 public:
  // The wait before the first job, and the bounds of every later one.
  static constexpr std::uint32_t kWaitInfinite = vostra::TAutoResetEvent::kInfinite;
  static constexpr std::int64_t kMinWaitMs = 60'000;
  static constexpr std::int64_t kMaxWaitMs = 7'200'000;
  // A one-shot job that a cycle left unrun is due again after this.
  static constexpr std::int64_t kRetryOneShotMs = 180'000;

  explicit TSchedulingRunable(TRunableFactory aRunableFactory);

  static vostra::Ref<TSchedulingRunable> Create(TRunableFactory aRunableFactory);

  // The loop of the mail thread; returns once Terminate was called.
  void Run() override;
  // Ends the loop: at once while it waits, after the running cycle otherwise;
  // that cycle starts no further job.
  void Terminate();
  // Stops the running job (every registered runnable) and marks the cycle
  // cancelled. A cancel between two cycles changes nothing.
  void Cancel();

  // One-shot jobs, each put at the head of the queue.
  void AddPriorityReceive(TRcResPath* aRespath);
  void AddPriorityReceiveInquiry(TRcResPath* aRespath);
  void AddPriorityReceiveOne(TRcResPath* aRespath);
  void AddPriorityReceiveOneInquiry(TRcResPath* aRespath);
  void AddPriorityPop3ReceiveNoTranslate(TRcResPath* aRespath, vostra::TDateTime aBeginDate,
                                         vostra::TDateTime aEndDate);
  void AddPrioritySend(TRcResPath* aRespath);
  void AddPrioritySendOne(TRcResPath* aRespath);
  void AddPrioritySendOneInquiry(TRcResPath* aRespath);

  // Plans the periodic send-and-receive job of the account of aRespath anew
  // from the account's settings, read through the mail-side account manager
  // (which must be built; the path must start with an account id).
  void UpdateAutoReceiveSendState(TRcResPath* aRespath);
  // The same from the two settings given: on, a job every
  // aAutoReveiveSendInterval minutes at the tail of the queue; off, no
  // periodic job for the account any more.
  void UpdateAutoReceiveSendState(TRcResPath* aRespath, bool aAutoReveiveSend,
                                  int aAutoReveiveSendInterval);
  // Drops every queued job of the account of aRespath.
  void DeleteAccountAllSendReceive(TRcResPath* aRespath);

  // The lock over the queue and the cancel flag. The driver holds it across
  // Cancel and Terminate, so that no job starts between the two.
  std::recursive_mutex& QueueLock() const { return FLock; }

  TRcMailSendReceiveObservable* Observable() const { return FObservable.get(); }
  // The wait the loop chose last, in ms (kWaitInfinite before the first job).
  std::uint32_t CurrentWaitMs() const { return FCurrentWaitMs.load(); }
  // The queue as it stands, head first.
  std::vector<vostra::Ref<TRcWorker>> OuterWorkList() const;

 protected:
  ~TSchedulingRunable() override = default;

  // Queues a one-shot job of any kind with any option, at the head.
  void AddPriority(TRcWorker::TAction aAction, TRcResPath* aRespath,
                   IWorkerOpertion* aOpertion = nullptr);

 private:
  int NewWorkerId();
  // One cycle; its result is the time in ms until the earliest queued job.
  std::int64_t RunCycle();
  void RunWorker(TRcWorker& aWorker);
  void RunWorkerAction(const TRcWorker& aWorker);
  void RunRunable(TRunableKind aKind, const TRcWorker& aWorker, int aMode);
  std::int64_t MoveInnerRunWorkerListToOuterWorkList();
  void LogOutputWorkList(const char* aTag, const vostra::TRcList<TRcWorker>& aList) const;
  bool DeleteListHoldsAccountOf(const TRcResPath* aResPath) const;

  std::atomic<bool> FTerminated{false};
  vostra::Ref<vostra::TRcList<TRcWorker>> FOuterWorkList;
  vostra::Ref<vostra::TRcList<TRcResPath>> FOuterDeleteAccountResPathList;
  vostra::Ref<vostra::TRcList<TRcWorker>> FInnerRunWorkerList;
  vostra::TAutoResetEvent FEvent;
  mutable std::recursive_mutex FLock;
  std::atomic<int> FWorkerId{0};
  vostra::Ref<TRcMailSendReceiveObservable> FObservable;
  TRunableFactory FRunableFactory;
  std::atomic<std::uint32_t> FCurrentWaitMs{kWaitInfinite};
};

}  // namespace inquiry
