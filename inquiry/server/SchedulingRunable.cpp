/*
 * Runs queued mail jobs one after another on a single thread. Run sleeps until FEvent is set or
 * the wait is over; RunCycle then moves the outer list to the inner one, runs the jobs that are
 * due, and puts periodic and unfinished jobs back with new times, from which the next wait
 * follows. The public methods change only the outer lists, under FLock, while the inner list is
 * left to the running cycle. Cancel and error flags travel between the scheduler and the jobs
 * through FObservable.
 */
#include "inquiry/server/SchedulingRunable.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/rc/AutoReleasePool.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/server/Pop3NoTranslateOpertionImpl.h"
#include "inquiry/server/SendOneOpertionImpl.h"

namespace inquiry {

using vostra::lolDebug;
using vostra::lolError;
using vostra::lolInfo;
using vostra::TLog;

namespace {

constexpr std::int64_t kMsPerMinute = 60'000;
// The largest date value, 9999-12-31 23:59:59.999: the distance to it stands
// for "no job queued".
constexpr vostra::TDateTime kMaxDateTime{2'958'466 * vostra::TDateTime::kMsPerDay - 1};

// Modes of the runnables (RunableFactory.h).
constexpr int kModeList = 0;
// This and kModeSendFolder share the value 1; what it means depends on the runnable kind it is
// passed with.
constexpr int kModeOne = 1;
constexpr int kModeSendFolder = 1;
constexpr int kModeSendOneMail = 3;

std::string LanguageText(int aId) {
  TLanguageManager* language = LanguageManager();
  return language ? language->LanguageId(aId) : std::string();
}

std::string Caption(TRcWorker::TAction aAction) {
  switch (aAction) {
    case TRcWorker::waPop3NoTranslate: return kTextCaptionPop3NoTranslate;
    case TRcWorker::waReceive:
    case TRcWorker::waReceiveInquiry:
    case TRcWorker::waReceiveOne:
    case TRcWorker::waReceiveOneInquiry: return LanguageText(kLangCaptionReceive);
    case TRcWorker::waSend:
    case TRcWorker::waSendOne:
    case TRcWorker::waSendInquiry:
    case TRcWorker::waSendOneInquiry: return LanguageText(kLangCaptionSend);
    case TRcWorker::waReceiveSend: return LanguageText(kLangCaptionReceiveSend);
  }
  return {};
}

// A wait in seconds with two decimals and thousands separators ("7,200.00").
std::string SecondsText(std::uint32_t aMs) {
  // Adding 5 before dividing rounds to the nearest hundredth, and the 64-bit type keeps that
  // addition from overflowing. 1,234,567 ms gives 123457 hundredths, which is written as
  // "1,234.57".
  const std::uint64_t hundredths = (static_cast<std::uint64_t>(aMs) + 5) / 10;
  std::string whole = std::to_string(hundredths / 100);
  // Commas go in from the right so that the positions further left stay valid. The signed index
  // matters: a one-digit number starts at -2 and skips the loop, where an unsigned one would wrap
  // around.
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ",");
  const unsigned fraction = static_cast<unsigned>(hundredths % 100);
  return whole + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

void LogException(const std::exception& aException) {
  TLog::OFmt(lolError, kLogJobException, vostra::ExceptionClassName(aException), aException.what());
}

// Runs aProc; what it lets out goes to the log, so that the mail thread
// goes on with the next step.
void Guarded(const std::function<void()>& aProc) {
  try {
    aProc();
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    TLog::OFmt(lolError, kLogJobException, "?", "?");
  }
}

// A nil path and an empty path both have no first id, so SameAccount matches them with nothing,
// not even with each other.
TRcResId* FirstIdOf(const TRcResPath* aResPath) {
  return aResPath && aResPath->Count() > 0 ? aResPath->At(0) : nullptr;
}

// Both paths belong to one account: their first ids are equal.
bool SameAccount(const TRcResPath* aLeft, const TRcResPath* aRight) {
  TRcResId* left = FirstIdOf(aLeft);
  TRcResId* right = FirstIdOf(aRight);
  return left != nullptr && right != nullptr && left->Equals(right);
}

// Jobs that are not yet due or still waiting to run do not count as finished.
bool IsFinished(TRcWorker::TRunState aState) {
  return aState == TRcWorker::wrsRunOk || aState == TRcWorker::wrsCancel ||
         aState == TRcWorker::wrsFail;
}

template <class T>
void RemoveFromEnd(vostra::TRcList<T>& aList, const std::function<bool(const T*)>& aMatch) {
  // Goes backwards because Delete moves the later items down: after deleting item 1, the old item
  // 2 sits at index 1, and a forward loop would step over it.
  for (int i = aList.GetCount() - 1; i >= 0; --i)
    if (aMatch(aList.GetItem(i))) aList.Delete(i);
}

}  // namespace

TSchedulingRunable::TSchedulingRunable(TRunableFactory aRunableFactory)
    : FOuterWorkList(vostra::MakeRef<vostra::TRcList<TRcWorker>>()),
      FOuterDeleteAccountResPathList(vostra::MakeRef<vostra::TRcList<TRcResPath>>()),
      FInnerRunWorkerList(vostra::MakeRef<vostra::TRcList<TRcWorker>>()),
      FObservable(vostra::MakeRef<TRcMailSendReceiveObservable>()),
      FRunableFactory(std::move(aRunableFactory)) {}

vostra::Ref<TSchedulingRunable> TSchedulingRunable::Create(TRunableFactory aRunableFactory) {
  return vostra::MakeRef<TSchedulingRunable>(std::move(aRunableFactory));
}

// The thread's main loop, which ends on Terminate or on a failed wait. An exception out of a cycle
// is logged, and the loop goes on with the previous wait.
void TSchedulingRunable::Run() {
  TLog::UpdateCurrentThreadName(kLogSchedulerThreadName);
  auto method = TLog::MEnterExit(lolInfo, lolDebug, kLogSchedulerRun);
  // With no job known yet there is nothing to wake up for, so the first wait lasts until the event
  // is set.
  std::uint32_t waitMs = kWaitInfinite;
  while (!FTerminated) {
    TLog::AddSeparator(lolInfo);
    TLog::O(lolInfo, kLogSchedulerLoopStart);
    TLog::OFmt(lolDebug, kLogSchedulerSleep, SecondsText(waitMs));
    FCurrentWaitMs = waitMs;
    const vostra::TWaitResult result = FEvent.WaitFor(waitMs);
    TLog::OFmt(lolDebug, kLogSchedulerWaitResult, vostra::WaitResultName(result));
    // Checked again after the wait, because Terminate uses the same event as new jobs do.
    if (FTerminated) {
      TLog::O(lolInfo, kLogSchedulerTerminated);
      break;
    }
    if (result == vostra::wrError) {
      TLog::O(lolInfo, kLogSchedulerOtherReason);
      break;
    }
    bool hasWork;
    {
      std::lock_guard lock(FLock);
      hasWork = FOuterWorkList->GetCount() > 0;
    }
    // The event can be set for jobs that have been removed since; the thread then sleeps again
    // with the same wait.
    if (!hasWork) continue;
    TLog::O(lolInfo, kLogSchedulerRunWork);
    try {
      // The clamp turns an overdue job's 0 into kMinWaitMs, so the loop does not spin, and the
      // huge distance of an empty queue into kMaxWaitMs. It has to come before the cast, which
      // would cut off the upper bits.
      waitMs = static_cast<std::uint32_t>(std::clamp(RunCycle(), kMinWaitMs, kMaxWaitMs));
    } catch (const std::exception& e) {
      LogException(e);
    }
  }
}

void TSchedulingRunable::Terminate() {
  // The flag must be set before the event; the other way round, the thread could wake, find it
  // still false and go back to sleep. A job that is running is not broken off by this: the cycle
  // stops before the next one.
  FTerminated = true;
  FEvent.SetEvent();
}

// Stops the running job and with it the cycle, since RunCycle breaks off after a job that was
// cancelled. The flag is set before the cancel list is triggered, so that work interrupted there
// already finds it.
void TSchedulingRunable::Cancel() {
  std::lock_guard lock(FLock);
  FObservable->SetCancel(true);
  FObservable->CancelList().Cancel();
}

int TSchedulingRunable::NewWorkerId() { return ++FWorkerId; }

void TSchedulingRunable::AddPriority(TRcWorker::TAction aAction, TRcResPath* aRespath,
                                     IWorkerOpertion* aOpertion) {
  // Interval 0 and the default date make a one-time job that is due in the next cycle.
  auto worker = vostra::MakeRef<TRcWorker>(NewWorkerId(), aAction, 0, vostra::TDateTime{}, aRespath,
                                           aOpertion);
  {
    std::lock_guard lock(FLock);
    // Inserting at the front puts the job before everything queued, including earlier priority
    // jobs: adding A and then B runs B first.
    FOuterWorkList->Insert(0, worker.get());
  }
  // Set after the lock is released, so the woken thread does not run straight into FLock.
  FEvent.SetEvent();
}

void TSchedulingRunable::AddPriorityReceive(TRcResPath* aRespath) {
  AddPriority(TRcWorker::waReceive, aRespath);
}

void TSchedulingRunable::AddPriorityReceiveInquiry(TRcResPath* aRespath) {
  AddPriority(TRcWorker::waReceiveInquiry, aRespath);
}

void TSchedulingRunable::AddPriorityReceiveOne(TRcResPath* aRespath) {
  AddPriority(TRcWorker::waReceiveOne, aRespath);
}

void TSchedulingRunable::AddPriorityReceiveOneInquiry(TRcResPath* aRespath) {
  AddPriority(TRcWorker::waReceiveOneInquiry, aRespath);
}

void TSchedulingRunable::AddPriorityPop3ReceiveNoTranslate(TRcResPath* aRespath,
                                                           vostra::TDateTime aBeginDate,
                                                           vostra::TDateTime aEndDate) {
  auto opertion = vostra::MakeRef<TRcPop3NoTranslateOpertionImpl>(aBeginDate, aEndDate);
  AddPriority(TRcWorker::waPop3NoTranslate, aRespath, opertion.get());
}

void TSchedulingRunable::AddPrioritySend(TRcResPath* aRespath) {
  AddPriority(TRcWorker::waSend, aRespath);
}

void TSchedulingRunable::AddPrioritySendOne(TRcResPath* aRespath) {
  // The operation marks the job as a single send; RunWorkerAction skips a waSendOne or
  // waSendOneInquiry job without one.
  auto opertion = vostra::MakeRef<TSendOneOpertionImpl>(aRespath);
  AddPriority(TRcWorker::waSendOne, aRespath, opertion.get());
}

void TSchedulingRunable::AddPrioritySendOneInquiry(TRcResPath* aRespath) {
  auto opertion = vostra::MakeRef<TSendOneOpertionImpl>(aRespath);
  AddPriority(TRcWorker::waSendOneInquiry, aRespath, opertion.get());
}

void TSchedulingRunable::UpdateAutoReceiveSendState(TRcResPath* aRespath) {
  CheckAccountPrefixedPath(aRespath);
  // The account is read before the other overload takes FLock, so the account manager is not
  // called with the lock held.
  const vostra::Ref<TRcAccount> account =
      BuiltSingleton(AccountManager(), kTextAccountManagerNotBuilt).GetAccount(aRespath);
  UpdateAutoReceiveSendState(aRespath, account->AutoReveiveSend(),
                             account->AutoReveiveSendInterval());
}

void TSchedulingRunable::UpdateAutoReceiveSendState(TRcResPath* aRespath, bool aAutoReveiveSend,
                                                    int aAutoReveiveSendInterval) {
  {
    std::lock_guard lock(FLock);
    // Queued periodic jobs of the account go first, so that a changed interval replaces the old
    // one; its one-time jobs stay.
    RemoveFromEnd<TRcWorker>(*FOuterWorkList, [&](const TRcWorker* aWorker) {
      return aWorker->IsPeriodic() && SameAccount(aWorker->ResPath(), aRespath);
    });
    RemoveFromEnd<TRcResPath>(*FOuterDeleteAccountResPathList, [&](const TRcResPath* aPath) {
      return SameAccount(aPath, aRespath);
    });
    if (!aAutoReveiveSend) {
      // The account's periodic job may be on the inner list at this moment, out of reach of the
      // removal above. The entry here keeps it from being put back after the cycle; switching the
      // setting on again removes the entry.
      FOuterDeleteAccountResPathList->Add(aRespath);
      return;
    }
    // The first run comes one full interval from now: 5 minutes give now plus 300,000 ms.
    const vostra::TDateTime due{vostra::TClock::Current().Now().Ms +
                                aAutoReveiveSendInterval * kMsPerMinute};
    auto worker = vostra::MakeRef<TRcWorker>(NewWorkerId(), TRcWorker::waReceiveSend,
                                             aAutoReveiveSendInterval, due, aRespath);
    FOuterWorkList->Add(worker.get());
  }
  // The job is not due yet, but the thread must wake to work out a wait that ends in time for it.
  FEvent.SetEvent();
}

// Drops the account's queued jobs, one-time ones included. A job on the inner list is not stopped,
// but the entry in the delete list keeps a periodic one from coming back.
void TSchedulingRunable::DeleteAccountAllSendReceive(TRcResPath* aRespath) {
  std::lock_guard lock(FLock);
  RemoveFromEnd<TRcWorker>(*FOuterWorkList, [&](const TRcWorker* aWorker) {
    return SameAccount(aWorker->ResPath(), aRespath);
  });
  FOuterDeleteAccountResPathList->Add(aRespath);
}

std::vector<vostra::Ref<TRcWorker>> TSchedulingRunable::OuterWorkList() const {
  // The copy holds its own references, so the caller can go through the jobs without the lock.
  // Jobs of a running cycle are on the inner list and do not appear.
  std::lock_guard lock(FLock);
  return {FOuterWorkList->begin(), FOuterWorkList->end()};
}

// One pass over the queue; returns the milliseconds until the next job is due. The notifications
// are guarded separately, so an observer that raises does not keep the jobs from running.
std::int64_t TSchedulingRunable::RunCycle() {
  Guarded([&] { FObservable->NotifyProcessBegin(); });
  {
    std::lock_guard lock(FLock);
    FInnerRunWorkerList->Clear();
    // The inner list takes its references before the outer list is cleared, or the jobs could be
    // released in between. Jobs added from here on wait for the next cycle.
    FInnerRunWorkerList->AddList(FOuterWorkList.get());
    FOuterWorkList->Clear();
  }
  LogOutputWorkList(kLogInnerWorkList, *FInnerRunWorkerList);

  const vostra::TDateTime now = vostra::TClock::Current().Now();
  for (TRcWorker* worker : *FInnerRunWorkerList)
    worker->SetRunState(worker->AtTime() > now ? TRcWorker::wrsNoToTime : TRcWorker::wrsWaitRun);

  {
    // Cancel sets the flag under the same lock. One that came before this point does not affect
    // the cycle.
    std::lock_guard lock(FLock);
    FObservable->SetCancel(false);
  }
  FObservable->SetHasErrorOccur(false);

  for (TRcWorker* worker : *FInnerRunWorkerList) {
    if (FTerminated) break;
    if (worker->RunState() != TRcWorker::wrsWaitRun) continue;
    RunWorker(*worker);
    // The first job that is cancelled or fails ends the cycle. The due jobs behind it stay in
    // wrsWaitRun, by which the move back recognises them.
    if (worker->RunState() != TRcWorker::wrsRunOk) break;
  }

  LogOutputWorkList(kLogInnerWorkList, *FInnerRunWorkerList);
  // Also done after Terminate or a cancel, so jobs that did not run return to the outer list
  // before the observers hear of the end.
  const std::int64_t result = MoveInnerRunWorkerListToOuterWorkList();
  Guarded([&] { FObservable->NotifyProcessEnd(); });
  return result;
}

void TSchedulingRunable::RunWorker(TRcWorker& aWorker) {
  const int id = aWorker.Id();
  Guarded([&] {
    FObservable->NotifyTaskBegin(id, Caption(aWorker.Action()));
    TLog::O(lolInfo, aWorker.ToString());
    // A pool per job: what a job hands to its pool goes with the job.
    vostra::TRetainCountObjectAutoReleasePool::DoProc([&] { RunWorkerAction(aWorker); });
  });
  // Guarded on its own, so the end of the task is announced even when the job raised.
  Guarded([&] { FObservable->NotifyTaskEnd(id); });
  // The result comes from the observable's flags, not from exceptions, so a runnable has to report
  // its errors there. Cancel outranks an error when both are set.
  if (FObservable->GetCancel())
    aWorker.SetRunState(TRcWorker::wrsCancel);
  else if (FObservable->GetHasErrorOccur())
    aWorker.SetRunState(TRcWorker::wrsFail);
  else
    aWorker.SetRunState(TRcWorker::wrsRunOk);
}

void TSchedulingRunable::RunWorkerAction(const TRcWorker& aWorker) {
  // dynamic_cast gives nil for a nil operation, so jobs without one are covered too.
  const bool hasSendOne = dynamic_cast<ISendOneWorkerOpertion*>(aWorker.Opertion()) != nullptr;
  switch (aWorker.Action()) {
    case TRcWorker::waPop3NoTranslate: break;
    case TRcWorker::waReceive:
      RunRunable(TRunableKind::ReceiveCloudMail, aWorker, kModeList);
      break;
    case TRcWorker::waReceiveInquiry:
      RunRunable(TRunableKind::ReceiveInquiry, aWorker, kModeList);
      break;
    case TRcWorker::waSend:
    case TRcWorker::waSendInquiry:
      RunRunable(TRunableKind::SendCloudMail, aWorker, kModeSendFolder);
      break;
    case TRcWorker::waSendOne:
      if (hasSendOne) RunRunable(TRunableKind::SendCloudMail, aWorker, kModeSendOneMail);
      break;
    case TRcWorker::waSendOneInquiry:
      if (hasSendOne) RunRunable(TRunableKind::SendInquiry, aWorker, kModeOne);
      break;
    case TRcWorker::waReceiveSend:
      RunRunable(TRunableKind::SendCloudMail, aWorker, kModeSendFolder);
      // Receiving follows sending even if sending had errors; only a cancel prevents it.
      if (!FObservable->GetCancel()) RunRunable(TRunableKind::ReceiveCloudMail, aWorker, kModeList);
      break;
    case TRcWorker::waReceiveOne:
      RunRunable(TRunableKind::ReceiveCloudMail, aWorker, kModeOne);
      break;
    case TRcWorker::waReceiveOneInquiry:
      RunRunable(TRunableKind::ReceiveInquiry, aWorker, kModeOne);
      break;
  }
}

// Each call makes a new runnable, which is released on return. The job's id serves as the task id
// in its notifications.
void TSchedulingRunable::RunRunable(TRunableKind aKind, const TRcWorker& aWorker, int aMode) {
  vostra::Ref<IRunable> runable =
      FRunableFactory.Make(aKind, aWorker.Id(), aWorker.ResPath(), FObservable.get(), aMode);
  runable->Run();
}

std::int64_t TSchedulingRunable::MoveInnerRunWorkerListToOuterWorkList() {
  std::lock_guard lock(FLock);
  for (TRcWorker* worker : *FInnerRunWorkerList) {
    // A periodic job goes back whatever its result, unless its account is on the delete list; a
    // one-time job goes back only if it did not finish. They are added behind the jobs that
    // arrived during the cycle.
    if (worker->IsPeriodic() ? !DeleteListHoldsAccountOf(worker->ResPath())
                             : !IsFinished(worker->RunState()))
      FOuterWorkList->Add(worker);
  }
  FInnerRunWorkerList->Clear();

  const vostra::TDateTime now = vostra::TClock::Current().Now();
  std::int64_t earliest = kMaxDateTime.Ms;
  for (TRcWorker* worker : *FOuterWorkList) {
    const TRcWorker::TRunState state = worker->RunState();
    if (worker->IsPeriodic()) {
      // A periodic job that ran, or was due but held back, is next due one interval from now: with
      // 5 minutes and a cycle ending at 10:07, that is 10:12. One that was not due keeps its time.
      if (state == TRcWorker::wrsWaitRun || IsFinished(state))
        worker->SetAtTime(vostra::TDateTime{now.Ms + worker->Interval() * kMsPerMinute});
    } else if (state == TRcWorker::wrsWaitRun) {
      // A one-time job held back by an earlier job's failure or cancel waits kRetryOneShotMs
      // instead of being tried again at once.
      worker->SetAtTime(vostra::TDateTime{now.Ms + kRetryOneShotMs});
    }
    earliest = std::min(earliest, worker->AtTime().Ms);
  }

  TLog::OutDateTime(lolDebug, kLogTimeBase, now);
  LogOutputWorkList(kLogOuterWorkList, *FOuterWorkList);
  // An overdue job gives 0 rather than a negative wait. With jobs due at 10:09 and 10:12 and the
  // time 10:07, the result is 120,000 ms.
  return std::max<std::int64_t>(0, earliest - now.Ms);
}

void TSchedulingRunable::LogOutputWorkList(const char* aTag,
                                           const vostra::TRcList<TRcWorker>& aList) const {
  // Saves building the texts when the debug level is not written. Callers may or may not hold
  // FLock, so no lock is taken here.
  if (!TLog::IsWritten(lolDebug)) return;
  auto method = TLog::MEnterExit(lolDebug, lolDebug, aTag);
  for (int i = 0; i < aList.GetCount(); ++i)
    TLog::O(lolDebug, vostra::SafeSprintf(kLogWorkListItem, i), aList.GetItem(i)->ToString());
}

// Reads a list that other methods change, so the caller must hold FLock.
bool TSchedulingRunable::DeleteListHoldsAccountOf(const TRcResPath* aResPath) const {
  for (const TRcResPath* path : *FOuterDeleteAccountResPathList)
    if (SameAccount(path, aResPath)) return true;
  return false;
}

}  // namespace inquiry
