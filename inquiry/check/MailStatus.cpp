/*
 * Supplies the log names of tasks and states and passes a check's reports on to the bound
 * callbacks. The callbacks run directly inside the Do methods, so a slow one holds up the check.
 * None of these methods changes the stored test state or the cancel flag.
 */
#include "inquiry/check/MailStatus.h"

namespace inquiry {

const char* EmailTaskName(TEmailTask aTask) {
  switch (aTask) {
    case etConnectPop3: return "etConnectPop3";
    case etReceive: return "etReceive";
    case etConnectSmtp: return "etConnectSmtp";
    case etSendMail: return "etSendMail";
  }
  return "?";
}

const char* EmailTestStateName(TEmailTestState aState) {
  // With no default label, compilers can warn when a new enumerator has no case here. A value such
  // as 17 matches none and yields "?".
  switch (aState) {
    case es_None: return "es_None";
    case es_ConnectPop3: return "es_ConnectPop3";
    case es_ConnectSmtp: return "es_ConnectSmtp";
    case es_CheckUserError: return "es_CheckUserError";
    case es_CheckPwdError: return "es_CheckPwdError";
    case es_Inputed: return "es_Inputed";
    case es_InputCancel: return "es_InputCancel";
    case eS_ConnectedPop3: return "eS_ConnectedPop3";
    case es_ConnectErrorPop3: return "es_ConnectErrorPop3";
    case eS_ConnectedSmtp: return "eS_ConnectedSmtp";
    case es_ConnectErrorSmtp: return "es_ConnectErrorSmtp";
    case es_SendEmail: return "es_SendEmail";
    case es_SendSuccess: return "es_SendSuccess";
    case es_SendError: return "es_SendError";
    case es_receiveEmail: return "es_receiveEmail";
    case es_ReceiveSuccess: return "es_ReceiveSuccess";
    case es_ReceiveError: return "es_ReceiveError";
  }
  return "?";
}

void TEmailTestObservable::DoUpdateStatus(TEmailTask aProcessStatus, TEmailTestState aState) const {
  // Calling an empty std::function would throw std::bad_function_call, hence the test. No lock
  // guards it, so the callback must not be rebound during a check.
  if (FUpdateStatus) FUpdateStatus(aProcessStatus, aState);
}

void TEmailTestObservable::DoUpdateInfo(const std::string& aInfoMessage) const {
  if (FUpdateInfo) FUpdateInfo(aInfoMessage);
}

void TEmailTestObservable::DoOccurError(const std::string& aErrorMessage) const {
  if (FOccurError) FOccurError(aErrorMessage);
}

}  // namespace inquiry
