/*
 * Queues mail jobs on a scheduler that one mail thread runs, and posts forms to the business
 * server and the mail service. The queueing calls hand a path to the scheduler and return. The
 * direct requests build a TServiceRequest, post it and turn the reply into a result, an error text
 * or an exception. Read reports take a third way: the reporter calls back into the same save
 * method with a cancel handle. Queued jobs need Init to run; at the end UnInit cancels and
 * terminates, and StopThreads or the destructor waits for the thread.
 */
#include "inquiry/server/ServerDriver.h"

#include <exception>
#include <mutex>

#include "biz/inner/ServerUrlUtils.h"
#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/Account.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/server/RunableFactory.h"

namespace inquiry {

using vostra::lolDebug;
using vostra::lolError;
using vostra::lolInfo;
using vostra::TLog;

namespace {

// How much of a reply a debug line shows.
constexpr std::size_t kLoggedReplyUnits = 1024;

// GetUrls fills three addresses at once; the first is the base to which the action path of a read
// report is appended.
std::string BusinessServerUrl() {
  std::string orvane, file, parvex;
  biz::TServerUrlUtils::GetUrls(orvane, file, parvex);
  return orvane;
}

// The addresses of the other accounts, for the service to tell the user's
// own mails from foreign ones. Accounts without an address add nothing.
std::string OtherAccountEmails(const std::string& aEmail) {
  TAccountManager& accounts = BuiltSingleton(AccountManager(), kTextAccountManagerNotBuilt);
  std::string joined;
  const auto ids = accounts.GetAccounts();
  for (TRcResId* id : *ids) {
    const std::string email = accounts.GetAccount(id)->Email();
    // The comparison is exact, so an address that differs from aEmail in letter case alone still
    // counts as foreign.
    if (email.empty() || email == aEmail) continue;
    // The comma goes in before an address, not after it, so skipped accounts leave no gap:
    // addresses a, b and c with b as aEmail give "a,c".
    if (!joined.empty()) joined += ',';
    joined += email;
  }
  return joined;
}

const char* Flag(bool aValue) { return aValue ? "1" : "0"; }

}  // namespace

// The members are built in the order the header declares them: the scheduler first, because the
// thread takes its raw pointer, and the reporter last, because its callback works on this driver.
TServerDriver::TServerDriver()
    : FSchedulingRunable(TSchedulingRunable::Create(TRunableFactory::Registered())),
      FSchedulingRunableThread(std::make_unique<TThreadForRunable>(FSchedulingRunable.get(), true)),
      FReadStateReporter(
          [this](const std::string& aId, std::string& aError, TServiceCancel& aCancel) {
            // Passing the cancel handle picks the private overload, so stopping the reporter can
            // also break off a post that is already running.
            return SaveInquiryStateToCloud(aId, aError, &aCancel);
          }) {}

// Exceptions are caught and logged, since one that left a destructor would end the program. There
// are two separate try blocks so that a failing UnInit cannot keep the thread from being ended and
// freed.
TServerDriver::~TServerDriver() {
  auto logFailure = [](const std::exception& aException) {
    TLog::OFmt(lolError, kLogServerDriverDestroyFailed, vostra::ExceptionClassName(aException),
               aException.what());
  };
  try {
    // A driver that was never started skips this, and so does one where UnInit was already tried,
    // even if that attempt raised.
    if (FInitialized && !FUnInitialized) UnInit();
  } catch (const std::exception& e) {
    logFailure(e);
  }
  try {
    // Whatever happened above, the loop has to end before the thread is joined.
    FSchedulingRunable->Terminate();
    TLog::O(lolDebug, kLogServerDriverDestroy);
    TLog::O(lolDebug, kLogServerDriverFreeThread);
    // The thread goes before the scheduler because it runs on a raw pointer to it; the other order
    // would leave a running loop on a freed object.
    FSchedulingRunableThread.reset();
    TLog::O(lolDebug, kLogServerDriverFreeScheduler);
    FSchedulingRunable = nullptr;
  } catch (const std::exception& e) {
    logFailure(e);
  }
  // The reporter's callback uses neither the scheduler nor the mail thread, so it may run up to
  // here. It does use this driver, so it has to end before the members are destroyed.
  FReadStateReporter.Stop();
}

void TServerDriver::Init() {
  auto method = TLog::MEnterExit(lolInfo, lolDebug, kLogServerDriverInit);
  FSchedulingRunableThread->Start();
  // Set after Start has returned: if Start raises, the destructor does not try to uninitialise a
  // thread that never ran.
  FInitialized = true;
}

void TServerDriver::UnInit() {
  auto method = TLog::MEnterExit(lolInfo, lolDebug, kLogServerDriverUnInit);
  // Set before the work, so that neither StopThreads nor the destructor repeats an UnInit that
  // raised halfway. UnInit itself does not test the flag; its callers here do.
  FUnInitialized = true;
  {
    // Without the lock a cycle could start its next job between the cancel
    // and the terminate, and the program would wait for that job to end.
    std::lock_guard queue(FSchedulingRunable->QueueLock());
    TLog::O(lolDebug, kLogServerDriverCancel);
    // This Cancel and the Terminate below run with the queue lock held, while a direct Cancel and
    // the destructor's Terminate run without it. A change to either scheduler method has to work
    // both ways.
    Cancel();
    TLog::O(lolDebug, kLogServerDriverTerminateScheduler);
    FSchedulingRunable->Terminate();
  }
  TLog::O(lolDebug, kLogServerDriverTerminateThread);
  FSchedulingRunableThread->Terminate();
}

void TServerDriver::StopThreads() {
  if (FThreadsStopped) return;
  FThreadsStopped = true;
  // The loop must have been told to end before WaitFor, or the wait would have nothing to finish
  // it. An earlier UnInit by the caller is enough.
  if (!FUnInitialized) UnInit();
  FSchedulingRunableThread->WaitFor();
  FReadStateReporter.Stop();
  TLog::O(lolDebug, kLogEngineThreadsStopped);
}

void TServerDriver::Cancel() { FSchedulingRunable->Cancel(); }

// This and the next six calls pass the path on unchecked. The scheduler marks single items with
// "One": PriorityReceiveMail becomes AddPriorityReceiveOne, and PrioritySendMail becomes
// AddPrioritySendOne.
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

void TServerDriver::PriorityReceivePop3AndNoTranslate(TRcResPath* aRespath,
                                                      vostra::TDateTime aBeginDate,
                                                      vostra::TDateTime aEndDate) {
  // Checked before the account is looked up, so a path that fails the check changes no account and
  // queues no job.
  CheckAccountPrefixedPath(aRespath);
  TAccountManager& accounts = BuiltSingleton(AccountManager(), kTextAccountManagerNotBuilt);
  const vostra::Ref<TRcAccount> account = accounts.GetAccount(aRespath);
  // The date is set and saved before the job is queued, so the job cannot start while the account
  // still has the old date. If saving raises, nothing is queued. The end date is not stored in the
  // account; it travels with the job alone.
  account->SetAutoReveiveEarliestDate(aBeginDate);
  accounts.SaveAccount(account.get());
  FSchedulingRunable->AddPriorityPop3ReceiveNoTranslate(aRespath, aBeginDate, aEndDate);
}

void TServerDriver::UpdateAutoReceiveSendState(TRcResPath* aRespath) {
  FSchedulingRunable->UpdateAutoReceiveSendState(aRespath);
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

// ---- Direct requests ----

bool TServerDriver::SaveInquiryStateToCloud(const std::string& aInquriyIds, std::string& aError) {
  // Without a cancel handle the caller waits until the post is answered, fails or times out.
  return SaveInquiryStateToCloud(aInquriyIds, aError, nullptr);
}

bool TServerDriver::SaveInquiryStateToCloud(const std::string& aInquriyIds, std::string& aError,
                                            TServiceCancel* aCancel) {
  // Cleared first, so text left from an earlier call cannot be taken for this call's error; after
  // a success it stays empty.
  aError.clear();
  TServiceRequest request(BusinessServerUrl() + kActionSetReadState);
  request.Add("id", aInquriyIds);
  const TServiceReply reply = request.Post(aCancel);
  // The line shows the error of a failed request, or else the start of the reply, cut so that a
  // long page does not fill the log.
  vostra::TLog::O(vostra::lolDebug, vostra::SafeSprintf("%s?id=%s", request.Url(), aInquriyIds),
                  reply.Kind == TServiceReply::TKind::Failed
                      ? reply.Error
                      : vostra::Utf16Left(reply.Text, kLoggedReplyUnits));
  switch (reply.Kind) {
    case TServiceReply::TKind::Failed: aError = reply.Error; return false;
    case TServiceReply::TKind::NotJson: return false;
    case TServiceReply::TKind::Json: break;
  }
  if (reply.Result()) return true;
  // With errCode "12" and errInfo "unknown id" the caller gets "12:unknown id".
  aError = reply.Member("errCode") + ":" + reply.Member("errInfo");
  return false;
}

bool TServerDriver::SaveMailInfoToNorvik(TRcAccount* aAccount, std::string& aError) {
  // A nil account raises instead of returning false, as do managers that are not built; false is
  // kept for an encipher failure or an unsuccessful request.
  if (aAccount == nullptr) throw vostra::Exception(kTextAccountNil);
  aError.clear();
  TConfigManager& config = BuiltSingleton(ConfigManager(), kTextConfigNotBuilt);
  TLanguageManager& language = BuiltSingleton(LanguageManager(), kTextLanguageNotBuilt);
  // A copy of the values, so the whole form is filled from one state of the account.
  const TAccountValues account = aAccount->Values();
  std::string password;
  try {
    // Done before the request is built, so that a password that cannot be enciphered ends the call
    // without any traffic.
    password = config.EncryDes(account.Pop3Password);
  } catch (const vostra::Exception& e) {
    aError = e.Message();
    vostra::TLog::O(vostra::lolWorn, kLogSaveUserMailInfo, "not sent: " + aError);
    return false;
  }

  TServiceRequest request(config.QuellinServerUrl() + kActionSaveUserMailInfo);
  // The account has one password here: the enciphered POP3 password goes out as smtp_password,
  // with the account's name as the user. Numbers and switches travel as text, and setLang is "2"
  // for English and "1" for any other source language.
  request.Add("smtp_host", account.SmtpHost)
      .Add("smtp_username", account.Name)
      .Add("smtp_password", std::move(password))
      .Add("smtp_auth", "1")
      .Add("smtp_useremail", account.Email)
      .Add("smtp_port", std::to_string(account.SmtpPort))
      .Add("smtp_use_ssl", Flag(account.SmtpUseSsl))
      .Add("pop3_host", account.Pop3Host)
      .Add("pop3_port", std::to_string(account.Pop3Port))
      .Add("pop3_use_ssl", Flag(account.Pop3UseSsl))
      .Add("server_verify", "1")
      .Add("clientUserEmails", OtherAccountEmails(account.Email))
      .Add("setLang", language.SourceLanguage() == clEnglish ? "2" : "1");
  // The form carries the password: only the outcome is logged.
  const TServiceReply reply = request.Post();
  // A failed request and a reply without JSON give the user the same text; the log line is what
  // tells them apart.
  if (!reply.IsJson()) {
    vostra::TLog::O(vostra::lolWorn, kLogSaveUserMailInfo,
                    reply.Kind == TServiceReply::TKind::Failed ? "failed: " + reply.Error
                                                               : std::string("no JSON reply"));
    aError = language.LanguageId(kTextIdReplyFormat);
    return false;
  }
  if (reply.Result()) {
    vostra::TLog::O(vostra::lolInfo, kLogSaveUserMailInfo, "accepted");
    return true;
  }
  // The service's "info" is looked up as a text for the user, and that text, not the raw member,
  // is also what the log shows.
  aError = language.ServerInfoText(reply.Member("info"));
  vostra::TLog::O(vostra::lolWorn, kLogSaveUserMailInfo, "refused: " + aError);
  return false;
}

bool TServerDriver::SaveReceiveMailTypeToNorvik(const std::string& aEmail,
                                                const std::string& aType) {
  TConfigManager& config = BuiltSingleton(ConfigManager(), kTextConfigNotBuilt);
  TLanguageManager& language = BuiltSingleton(LanguageManager(), kTextLanguageNotBuilt);
  TServiceRequest request(config.QuellinServerUrl() + kActionSetMailReceiveState);
  request.Add("email_user", aEmail).Add("isReceive", aType);
  const TServiceReply reply = request.Post();
  // Failures raise here because the return value is taken: false means that the service did
  // answer, but without a true "result".
  switch (reply.Kind) {
    case TServiceReply::TKind::Failed:
      throw vostra::Exception(language.LanguageId(kTextIdRequestFailed));
    case TServiceReply::TKind::NotJson:
      throw vostra::Exception(language.LanguageId(kTextIdReplyFormat));
    case TServiceReply::TKind::Json: break;
  }
  return reply.Result();
}

void TServerDriver::PostInquiryReadState(const std::string& aCloudMessageId) {
  FReadStateReporter.Post(aCloudMessageId);
}

}  // namespace inquiry
