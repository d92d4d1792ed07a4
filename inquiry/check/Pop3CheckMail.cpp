/*
 * Runs an account's POP3 check and, if that passes, its SMTP check, one after the other on the
 * thread that calls Run. The part at work is published in a member under the lock, so that Cancel
 * can reach it from another thread, and is taken out when it ends. Cancel sets the flag before it
 * takes the lock, and Run reads the flag once a part is in place, so a cancel is not lost between
 * the two.
 */
#include "inquiry/check/Pop3CheckMail.h"

#include <exception>
#include <utility>

#include "framework/log/Log.h"
#include "inquiry/check/MailCheckAccount.h"

namespace inquiry {

TRcReceiveCheckMailRunable::TRcReceiveCheckMailRunable(TKey, TRcAccount* aAccount,
                                                       TEmailTestObservable* aObservable)
    : FAccount(aAccount), FObservable(*aObservable) {}

TRcReceiveCheckMailRunable::~TRcReceiveCheckMailRunable() = default;

vostra::Ref<TRcReceiveCheckMailRunable> TRcReceiveCheckMailRunable::Create(
    TRcAccount* aAccount, TEmailTestObservable* aObservable) {
  // Comes before the construction, because the constructor dereferences aObservable.
  CheckRunableArguments(aAccount, aObservable);
  return vostra::MakeRef<TRcReceiveCheckMailRunable>(TKey(), aAccount, aObservable);
}

TRcReceiveCheckMailRunable* TRcReceiveCheckMailRunable::CreateAndAutoRelease(
    TRcAccount* aAccount, TEmailTestObservable* aObservable) {
  CheckRunableArguments(aAccount, aObservable);
  return TRcObject::CreateAndAutoRelease<TRcReceiveCheckMailRunable>(TKey(), aAccount, aObservable);
}

void TRcReceiveCheckMailRunable::Run() {
  try {
    if (RunPop3()) RunSmtp();
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "mail account check ended by an error", e.what());
  } catch (...) {
    vostra::TLog::O(vostra::lolError, "mail account check ended by an unknown error");
  }
}

bool TRcReceiveCheckMailRunable::RunPop3() {
  if (IsCancelled()) return false;
  auto check = std::make_unique<TPop3AccountCheck>(MailCheckAccountOf(*FAccount), FObservable,
                                                   ConfiguredMailCheckSettings());
  // Stays valid after the move below: FPop3 owns the check until Run has returned.
  TPop3AccountCheck* running = check.get();
  {
    std::lock_guard lock(FLock);
    FPop3 = std::move(check);
  }
  // A cancel that came before the check was in place still reaches it.
  if (IsCancelled()) running->Cancel();
  const bool passed = running->Run();
  {
    std::lock_guard lock(FLock);
    // The finished check is destroyed at return, after the lock is left.
    check = std::move(FPop3);
  }
  return passed && !IsCancelled();
}

void TRcReceiveCheckMailRunable::RunSmtp() {
  vostra::Ref<TRcSendMessageToSmtpRunable> smtp =
      TRcSendMessageToSmtpRunable::Create(FAccount.get(), &FObservable);
  {
    std::lock_guard lock(FLock);
    // Cancelled between the two parts: the SMTP part does not start.
    if (IsCancelled()) return;
    FSmtpServer = smtp;
  }
  // Empties FSmtpServer however the rest of this function ends, an exception included.
  struct TClear {
    TRcReceiveCheckMailRunable& Self;
    ~TClear() {
      vostra::Ref<TRcSendMessageToSmtpRunable> done;  // released after the lock is left
      std::lock_guard lock(Self.FLock);
      done = std::move(Self.FSmtpServer);
    }
  } clear{*this};
  smtp->Run();
}

void TRcReceiveCheckMailRunable::Cancel() {
  FNeedCancel.store(true, std::memory_order_release);
  vostra::Ref<TRcSendMessageToSmtpRunable> smtp;
  {
    std::lock_guard lock(FLock);
    // Called under the lock, since RunPop3 could otherwise take the check out and destroy it
    // during the call.
    if (FPop3) FPop3->Cancel();
    smtp = FSmtpServer;
  }
  // The counted reference keeps the part alive without the lock.
  if (smtp) smtp->Cancel();
}

vostra::Ref<TRcSendMessageToSmtpRunable> TRcReceiveCheckMailRunable::SmtpServer() const {
  std::lock_guard lock(FLock);
  return FSmtpServer;
}

}  // namespace inquiry
