#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "inquiry/check/MailDialogue.h"
#include "inquiry/check/MailTls.h"

namespace inquiry {

// One server of a mail account, as one transfer of the account check needs it.
struct TMailServerLogin {
  std::string Host;
  int Port = 0;
  bool UseSsl = false;
  std::string User;
  std::string Password;
};

struct TMailCheckSettings {
  // PEM file of the authorities that are trusted, instead of the system's
  // trust store; empty: the system's trust store.
  std::string CaFile;
  // Until the login is done.
  std::chrono::milliseconds ConnectTimeOut{60'000};
  // Time without any data from or to the server.
  std::chrono::milliseconds IdleTimeOut{60'000};
};

enum class TMailTransferEnd { Completed, Failed, Cancelled };

struct TMailTransferResult {
  TMailTransferEnd End = TMailTransferEnd::Failed;
  // Where the session was when it ended.
  TMailCheckStage Stage = TMailCheckStage::Connect;
  // The server's lines in that stage.
  std::vector<std::string> StageLines;
  // What went wrong; empty after success.
  std::string Error;
};

// One POP3 or SMTP session of the account check over libcurl: a login and a
// mailbox status (POP3) or a login and one sent mail (SMTP). TLS is chosen by
// ChooseMailTls and always verifies the server's certificate and name.
// Credentials go to the server only through the login, never into a URL or
// the log. The session runs on the calling thread; Cancel may come from any
// thread and stops a silent server within a slice.
class TMailCheckTransfer {
 public:
  // Told each stage the session enters after the first, in order, on the
  // running thread (between slices and before Stat or Send returns).
  using TStageProc = std::function<void(TMailCheckStage aStage)>;

  TMailCheckTransfer(TMailProtocol aProtocol, TMailServerLogin aLogin,
                     TMailCheckSettings aSettings);
  TMailCheckTransfer(const TMailCheckTransfer&) = delete;
  TMailCheckTransfer& operator=(const TMailCheckTransfer&) = delete;

  void SetStageProc(TStageProc aProc) { FStageProc = std::move(aProc); }

  // POP3: log in and ask for the mailbox status (STAT).
  TMailTransferResult Stat();
  // SMTP: log in and send aMessage (a whole mail with CRLF line ends) from
  // aFrom to aTo.
  TMailTransferResult Send(std::string_view aFrom, std::string_view aTo, std::string_view aMessage);

  void Cancel() { FCancelled.store(true, std::memory_order_release); }
  bool IsCancelled() const { return FCancelled.load(std::memory_order_acquire); }

 private:
  struct TSession;
  TMailTransferResult Perform(std::string_view aFrom, std::string_view aTo,
                              std::string_view aMessage);

  TMailProtocol FProtocol;
  TMailServerLogin FLogin;
  TMailCheckSettings FSettings;
  TStageProc FStageProc;
  std::atomic<bool> FCancelled{false};
};

}  // namespace inquiry
