#include "inquiry/server/ServerDriver.h"

#include <exception>
#include <mutex>

#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/server/RunableFactory.h"

namespace inquiry {

using vostra::lolDebug;
using vostra::lolError;
using vostra::lolInfo;
using vostra::TLog;

TServerDriver::TServerDriver()
    : FSchedulingRunable(TSchedulingRunable::Create(TRunableFactory::Registered())),
      FSchedulingRunableThread(
          std::make_unique<TThreadForRunable>(FSchedulingRunable.get(), true)) {}

TServerDriver::~TServerDriver() {
  auto logFailure = [](const std::exception& aException) {
    TLog::OFmt(lolError, kLogServerDriverDestroyFailed, vostra::ExceptionClassName(aException),
               aException.what());
  };
  try {
    if (FInitialized && !FUnInitialized) UnInit();
  } catch (const std::exception& e) {
    logFailure(e);
  }
  try {
    // Whatever happened above, the loop has to end before the thread is joined.
    FSchedulingRunable->Terminate();
    TLog::O(lolDebug, kLogServerDriverDestroy);
    TLog::O(lolDebug, kLogServerDriverFreeThread);
    FSchedulingRunableThread.reset();
    TLog::O(lolDebug, kLogServerDriverFreeScheduler);
    FSchedulingRunable = nullptr;
  } catch (const std::exception& e) {
    logFailure(e);
  }
}

void TServerDriver::Init() {
  auto method = TLog::MEnterExit(lolInfo, lolDebug, kLogServerDriverInit);
  FSchedulingRunableThread->Start();
  FInitialized = true;
}

void TServerDriver::UnInit() {
  auto method = TLog::MEnterExit(lolInfo, lolDebug, kLogServerDriverUnInit);
  FUnInitialized = true;
  {
    // Without the lock a cycle could start its next job between the cancel
    // and the terminate, and the program would wait for that job to end.
    std::lock_guard queue(FSchedulingRunable->QueueLock());
    TLog::O(lolDebug, kLogServerDriverCancel);
    Cancel();
    TLog::O(lolDebug, kLogServerDriverTerminateScheduler);
    FSchedulingRunable->Terminate();
  }
  TLog::O(lolDebug, kLogServerDriverTerminateThread);
  FSchedulingRunableThread->Terminate();
}

void TServerDriver::Cancel() { FSchedulingRunable->Cancel(); }

void TServerDriver::PriorityReceiveInquiry(TRcResPath* aRespath) {
  FSchedulingRunable->AddPriorityReceiveInquiry(aRespath);
}

void TServerDriver::PriorityReceiveOneInquiry(TRcResPath* aRespath) {
  FSchedulingRunable->AddPriorityReceiveOneInquiry(aRespath);
}

void TServerDriver::PrioritySendInquiry(TRcResPath* aRespath) {
  FSchedulingRunable->AddPrioritySendOneInquiry(aRespath);
}

void TServerDriver::PriorityReceive(TRcResPath* aRespath) {
  FSchedulingRunable->AddPriorityReceive(aRespath);
}

void TServerDriver::PriorityReceiveMail(TRcResPath* aRespath) {
  FSchedulingRunable->AddPriorityReceiveOne(aRespath);
}

void TServerDriver::PrioritySend(TRcResPath* aRespath) {
  FSchedulingRunable->AddPrioritySend(aRespath);
}

void TServerDriver::PrioritySendMail(TRcResPath* aRespath) {
  FSchedulingRunable->AddPrioritySendOne(aRespath);
}

void TServerDriver::DeleteAccountAllSendReceive(TRcResPath* aRespath) {
  FSchedulingRunable->DeleteAccountAllSendReceive(aRespath);
}

void TServerDriver::RegisterObserver(const vostra::Ref<IMailSendReciveObserver>& aObserver) {
  FSchedulingRunable->Observable()->RegisterObserver(aObserver);
}

void TServerDriver::UnRegisterObserver(const vostra::Ref<IMailSendReciveObserver>& aObserver) {
  FSchedulingRunable->Observable()->UnRegisterObserver(aObserver);
}

}  // namespace inquiry
