#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "inquiry/observer/MailSendReciveObserver.h"
#include "inquiry/observer/Observable.h"
#include "inquiry/thread/RunableCancelList.h"

namespace inquiry {

class TRcResId;

// The scheduler's observable: every job reports through it, it carries the
// cancel and error flags that decide a job's outcome, and it keeps the list of
// running runnables that a cancel reaches. Notifications come from the mail
// thread; the cancel flag is set from any thread.
class TRcMailSendReceiveObservable : public TRcObservable<IMailSendReciveObserver> {
 public:
  // Progress events closer together than this are thinned out.
  static constexpr std::chrono::milliseconds kProgressInterval{100};

  TRcMailSendReceiveObservable();

  void NotifyProcessBegin();
  void NotifyProcessEnd();
  void NotifyTaskBegin(int aTaskId, const std::string& aCaption);
  void NotifyTaskEnd(int aTaskId);
  void NotifyActivityBegin(int aTaskId, const std::string& aCaption, TRcResId* aAccountResId);
  void NotifyActivityEnd(int aTaskId);
  void NotifyMailSwitch(int aTaskId, int aCount, int aIndex, std::uint8_t aType);
  // Marks the job failed until a later success is reported.
  void NotifyMailUpdateDesc(int aTaskId, const std::string& aMailDesc);
  // Forwarded only when the throttle lets it through.
  void NotifyMailProgress(int aTaskId, std::int64_t aMaxByte, std::int64_t aCurrByte,
                          const std::string& aMessage);
  void NotifyTaskUpdateInfo(int aTaskId, const std::string& aMessage);
  void NotifyTaskUpdateSubject(int aTaskId, const std::string& aMessage, const std::string& aType);
  void NotifyTaskOccurError(int aTaskId, const std::string& aMessage);
  void NotifyOccurError(const std::string& aMessage);
  void NotifyOnError(vostra::TRcObject* aParam, const std::string& aMessage);
  // Clears the error flag: a job's outcome is that of its last reported item.
  void NotifyOnSuccess(vostra::TRcObject* aParam);

  bool GetCancel() const { return FCancel.load(); }
  void SetCancel(bool aValue) { FCancel.store(aValue); }
  bool GetHasErrorOccur() const { return FHasErrorOccur.load(); }
  void SetHasErrorOccur(bool aValue) { FHasErrorOccur.store(aValue); }
  TRunableCancelList& CancelList() { return FCancelList; }

 protected:
  ~TRcMailSendReceiveObservable() override = default;

 private:
  using TSteadyTime = std::chrono::steady_clock::time_point;

  void ResetThrottle();
  // Decides whether a progress event goes out and, if so, remembers it.
  bool PassThrottle(std::int64_t aMaxByte, std::int64_t aCurrByte);

  std::atomic<bool> FCancel{false};
  std::atomic<bool> FHasErrorOccur{false};
  TRunableCancelList FCancelList;
  std::mutex FThrottleLock;
  TSteadyTime FLastDate;
  std::int64_t FLastCurr;
  std::int64_t FLastMax;
};

}  // namespace inquiry
