/*
 * Passes the reports of mail jobs to the registered observers through Notify, after writing most
 * of them to the log. Progress reports are the exception: they are not logged, and a throttle
 * thins them out first. The begin and end of a process, task or activity, and a switch to another
 * mail, reset that throttle, so progress of one unit never holds back the first report of the
 * next. Error reports set the shared error flag and a success clears it, in both cases before
 * observers run; no begin method touches the flag, so it carries over until a success or
 * SetHasErrorOccur changes it.
 */
#include "inquiry/observer/MailSendReceiveObservable.h"

#include <limits>

#include "framework/core/Clock.h"
#include "framework/log/Log.h"
#include "inquiry/Texts.h"

namespace inquiry {

using vostra::lolInfo;
using vostra::lolWorn;
using vostra::TLog;

namespace {

std::string Name(const char* aOperation) {
  return std::string(kLogMailSendReceiveObservable) + aOperation;
}

// The operation's name and a printf-style detail on one line; the arguments
// are never read as a format.
template <class... A>
void LogDetail(vostra::TLogOutLevel aLevel, const char* aOperation, const char* aDetailFormat,
               const A&... aArgs) {
  // The operation's name becomes part of the format, so it must not contain a percent sign;
  // captions and messages may, since they are passed as arguments.
  TLog::OFmt(aLevel, Name(aOperation) + " = " + aDetailFormat, aArgs...);
}

}  // namespace

// The last byte counts have no initializers in the class, so this call gives them their first
// values.
TRcMailSendReceiveObservable::TRcMailSendReceiveObservable() { ResetThrottle(); }

void TRcMailSendReceiveObservable::ResetThrottle() {
  std::lock_guard lock(FThrottleLock);
  // With the earliest time point as the last date, the interval has already run out for the next
  // event, which therefore passes whatever its byte counts are.
  FLastDate = TSteadyTime::min();
  FLastCurr = std::numeric_limits<std::int64_t>::min();
  FLastMax = std::numeric_limits<std::int64_t>::min();
}

// The state is one for the whole observable, not one per task. A refused event leaves it
// untouched, so the interval runs from the last event let through, and a steady stream of reports
// still yields one about every 100 ms.
bool TRcMailSendReceiveObservable::PassThrottle(std::int64_t aMaxByte, std::int64_t aCurrByte) {
  const TSteadyTime now = vostra::TClock::Current().SteadyNow();
  std::lock_guard lock(FThrottleLock);
  // The interval is added to the last date rather than subtracting that date from now, because the
  // difference to the minimum time point set by a reset would overflow.
  if (now < FLastDate + kProgressInterval) {
    if (aCurrByte == FLastCurr && aMaxByte == FLastMax) return false;
    // Inside the interval only the start and the completion of a transfer pass. After 200 of 1000
    // bytes went out, 500 of 1000 sent 40 ms later is dropped, 1000 of 1000 at 60 ms passes, and a
    // repeat of it at 70 ms is stopped by the check above.
    if (aCurrByte != 0 && aCurrByte != aMaxByte) return false;
  }
  FLastDate = now;
  FLastCurr = aCurrByte;
  FLastMax = aMaxByte;
  return true;
}

void TRcMailSendReceiveObservable::NotifyProcessBegin() {
  ResetThrottle();
  TLog::MEnter(lolInfo, Name("NotifyProcessBegin"));
  Notify([](IMailSendReciveObserver& aObserver) { aObserver.OnProcessBegin(); });
}

void TRcMailSendReceiveObservable::NotifyProcessEnd() {
  Notify([](IMailSendReciveObserver& aObserver) { aObserver.OnProcessEnd(); });
  TLog::MExit(lolInfo, Name("NotifyProcessEnd"));
  ResetThrottle();
}

void TRcMailSendReceiveObservable::NotifyTaskBegin(int aTaskId, const std::string& aCaption) {
  TLog::AddSeparator(lolInfo);
  LogDetail(lolInfo, "NotifyTaskBegin", "TaskId: %d; Caption: %s", aTaskId, aCaption);
  ResetThrottle();
  // The lambda holds the parameters by reference, here and in the methods below, so it must not be
  // kept beyond the call.
  Notify([&](IMailSendReciveObserver& aObserver) { aObserver.OnTaskBegin(aTaskId, aCaption); });
}

void TRcMailSendReceiveObservable::NotifyTaskEnd(int aTaskId) {
  TLog::AddSeparator(lolInfo);
  LogDetail(lolInfo, "NotifyTaskEnd", "TaskId: %d", aTaskId);
  Notify([&](IMailSendReciveObserver& aObserver) { aObserver.OnTaskEnd(aTaskId); });
  ResetThrottle();
}

void TRcMailSendReceiveObservable::NotifyActivityBegin(int aTaskId, const std::string& aCaption,
                                                       TRcResId* aAccountResId) {
  TLog::AddSeparator(lolInfo);
  LogDetail(lolInfo, "NotifyActivityBegin", "TaskId: %d; Caption: %s", aTaskId, aCaption);
  ResetThrottle();
  Notify([&](IMailSendReciveObserver& aObserver) {
    aObserver.OnActivityBegin(aTaskId, aCaption, aAccountResId);
  });
}

void TRcMailSendReceiveObservable::NotifyActivityEnd(int aTaskId) {
  LogDetail(lolInfo, "NotifyActivityEnd", "TaskId: %d", aTaskId);
  Notify([&](IMailSendReciveObserver& aObserver) { aObserver.OnActivityEnd(aTaskId); });
  ResetThrottle();
}

void TRcMailSendReceiveObservable::NotifyMailSwitch(int aTaskId, int aCount, int aIndex,
                                                    std::uint8_t aType) {
  // The index is logged before the count, the reverse of the parameter order: index 3 with count
  // 10 reads "Mails: 3 / 10".
  LogDetail(lolInfo, "NotifyMailSwitch", "aTaskId: %d; Mails: %d / %d", aTaskId, aIndex, aCount);
  ResetThrottle();
  Notify([&](IMailSendReciveObserver& aObserver) {
    aObserver.OnMailSwitch(aTaskId, aCount, aIndex, aType);
  });
}

void TRcMailSendReceiveObservable::NotifyMailUpdateDesc(int aTaskId, const std::string& aMailDesc) {
  LogDetail(lolWorn, "NotifyMailUpdateDesc", "aTaskId: %d; MailDesc: %s", aTaskId, aMailDesc);
  // Set before the observers are called, so one that asks GetHasErrorOccur inside its callback
  // already sees the failure.
  FHasErrorOccur = true;
  Notify(
      [&](IMailSendReciveObserver& aObserver) { aObserver.OnMailUpdateDesc(aTaskId, aMailDesc); });
}

void TRcMailSendReceiveObservable::NotifyMailProgress(int aTaskId, std::int64_t aMaxByte,
                                                      std::int64_t aCurrByte,
                                                      const std::string& aMessage) {
  // The throttle's lock is released when PassThrottle returns, so observers do not run under it.
  // The message plays no part in the decision: a new text with unchanged byte counts is dropped
  // within the interval.
  if (!PassThrottle(aMaxByte, aCurrByte)) return;
  Notify([&](IMailSendReciveObserver& aObserver) {
    aObserver.OnMailProgress(aTaskId, aMessage, aMaxByte, aCurrByte);
  });
}

void TRcMailSendReceiveObservable::NotifyTaskUpdateInfo(int aTaskId, const std::string& aMessage) {
  LogDetail(lolInfo, "NotifyTaskUpdateInfo", "TaskId: %d; Message: %s", aTaskId, aMessage);
  Notify(
      [&](IMailSendReciveObserver& aObserver) { aObserver.OnTaskUpdateInfo(aTaskId, aMessage); });
}

void TRcMailSendReceiveObservable::NotifyTaskUpdateSubject(int aTaskId, const std::string& aMessage,
                                                           const std::string& aType) {
  LogDetail(lolInfo, "NotifyTaskUpdateSubject", "TaskId: %d; Message: %s", aTaskId, aMessage);
  Notify([&](IMailSendReciveObserver& aObserver) {
    aObserver.OnTaskUpdateSubject(aTaskId, aMessage, aType);
  });
}

void TRcMailSendReceiveObservable::NotifyTaskOccurError(int aTaskId, const std::string& aMessage) {
  LogDetail(lolWorn, "NotifyTaskOccurError", "TaskId: %d; Message: %s", aTaskId, aMessage);
  FHasErrorOccur = true;
  Notify(
      [&](IMailSendReciveObserver& aObserver) { aObserver.OnTaskOccurError(aTaskId, aMessage); });
}

void TRcMailSendReceiveObservable::NotifyOccurError(const std::string& aMessage) {
  TLog::O(lolWorn, Name("NotifyOccurError"), aMessage);
  FHasErrorOccur = true;
  Notify([&](IMailSendReciveObserver& aObserver) { aObserver.OnOccurError(aMessage); });
}

void TRcMailSendReceiveObservable::NotifyOnError(vostra::TRcObject* aParam,
                                                 const std::string& aMessage) {
  TLog::O(lolWorn, Name("NotifyOnError"), aMessage);
  FHasErrorOccur = true;
  Notify([&](IMailSendReciveObserver& aObserver) { aObserver.OnError(aParam, aMessage); });
}

void TRcMailSendReceiveObservable::NotifyOnSuccess(vostra::TRcObject* aParam) {
  // A null item is logged as "nil" and still handed to the observers, which must be ready for it.
  TLog::O(lolWorn, Name("NotifyOnSuccess"), aParam ? aParam->ToString() : std::string("nil"));
  FHasErrorOccur = false;
  Notify([&](IMailSendReciveObserver& aObserver) { aObserver.OnSuccess(aParam); });
}

}  // namespace inquiry
