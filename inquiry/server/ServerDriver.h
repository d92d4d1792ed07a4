#pragma once

#include <memory>

#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "inquiry/observer/MailSendReciveObserver.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/SchedulingRunable.h"
#include "inquiry/singleton/Singleton.h"
#include "inquiry/thread/ThreadForRunable.h"

namespace inquiry {

// The engine's door to the mail thread and to the mail service. It owns the
// scheduler and the one mail thread that runs it; every queueing call
// returns at once and the job runs later on the mail thread, which is also
// where observers hear of it.
class TServerDriver : public TSingleton {
  INQUIRY_SINGLETON(TServerDriver, ServerDriver)

 public:
  // Makes the scheduler over the registered runnables and the mail thread,
  // which waits for Init.
  TServerDriver();
  // Joins the mail thread; a driver never uninitialised cancels and
  // terminates its work first.
  ~TServerDriver() override;

  // ---- The mail thread and its jobs ----

  // Starts the mail thread.
  void Init();
  // Cancels running work and tells the scheduler and the thread to end; the
  // destructor waits for the thread.
  void UnInit();
  // Stops the running job.
  void Cancel();

  // One-shot jobs. Inquiries: receive the list of a mail account, receive
  // one inquiry, send the reply of one inquiry.
  void PriorityReceiveInquiry(TRcResPath* aRespath);
  void PriorityReceiveOneInquiry(TRcResPath* aRespath);
  void PrioritySendInquiry(TRcResPath* aRespath);
  // Cloud mails: receive the list of a mail account, receive one mail, send
  // the account's sending folder, send one mail.
  void PriorityReceive(TRcResPath* aRespath);
  void PriorityReceiveMail(TRcResPath* aRespath);
  void PrioritySend(TRcResPath* aRespath);
  void PrioritySendMail(TRcResPath* aRespath);

  // Drops every queued job of the account of aRespath.
  void DeleteAccountAllSendReceive(TRcResPath* aRespath);

  void RegisterObserver(const vostra::Ref<IMailSendReciveObserver>& aObserver);
  void UnRegisterObserver(const vostra::Ref<IMailSendReciveObserver>& aObserver);

  TSchedulingRunable* SchedulingRunable() const { return FSchedulingRunable.get(); }

 private:
  vostra::Ref<TSchedulingRunable> FSchedulingRunable;
  std::unique_ptr<TThreadForRunable> FSchedulingRunableThread;
  bool FInitialized = false;
  bool FUnInitialized = false;
};

INQUIRY_SINGLETON_FUNCTION(TServerDriver, ServerDriver)

}  // namespace inquiry
