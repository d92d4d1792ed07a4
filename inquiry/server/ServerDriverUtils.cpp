/*
 * Turns what SMTP, POP3 and HTTP clients read or raised into one error text for the user. The
 * factories put a reply of any protocol into a TClientReply, which the reply exceptions carry
 * along. RaiseForHttpResponse makes such exceptions from HTTP responses. ExceptionToErrorText then
 * decides whether the exception or the client's last reply explains the failure better, and sets
 * the code before the text.
 */
#include "inquiry/server/ServerDriverUtils.h"

#include <string_view>
#include <utility>
#include <vector>

#include "framework/log/Log.h"
#include "framework/server/HttpClient.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"

namespace inquiry {

namespace {

// The lines of a message: CR LF, LF and CR end a line; a break at the very
// end does not start another one.
std::vector<std::string> SplitLines(std::string_view aText) {
  // Empty lines in the middle are kept, a final break adds none: "a\r\n\r\nb\n" gives "a", "" and
  // "b". An empty text gives no lines at all.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] != '\r' && aText[i] != '\n') continue;
    lines.emplace_back(aText.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add an
    // empty line.
    if (aText[i] == '\r' && i + 1 < aText.size() && aText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < aText.size()) lines.emplace_back(aText.substr(start));
  return lines;
}

std::string JoinWithBlank(std::string aLeft, const std::string& aRight) {
  // An empty side is left out together with the blank, so no text starts or ends with a stray one.
  if (aRight.empty()) return aLeft;
  if (aLeft.empty()) return aRight;
  return aLeft + " " + aRight;
}

const char* NetworkErrorClass(vostra::THttpOutcome aOutcome) {
  switch (aOutcome) {
    case vostra::THttpOutcome::ConnectTimeOut: return "EHttpConnectTimeOut";
    case vostra::THttpOutcome::ReadTimeOut: return "EHttpReadTimeOut";
    case vostra::THttpOutcome::Cancelled: return "EHttpCancelled";
    case vostra::THttpOutcome::Completed:
    case vostra::THttpOutcome::Failed: break;
  }
  // Covers plain failures, and also a response marked Completed that its caller still treats as
  // not completed.
  return "EHttpConnectionError";
}

}  // namespace

TClientReply TClientReply::Smtp(int aNumericCode, std::string aEnhancedCode, std::string aText) {
  // The values are matched to the fields by position, here and in the other factories, so
  // reordering the fields of TClientReply means changing these lists too.
  return {TKind::Smtp, aNumericCode, std::to_string(aNumericCode), std::move(aEnhancedCode),
          std::move(aText)};
}

TClientReply TClientReply::Pop3(std::string aCode, std::string aEnhancedCode, std::string aText) {
  // The number stays 0, since a POP3 status is a word; HoldsReply and ReplyIsEmptyOrOk therefore
  // look at Code for this kind.
  return {TKind::Pop3, 0, std::move(aCode), std::move(aEnhancedCode), std::move(aText)};
}

TClientReply TClientReply::Numbered(int aNumericCode, std::string aText) {
  return {TKind::Numbered, aNumericCode, std::to_string(aNumericCode), {}, std::move(aText)};
}

TClientReply TClientReply::Other(std::string aCode, std::string aText) {
  return {TKind::Other, 0, std::move(aCode), {}, std::move(aText)};
}

TClientReply TClientReply::OfHttp(const vostra::THttpResponse& aResponse) {
  // A status of 0 or less means that no status line was read, which gives the default reply of
  // kind None.
  if (aResponse.Status <= 0) return {};
  return Numbered(static_cast<int>(aResponse.Status), aResponse.StatusText);
}

// Which field decides depends on the kind: an SMTP or numbered reply with code 0 counts as not
// read, as does a POP3 or other reply with an empty code.
bool TClientReply::HoldsReply() const {
  switch (Kind) {
    case TKind::None: return false;
    case TKind::Smtp:
    case TKind::Numbered: return NumericCode != 0;
    case TKind::Pop3:
    case TKind::Other: return !Code.empty();
  }
  return false;
}

const char* TClientReply::ClassName() const {
  switch (Kind) {
    case TKind::None: return "nil";
    case TKind::Smtp: return "TSmtpReply";
    case TKind::Pop3: return "TPop3Reply";
    case TKind::Numbered: return "TNumberedReply";
    case TKind::Other: return "TReply";
  }
  return "nil";
}

std::string TClientReply::CodeText() const {
  switch (Kind) {
    case TKind::None: return {};
    case TKind::Smtp:
      // 550 with "5.1.1" gives "550 5.1.1", 550 alone gives "550", and without a positive number
      // the enhanced code stands alone.
      return JoinWithBlank(NumericCode > 0 ? std::to_string(NumericCode) : std::string(),
                           EnhancedCode);
    case TKind::Pop3: return Code == "-ERR" ? JoinWithBlank(Code, EnhancedCode) : Code;
    case TKind::Numbered: return std::to_string(NumericCode);
    case TKind::Other: return Code;
  }
  return {};
}

EClientReplyError::EClientReplyError(std::string aMessage, TClientReply aReply,
                                     std::string aClassName)
    : vostra::Exception(std::move(aMessage), std::move(aClassName)), FReply(std::move(aReply)) {}

// The message serves twice, as the exception's message and as the reply's text. It is copied both
// times, because the order in which arguments are evaluated is not fixed and a move could empty it
// for the other use.
ESmtpReplyError::ESmtpReplyError(std::string aMessage, int aNumericCode, std::string aEnhancedCode)
    : EClientReplyError(aMessage,
                        TClientReply::Smtp(aNumericCode, std::move(aEnhancedCode), aMessage),
                        "ESmtpReplyError") {}

EPop3ReplyError::EPop3ReplyError(std::string aMessage, std::string aErrorCode,
                                 std::string aEnhancedCode)
    : EClientReplyError(
          aMessage, TClientReply::Pop3(std::move(aErrorCode), std::move(aEnhancedCode), aMessage),
          "EPop3ReplyError") {}

// The exception's message is the whole status line, while the reply inside it keeps just the
// reason as its text.
EHttpProtocolError::EHttpProtocolError(int aStatus, std::string aReason)
    : EClientReplyError(vostra::SafeSprintf(kTextHttpStatusLine, aStatus, aReason),
                        TClientReply::Numbered(aStatus, aReason), "EHttpProtocolError") {}

void RaiseForHttpResponse(const vostra::THttpResponse& aResponse) {
  // Tested before the status, which says nothing reliable when the exchange did not complete.
  if (!aResponse.IsCompleted()) {
    std::string reason = aResponse.ErrorMessage.empty() ? vostra::HttpOutcomeName(aResponse.Outcome)
                                                        : aResponse.ErrorMessage;
    throw ENetworkError(std::move(reason), NetworkErrorClass(aResponse.Outcome));
  }
  // Redirects and other statuses below 400 return normally: 399 passes, 400 raises.
  if (aResponse.Status >= 400)
    throw EHttpProtocolError(static_cast<int>(aResponse.Status), aResponse.StatusText);
}

bool ReplyIsEmptyOrOk(const TClientReply* aReply) {
  // Also guards the switch: past this line the pointer is set and the reply has a code.
  if (aReply == nullptr || !aReply->HoldsReply()) return true;
  switch (aReply->Kind) {
    case TClientReply::TKind::Pop3: return aReply->Code == "+OK";
    case TClientReply::TKind::Smtp:
    // SMTP and HTTP share the limit: 250 and 354 are fine, 404 and 550 are not. A reply of kind
    // Other has no such rule and counts as an error once it has a code.
    case TClientReply::TKind::Numbered: return aReply->NumericCode < 400;
    case TClientReply::TKind::None:
    case TClientReply::TKind::Other: break;
  }
  return false;
}

std::string ExceptionToErrorText(const std::string& aCaption, const std::exception& aException,
                                 const TClientReply* aLastReply) {
  const std::string message = aException.what();
  vostra::TLog::OFmt(vostra::lolWorn, kLogExceptionToErrorText, aCaption,
                     vostra::ExceptionClassName(aException), message,
                     aLastReply ? aLastReply->ClassName() : "nil",
                     aLastReply ? aLastReply->Text : std::string());

  std::string code;
  std::string chosen;
  // The two derived classes are tested before their base EClientReplyError. The other way round,
  // SMTP and POP3 errors would match the base and lose their code.
  if (const auto* smtp = dynamic_cast<const ESmtpReplyError*>(&aException)) {
    code = smtp->Reply().CodeText();
    chosen = message;
  } else if (const auto* pop3 = dynamic_cast<const EPop3ReplyError*>(&aException)) {
    code = pop3->Reply().CodeText();
    chosen = message;
  } else if (dynamic_cast<const EClientReplyError*>(&aException) != nullptr ||
             ReplyIsEmptyOrOk(aLastReply)) {
    // No code is added here. An HTTP error already has its status in the message, and an absent or
    // good last reply does not explain the failure.
    chosen = message;
  } else {
    // The pointer cannot be nil here, since ReplyIsEmptyOrOk answers true for nil. If a connection
    // drops after the reply 550 "5.1.1" with text "Unknown user", the user reads "550 5.1.1
    // Unknown user" and the exception's own message is left to the log.
    code = aLastReply->CodeText();
    chosen = aLastReply->Text;
  }

  // This looks at the exception's message, not at the chosen text: an exception without a message
  // yields the bare code even if the last reply had text.
  if (message.empty()) return code;
  const std::vector<std::string> lines = SplitLines(chosen);
  if (lines.empty()) return code;
  if (lines.size() == 1) return code.empty() ? lines.front() : code + " " + lines.front();
  std::string text;
  // The text opens with a line feed so that the block starts under the caller's caption: code
  // "550" with lines "a" and "b" gives "\n  550\n  a\n  b".
  if (!code.empty()) text += "\n  " + code;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

}  // namespace inquiry
