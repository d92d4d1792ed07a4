#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "framework/core/Ref.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/check/CheckMail.h"
#include "inquiry/check/MailCheckAccount.h"
#include "inquiry/check/MailCheckVerdict.h"
#include "inquiry/check/MailStatus.h"
#include "inquiry/check/Pop3AccountCheck.h"
#include "inquiry/check/Pop3CheckMail.h"
#include "inquiry/check/SmtpAccountCheck.h"
#include "inquiry/check/SmtpCheckMail.h"
#include "tests/support/FakeLineServer.h"

namespace inquiry {

inline void PrintTo(const TEmailTestStatus& aStatus, std::ostream* aOut) {
  *aOut << "(" << EmailTaskName(aStatus.Task) << ", " << EmailTestStateName(aStatus.State) << ")";
}

}  // namespace inquiry

namespace orvane::test {

using Statuses = std::vector<inquiry::TEmailTestStatus>;

inline const Statuses kGoodPop3{{inquiry::etConnectPop3, inquiry::es_ConnectPop3},
                                {inquiry::etConnectPop3, inquiry::eS_ConnectedPop3},
                                {inquiry::etReceive, inquiry::es_receiveEmail},
                                {inquiry::etReceive, inquiry::es_ReceiveSuccess}};
inline const Statuses kGoodSmtp{{inquiry::etConnectSmtp, inquiry::es_ConnectSmtp},
                                {inquiry::etConnectSmtp, inquiry::eS_ConnectedSmtp},
                                {inquiry::etSendMail, inquiry::es_SendSuccess}};

inline Statuses Joined(Statuses aFirst, const Statuses& aSecond) {
  aFirst.insert(aFirst.end(), aSecond.begin(), aSecond.end());
  return aFirst;
}

inline constexpr const char* kCancelInfo = "check cancelled";

// The mailbox that the scripted servers of the check's tests serve.
inline constexpr const char* kCheckUser = "u@example.test";
inline constexpr const char* kCheckPassword = "s3cret-Pa55";

// POP3 on aPop3Port, SMTP on aSmtpPort, both plain text on 127.0.0.1, with
// the POP3 login for SMTP.
inline inquiry::TMailCheckAccount ScriptedAccount(int aPop3Port, int aSmtpPort) {
  inquiry::TMailCheckAccount a;
  a.Email = a.Pop3User = kCheckUser;
  a.Pop3Password = kCheckPassword;
  a.Pop3Host = a.SmtpHost = "127.0.0.1";
  a.Pop3Port = aPop3Port;
  a.SmtpPort = aSmtpPort;
  a.SmtpUsePop3 = true;
  return a;
}

inline std::vector<LineStep> With(std::vector<LineStep> aScript, std::vector<LineStep> aMore) {
  aScript.insert(aScript.end(), aMore.begin(), aMore.end());
  return aScript;
}

// The opening of a POP3 server that offers only USER/PASS.
inline std::vector<LineStep> Pop3Opening() {
  return {LineStep::Greeting({"+OK ready"}), LineStep::On("CAPA", {"+OK", "USER", "."})};
}

inline std::vector<LineStep> Pop3LoggedIn() {
  return With(Pop3Opening(),
              {LineStep::On("USER", {"+OK"}), LineStep::On("PASS", {"+OK logged in"})});
}

// A POP3 server over which the check passes.
inline std::vector<LineStep> Pop3Good() {
  return With(Pop3LoggedIn(),
              {LineStep::On("STAT", {"+OK 2 320"}), LineStep::On("QUIT", {"+OK bye"})});
}

inline std::vector<LineStep> SmtpLoggedIn() {
  return {LineStep::Greeting({"220 mail.example.test"}),
          LineStep::On("EHLO", {"250-mail.example.test", "250 AUTH PLAIN"}),
          LineStep::On("AUTH PLAIN", {"334 "}), LineStep::AnyLine({"235 ok"})};
}

// A status holder that records what the check reports, from whatever thread.
class StatusRecorder {
 public:
  StatusRecorder() {
    FObservable.SetUpdateStatus([this](inquiry::TEmailTask aTask, inquiry::TEmailTestState aState) {
      {
        std::lock_guard lock(FLock);
        FStatuses.push_back({aTask, aState});
      }
      FChanged.notify_all();
    });
    FObservable.SetUpdateInfo([this](const std::string& aText) {
      {
        std::lock_guard lock(FLock);
        FInfos.push_back(aText);
      }
      FChanged.notify_all();
    });
  }
  const inquiry::TEmailTestObservable& Observable() const { return FObservable; }
  inquiry::TEmailTestObservable* Holder() { return &FObservable; }
  Statuses Reported() const {
    std::lock_guard lock(FLock);
    return FStatuses;
  }
  // Waits until aCount statuses have come; false when they have not within aTimeOut.
  bool WaitForStatuses(std::size_t aCount, std::chrono::milliseconds aTimeOut) const {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, aTimeOut, [&] { return FStatuses.size() >= aCount; });
  }
  bool WaitForInfos(std::size_t aCount, std::chrono::milliseconds aTimeOut) const {
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, aTimeOut, [&] { return FInfos.size() >= aCount; });
  }
  std::vector<std::string> Infos() const {
    std::lock_guard lock(FLock);
    return FInfos;
  }

 private:
  inquiry::TEmailTestObservable FObservable;
  mutable std::mutex FLock;
  mutable std::condition_variable FChanged;
  Statuses FStatuses;
  std::vector<std::string> FInfos;
};

// A new account of the mail-side account manager (which must be built) with
// these settings; nothing is stored.
inline vostra::Ref<inquiry::TRcAccount> NewAccount(const inquiry::TMailCheckAccount& aValues) {
  vostra::Ref<inquiry::TRcAccount> account = inquiry::AccountManager()->CreateNewAccount();
  account->SetEmail(aValues.Email);
  account->SetPop3Host(aValues.Pop3Host);
  account->SetPop3Port(aValues.Pop3Port);
  account->SetPop3UseSsl(aValues.Pop3UseSsl);
  account->SetPop3User(aValues.Pop3User);
  account->SetPop3Password(aValues.Pop3Password);
  account->SetSmtpHost(aValues.SmtpHost);
  account->SetSmtpPort(aValues.SmtpPort);
  account->SetSmtpUseSsl(aValues.SmtpUseSsl);
  account->SetSmtpUsePop3(aValues.SmtpUsePop3);
  account->SetSmtpUser(aValues.SmtpUser);
  account->SetSmtpPassword(aValues.SmtpPassword);
  return account;
}

// The whole check over a new account with these settings, as the test dialog
// runs it: the POP3 part, then the SMTP part when that passed. The mail
// engine (MailRoot) must be built.
inline void RunCheck(const inquiry::TMailCheckAccount& aValues, StatusRecorder& aRecorder) {
  vostra::Ref<inquiry::TRcAccount> account = NewAccount(aValues);
  inquiry::TRcReceiveCheckMailRunable::Create(account.get(), aRecorder.Holder())->Run();
}

// The SMTP part alone.
inline void RunSmtpPart(const inquiry::TMailCheckAccount& aValues, StatusRecorder& aRecorder) {
  vostra::Ref<inquiry::TRcAccount> account = NewAccount(aValues);
  inquiry::TRcSendMessageToSmtpRunable::Create(account.get(), aRecorder.Holder())->Run();
}

}  // namespace orvane::test
