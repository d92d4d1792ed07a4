/*
 * Builds the test mail, sends it from the account's address to itself and turns the transfer's
 * stages and end into statuses. Run works on the calling thread; Cancel may come from another one
 * and shares with it just the atomic flag and the transfer. Once the flag is set, Report drops
 * statuses and Run leaves through ReportCancelled, which gives the info text instead.
 */
#include "inquiry/check/SmtpAccountCheck.h"

#include <exception>

#include "framework/log/Log.h"
#include "inquiry/check/MailCheckVerdict.h"

namespace inquiry {

TSmtpAccountCheck::TSmtpAccountCheck(const TMailCheckAccount& aAccount,
                                     const TEmailTestObservable& aObservable,
                                     TMailCheckSettings aSettings, TMessageBuilder aBuildMessage,
                                     std::string aCancelInfo)
    : FObservable(aObservable),
      FEmail(aAccount.Email),
      FTransfer(TMailProtocol::Smtp, aAccount.SmtpLogin(), std::move(aSettings)),
      FBuildMessage(std::move(aBuildMessage)),
      FCancelInfo(std::move(aCancelInfo)) {
  // Two stages count, because a session without a login step goes to Send with no Password stage
  // before it.
  FTransfer.SetStageProc([this](TMailCheckStage aStage) {
    if (aStage == TMailCheckStage::Password || aStage == TMailCheckStage::Send) ReportConnected();
  });
}

void TSmtpAccountCheck::Cancel() {
  FCancelled.store(true, std::memory_order_release);
  FTransfer.Cancel();
}

void TSmtpAccountCheck::Report(TEmailTask aTask, TEmailTestState aState) {
  if (!IsCancelled()) FObservable.DoUpdateStatus(aTask, aState);
}

// Connected means the server took the session as far as the login.
void TSmtpAccountCheck::ReportConnected() {
  if (FConnectedReported) return;
  FConnectedReported = true;
  Report(etConnectSmtp, eS_ConnectedSmtp);
}

void TSmtpAccountCheck::ReportCancelled() {
  if (FCancelReported) return;
  FCancelReported = true;
  // Goes straight to the holder, because Report is silent once the cancel flag is set.
  FObservable.DoUpdateInfo(FCancelInfo);
}

void TSmtpAccountCheck::Run() {
  try {
    if (IsCancelled()) return ReportCancelled();
    std::string message;
    // The mail is built before the transfer starts, so a failing builder ends as a connect error
    // with no session opened. An unset builder gives an empty message.
    try {
      message = FBuildMessage ? FBuildMessage() : std::string();
    } catch (const std::exception& e) {
      vostra::TLog::O(vostra::lolError, "SMTP check: the test mail cannot be built", e.what());
      return Report(etConnectSmtp, es_ConnectErrorSmtp);
    }
    // Asked again, so that a cancel during the building starts no transfer.
    if (IsCancelled()) return ReportCancelled();
    Report(etConnectSmtp, es_ConnectSmtp);
    const TMailTransferResult result = FTransfer.Send(FEmail, FEmail, message);
    if (IsCancelled() || result.End == TMailTransferEnd::Cancelled) return ReportCancelled();
    if (result.End == TMailTransferEnd::Completed) {
      ReportConnected();
      return Report(etSendMail, es_SendSuccess);
    }
    const TEmailTestStatus status = SmtpFailureStatus(result.Stage, result.StageLines);
    Report(status.Task, status.State);
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "SMTP check ended by an error", e.what());
  } catch (...) {
    vostra::TLog::O(vostra::lolError, "SMTP check ended by an unknown error");
  }
}

}  // namespace inquiry
