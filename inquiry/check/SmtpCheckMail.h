#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "inquiry/account/Account.h"
#include "inquiry/check/MailStatus.h"
#include "inquiry/check/SmtpAccountCheck.h"
#include "inquiry/thread/Runable.h"

namespace inquiry {

// The SMTP part of a mail account's check: logs in to the account's SMTP
// server and sends the test mail from the account's address to itself,
// reporting each step to the status holder (see TSmtpAccountCheck). The
// account is read when Run starts; the trusted authorities come from the
// mail-side configuration. A cancel that reaches this part gives language
// text kLangCheckMailCancelling once through the holder's UpdateInfo.
//
// Run runs on the check's own thread and raises nothing; Cancel comes from
// any thread. The holder must outlive Run.
class TRcSendMessageToSmtpRunable : public vostra::TRcObject,
                                    public virtual IRunable,
                                    public virtual IRunableCancel {
  struct TKey {
    explicit TKey() = default;
  };

 public:
  TRcSendMessageToSmtpRunable(TKey, TRcAccount* aAccount, TEmailTestObservable* aObservable);

  // A nil account or holder raises kTextAccountNil or kTextObservableNil.
  static vostra::Ref<TRcSendMessageToSmtpRunable> Create(TRcAccount* aAccount,
                                                         TEmailTestObservable* aObservable);
  static TRcSendMessageToSmtpRunable* CreateAndAutoRelease(TRcAccount* aAccount,
                                                           TEmailTestObservable* aObservable);

  void Run() override;
  void Cancel() override;
  bool IsCancelled() const { return FNeedCancel.load(std::memory_order_acquire); }

 protected:
  ~TRcSendMessageToSmtpRunable() override;

 private:
  const vostra::Ref<TRcAccount> FAccount;
  TEmailTestObservable& FObservable;
  std::atomic<bool> FNeedCancel{false};
  // Guards FSmtp, which Cancel reaches while Run has it.
  std::mutex FLock;
  std::unique_ptr<TSmtpAccountCheck> FSmtp;
};

}  // namespace inquiry
