/*
 * Wraps one SMTP account check so that another thread can cancel it while it runs. Run reads the
 * account, makes the check with its settings and mail builder, publishes it in FSmtp under the
 * lock and runs it. Cancel sets the flag first and then passes the cancel on under the same lock;
 * as Run reads the flag after publishing, the check learns of a cancel whichever comes first.
 */
#include "inquiry/check/SmtpCheckMail.h"

#include <exception>
#include <string>
#include <utility>

#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/check/CheckMail.h"
#include "inquiry/check/MailCheckAccount.h"
#include "inquiry/config/LanguageManager.h"

namespace inquiry {

namespace {

// Empty when there is no language manager; a cancel then still gives the holder an info text, an
// empty one.
std::string CancellingText() {
  const TLanguageManager* language = LanguageManager();
  return language ? language->LanguageId(kLangCheckMailCancelling) : std::string();
}

}  // namespace

TRcSendMessageToSmtpRunable::TRcSendMessageToSmtpRunable(TKey, TRcAccount* aAccount,
                                                         TEmailTestObservable* aObservable)
    : FAccount(aAccount), FObservable(*aObservable) {}

TRcSendMessageToSmtpRunable::~TRcSendMessageToSmtpRunable() = default;

vostra::Ref<TRcSendMessageToSmtpRunable> TRcSendMessageToSmtpRunable::Create(
    TRcAccount* aAccount, TEmailTestObservable* aObservable) {
  CheckRunableArguments(aAccount, aObservable);
  return vostra::MakeRef<TRcSendMessageToSmtpRunable>(TKey(), aAccount, aObservable);
}

TRcSendMessageToSmtpRunable* TRcSendMessageToSmtpRunable::CreateAndAutoRelease(
    TRcAccount* aAccount, TEmailTestObservable* aObservable) {
  CheckRunableArguments(aAccount, aObservable);
  return TRcObject::CreateAndAutoRelease<TRcSendMessageToSmtpRunable>(TKey(), aAccount,
                                                                      aObservable);
}

void TRcSendMessageToSmtpRunable::Run() {
  try {
    const TMailCheckAccount account = MailCheckAccountOf(*FAccount);
    // The builder keeps its own copy of the address and is called only when the check runs.
    auto check = std::make_unique<TSmtpAccountCheck>(
        account, FObservable, ConfiguredMailCheckSettings(),
        [email = account.Email] { return CheckMailText(email); }, CancellingText());
    TSmtpAccountCheck* running = check.get();
    {
      std::lock_guard lock(FLock);
      FSmtp = std::move(check);
    }
    // A cancel that came before the check was in place still reaches it.
    if (IsCancelled()) running->Cancel();
    running->Run();
    // Declared after check and so released before it: the finished check is destroyed outside the
    // lock.
    std::lock_guard lock(FLock);
    check = std::move(FSmtp);
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "SMTP check ended by an error", e.what());
  } catch (...) {
    vostra::TLog::O(vostra::lolError, "SMTP check ended by an unknown error");
  }
}

void TRcSendMessageToSmtpRunable::Cancel() {
  FNeedCancel.store(true, std::memory_order_release);
  std::lock_guard lock(FLock);
  // The lock is held during the call, so Run cannot destroy the check meanwhile.
  if (FSmtp) FSmtp->Cancel();
}

}  // namespace inquiry
