#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/account/Account.h"
#include "inquiry/check/MailStatus.h"
#include "inquiry/check/Pop3AccountCheck.h"
#include "inquiry/check/SmtpCheckMail.h"
#include "inquiry/thread/Runable.h"

namespace inquiry {

// The check of a mail account that the test dialog runs: logs in to the
// account's POP3 server and asks for the mailbox status (see
// TPop3AccountCheck), then, when that passed, runs the SMTP part
// (TRcSendMessageToSmtpRunable) for the same account and holder. A failed
// POP3 part skips the SMTP part. A cancel ends the check with no further
// status; when it reaches the SMTP part, that part gives its cancel text.
//
// Run runs on the check's own thread and raises nothing; Cancel comes from
// any thread (the dialog's main thread). The holder must outlive Run.
class TRcReceiveCheckMailRunable : public vostra::TRcObject,
                                   public virtual IRunable,
                                   public virtual IRunableCancel {
  struct TKey {
    explicit TKey() = default;
  };

 public:
  TRcReceiveCheckMailRunable(TKey, TRcAccount* aAccount, TEmailTestObservable* aObservable);

  // A nil account or holder raises kTextAccountNil or kTextObservableNil.
  static vostra::Ref<TRcReceiveCheckMailRunable> Create(TRcAccount* aAccount,
                                                        TEmailTestObservable* aObservable);
  static TRcReceiveCheckMailRunable* CreateAndAutoRelease(TRcAccount* aAccount,
                                                          TEmailTestObservable* aObservable);

  void Run() override;
  void Cancel() override;
  bool IsCancelled() const { return FNeedCancel.load(std::memory_order_acquire); }

  // The SMTP part while it runs; nil before and after.
  vostra::Ref<TRcSendMessageToSmtpRunable> SmtpServer() const;

 protected:
  ~TRcReceiveCheckMailRunable() override;

 private:
  bool RunPop3();
  void RunSmtp();

  const vostra::Ref<TRcAccount> FAccount;
  TEmailTestObservable& FObservable;
  std::atomic<bool> FNeedCancel{false};
  // Guards FPop3 and FSmtpServer, which Cancel reaches while Run has them.
  mutable std::mutex FLock;
  std::unique_ptr<TPop3AccountCheck> FPop3;
  vostra::Ref<TRcSendMessageToSmtpRunable> FSmtpServer;
};

}  // namespace inquiry
