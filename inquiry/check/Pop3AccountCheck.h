#pragma once

#include <atomic>

#include "inquiry/check/MailCheckAccount.h"
#include "inquiry/check/MailCheckTransfer.h"
#include "inquiry/check/MailStatus.h"

namespace inquiry {

// The POP3 part of the account check: logs in, asks for the mailbox status
// and reports each step to the status holder. For a good account the
// statuses are (etConnectPop3, es_ConnectPop3), (etConnectPop3,
// eS_ConnectedPop3) and (etReceive, es_receiveEmail) when STAT goes out, and
// (etReceive, es_ReceiveSuccess); a failure ends with the one status of
// Pop3FailureStatus. After a cancel nothing more is reported.
class TPop3AccountCheck {
 public:
  TPop3AccountCheck(const TMailCheckAccount& aAccount, const TEmailTestObservable& aObservable,
                    TMailCheckSettings aSettings);
  TPop3AccountCheck(const TPop3AccountCheck&) = delete;
  TPop3AccountCheck& operator=(const TPop3AccountCheck&) = delete;

  // True when the POP3 part passed and the SMTP part is to follow. Raises nothing.
  bool Run();
  // From any thread.
  void Cancel();
  bool IsCancelled() const { return FCancelled.load(std::memory_order_acquire); }

 private:
  void Report(TEmailTask aTask, TEmailTestState aState);
  void ReportConnected();

  const TEmailTestObservable& FObservable;
  TMailCheckTransfer FTransfer;
  std::atomic<bool> FCancelled{false};
  bool FConnectedReported = false;
};

}  // namespace inquiry
