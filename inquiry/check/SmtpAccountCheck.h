#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "inquiry/check/MailCheckAccount.h"
#include "inquiry/check/MailCheckTransfer.h"
#include "inquiry/check/MailStatus.h"

namespace inquiry {

// The SMTP part of the account check: logs in (with the POP3 login when the
// account says so) and sends the test mail from the account's address to
// itself, reporting each step to the status holder. For a good account the
// statuses are (etConnectSmtp, es_ConnectSmtp), (etConnectSmtp,
// eS_ConnectedSmtp) when AUTH goes out (MAIL FROM when the server offers no
// AUTH) and (etSendMail, es_SendSuccess); a failure ends with the one status
// of SmtpFailureStatus. A cancel that reaches this part gives the cancel
// info text once and no further status.
class TSmtpAccountCheck {
 public:
  // Builds the test mail: a whole mail with CRLF line ends.
  using TMessageBuilder = std::function<std::string()>;

  TSmtpAccountCheck(const TMailCheckAccount& aAccount, const TEmailTestObservable& aObservable,
                    TMailCheckSettings aSettings, TMessageBuilder aBuildMessage,
                    std::string aCancelInfo);
  TSmtpAccountCheck(const TSmtpAccountCheck&) = delete;
  TSmtpAccountCheck& operator=(const TSmtpAccountCheck&) = delete;

  // Raises nothing.
  void Run();
  // From any thread.
  void Cancel();
  bool IsCancelled() const { return FCancelled.load(std::memory_order_acquire); }

 private:
  void Report(TEmailTask aTask, TEmailTestState aState);
  void ReportConnected();
  void ReportCancelled();

  const TEmailTestObservable& FObservable;
  std::string FEmail;
  TMailCheckTransfer FTransfer;
  TMessageBuilder FBuildMessage;
  std::string FCancelInfo;
  std::atomic<bool> FCancelled{false};
  bool FConnectedReported = false;
  bool FCancelReported = false;
};

}  // namespace inquiry
