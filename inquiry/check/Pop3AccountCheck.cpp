/*
 * Runs one POP3 login and status request through the transfer and turns its stages and its end
 * into status reports. Run works on the calling thread; Cancel may come from another one and
 * shares with it just the atomic flag and the transfer. Once the flag is set, Report drops
 * whatever comes later.
 */
#include "inquiry/check/Pop3AccountCheck.h"

#include <exception>

#include "framework/log/Log.h"
#include "inquiry/check/MailCheckVerdict.h"

namespace inquiry {

TPop3AccountCheck::TPop3AccountCheck(const TMailCheckAccount& aAccount,
                                     const TEmailTestObservable& aObservable,
                                     TMailCheckSettings aSettings)
    : FObservable(aObservable),
      FTransfer(TMailProtocol::Pop3, aAccount.Pop3Login(), std::move(aSettings)) {
  FTransfer.SetStageProc([this](TMailCheckStage aStage) {
    if (aStage == TMailCheckStage::Receive) ReportConnected();
  });
}

void TPop3AccountCheck::Cancel() {
  // Set before the transfer is stopped, so that when Stat returns because of the cancel, Run
  // already sees the flag and reports no failure.
  FCancelled.store(true, std::memory_order_release);
  FTransfer.Cancel();
}

void TPop3AccountCheck::Report(TEmailTask aTask, TEmailTestState aState) {
  if (!IsCancelled()) FObservable.DoUpdateStatus(aTask, aState);
}

// The login is done once the mailbox status is asked for.
void TPop3AccountCheck::ReportConnected() {
  if (FConnectedReported) return;
  FConnectedReported = true;
  Report(etConnectPop3, eS_ConnectedPop3);
  Report(etReceive, es_receiveEmail);
}

bool TPop3AccountCheck::Run() {
  try {
    if (IsCancelled()) return false;
    Report(etConnectPop3, es_ConnectPop3);
    const TMailTransferResult result = FTransfer.Stat();
    if (IsCancelled() || result.End == TMailTransferEnd::Cancelled) return false;
    if (result.End == TMailTransferEnd::Completed) {
      // Does nothing when the Receive stage has reported the connection already; otherwise it
      // makes up the two statuses that come before success.
      ReportConnected();
      Report(etReceive, es_ReceiveSuccess);
      return !IsCancelled();
    }
    const TEmailTestStatus status = Pop3FailureStatus(result.Stage, result.StageLines);
    Report(status.Task, status.State);
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "POP3 check ended by an error", e.what());
  } catch (...) {
    vostra::TLog::O(vostra::lolError, "POP3 check ended by an unknown error");
  }
  return false;
}

}  // namespace inquiry
