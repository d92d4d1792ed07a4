#pragma once

#include <memory>
#include <string>

#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "inquiry/observer/MailSendReciveObserver.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/ReadStateReporter.h"
#include "inquiry/server/SchedulingRunable.h"
#include "inquiry/singleton/Singleton.h"
#include "inquiry/thread/ThreadForRunable.h"

namespace inquiry {

class TRcAccount;

// The engine's door to the mail thread and to the mail service. It owns the
// scheduler and the one mail thread that runs it; every queueing call
// returns at once and the job runs later on the mail thread, which is also
// where observers hear of it. Its direct requests run on the caller's
// thread, except the read reports, which go out on a reporter thread of the
// driver.
class TServerDriver : public TSingleton {
  INQUIRY_SINGLETON(TServerDriver, ServerDriver)

 public:
  // Makes the scheduler over the registered runnables and the mail thread,
  // which waits for Init, and starts the read-state reporter.
  TServerDriver();
  // Joins the mail thread; a driver never uninitialised cancels and
  // terminates its work first. Stops the reporter: reports still waiting
  // are dropped with a log line.
  ~TServerDriver() override;

  // ---- The mail thread and its jobs ----

  // Starts the mail thread.
  void Init();
  // Cancels running work and tells the scheduler and the thread to end; the
  // destructor waits for the thread.
  void UnInit();
  // UnInit (once), then waits until the mail thread has ended, and stops
  // the reporter; a second call does nothing. Queueing calls after it run
  // nothing.
  void StopThreads();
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
  // POP3 receive without translation: aBeginDate becomes the account's
  // earliest receive date and the account is saved through the account
  // manager before the job is queued.
  void PriorityReceivePop3AndNoTranslate(TRcResPath* aRespath, vostra::TDateTime aBeginDate,
                                         vostra::TDateTime aEndDate);

  // Plans the periodic send-and-receive job of the account of aRespath anew
  // from the account's settings.
  void UpdateAutoReceiveSendState(TRcResPath* aRespath);
  // Drops every queued job of the account of aRespath.
  void DeleteAccountAllSendReceive(TRcResPath* aRespath);

  void RegisterObserver(const vostra::Ref<IMailSendReciveObserver>& aObserver);
  void UnRegisterObserver(const vostra::Ref<IMailSendReciveObserver>& aObserver);

  TSchedulingRunable* SchedulingRunable() const { return FSchedulingRunable.get(); }

  // ---- Direct requests: they run on the calling thread ----

  // Tells the business server that the inquiries aInquriyIds (server ids)
  // were read. False with aError "errCode:errInfo" when the server refused,
  // with an empty aError when the reply was no JSON object, and with the
  // transport's text when the request failed.
  bool SaveInquiryStateToCloud(const std::string& aInquriyIds, std::string& aError);
  // Stores a bound account's server settings with the mail service. False
  // with aError: the service's text for its "info", text 6021 when the
  // request failed or the reply was no JSON object, or the configuration's
  // text for a password it cannot encipher (then nothing is sent). Never
  // raises for the network or the reply.
  bool SaveMailInfoToNorvik(TRcAccount* aAccount, std::string& aError);
  // Tells the mail service which mails aEmail receives: "0" all, "1"
  // foreign only. The reply's "result"; raises text 6038 when the request
  // failed and text 6021 when the reply was no JSON object.
  bool SaveReceiveMailTypeToNorvik(const std::string& aEmail, const std::string& aType);

  // Queues the read report of one inquiry to the reporter and returns at
  // once; SaveInquiryStateToCloud runs there, and a failure is only logged.
  void PostInquiryReadState(const std::string& aCloudMessageId);

 private:
  bool SaveInquiryStateToCloud(const std::string& aInquriyIds, std::string& aError,
                               TServiceCancel* aCancel);

  vostra::Ref<TSchedulingRunable> FSchedulingRunable;
  std::unique_ptr<TThreadForRunable> FSchedulingRunableThread;
  bool FInitialized = false;
  bool FUnInitialized = false;
  bool FThreadsStopped = false;
  TReadStateReporter FReadStateReporter;
};

INQUIRY_SINGLETON_FUNCTION(TServerDriver, ServerDriver)

}  // namespace inquiry
