/*
 * Turns the stage in which a session failed, and the server's lines from that stage, into one pair
 * of task and state. Both functions switch on the stage first and search the lines only where a
 * known text can change the answer. Stages that break out of the switch end in the protocol's
 * connect error.
 */
#include "inquiry/check/MailCheckVerdict.h"

#include "inquiry/Texts.h"

namespace inquiry {

namespace {

// The match is a case-sensitive substring search. An empty list gives false, so the stage's
// default answer stands.
bool AnyLineHas(const std::vector<std::string>& aLines, const char* aText) {
  for (const std::string& line : aLines)
    if (line.find(aText) != std::string::npos) return true;
  return false;
}

}  // namespace

TEmailTestStatus Pop3FailureStatus(TMailCheckStage aStage, const std::vector<std::string>& aLines) {
  switch (aStage) {
    case TMailCheckStage::User:
      if (AnyLineHas(aLines, kTextPop3UnableToLogOn) ||
          AnyLineHas(aLines, kTextPop3InvalidPasswordOrUsername))
        return {etConnectPop3, es_CheckPwdError};
      return {etConnectPop3, es_CheckUserError};
    case TMailCheckStage::Password:
      if (AnyLineHas(aLines, kTextPop3AuthorizationFailed))
        return {etConnectPop3, es_CheckUserError};
      return {etConnectPop3, es_CheckPwdError};
    case TMailCheckStage::Receive: return {etReceive, es_ReceiveError};
    case TMailCheckStage::Connect:
    case TMailCheckStage::Tls:
    case TMailCheckStage::Send: break;
  }
  return {etConnectPop3, es_ConnectErrorPop3};
}

TEmailTestStatus SmtpFailureStatus(TMailCheckStage aStage, const std::vector<std::string>& aLines) {
  switch (aStage) {
    case TMailCheckStage::User:
    case TMailCheckStage::Password:
      // One AUTH exchange carries name and password, so only the server's text can point to the
      // name.
      if (AnyLineHas(aLines, kTextSmtpUnknownUser)) return {etConnectSmtp, es_CheckUserError};
      return {etConnectSmtp, es_CheckPwdError};
    case TMailCheckStage::Receive:
    case TMailCheckStage::Send:
      // Some refusals for lack of a login arrive only at MAIL or RCPT; they count as connect
      // errors, not send errors.
      if (AnyLineHas(aLines, kTextSmtpAuthenticationFailed))
        return {etConnectSmtp, es_ConnectErrorSmtp};
      return {etSendMail, es_SendError};
    case TMailCheckStage::Connect:
    case TMailCheckStage::Tls: break;
  }
  return {etConnectSmtp, es_ConnectErrorSmtp};
}

}  // namespace inquiry
