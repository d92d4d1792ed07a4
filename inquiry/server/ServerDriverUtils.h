#pragma once

#include <exception>
#include <string>

#include "framework/core/Exception.h"

namespace vostra {
struct THttpResponse;
}

namespace inquiry {

// The last reply a network client read, as far as the user's error text
// needs it: an SMTP or POP3 reply of the account check, an HTTP status of
// the jobs, or the code text of another protocol.
struct TClientReply {
  enum class TKind {
    None,      // nothing was read yet
    Smtp,      // numeric code and enhanced status code ("550 5.1.1")
    Pop3,      // "+OK" or "-ERR", and an enhanced code after "-ERR [...]"
    Numbered,  // a numeric code below which 400 is fine: HTTP statuses
    Other,     // a code text only
  };

  TKind Kind = TKind::None;
  int NumericCode = 0;
  // The POP3 status or another protocol's code text.
  std::string Code;
  std::string EnhancedCode;
  // The reply's text; several lines are joined by line feeds.
  std::string Text;

  static TClientReply Smtp(int aNumericCode, std::string aEnhancedCode, std::string aText);
  static TClientReply Pop3(std::string aCode, std::string aEnhancedCode, std::string aText);
  static TClientReply Numbered(int aNumericCode, std::string aText);
  static TClientReply Other(std::string aCode, std::string aText);
  // The status and reason of an HTTP reply; None when no reply came.
  static TClientReply OfHttp(const vostra::THttpResponse& aResponse);

  // A code was read (a reply object that holds no reply counts as none).
  bool HoldsReply() const;
  // The name the warning line shows for the reply's kind.
  const char* ClassName() const;
  // The code as the user's text shows it: SMTP "550 5.1.1", POP3 "-ERR
  // AUTH" (the enhanced code only after "-ERR"), HTTP "404", else Code.
  std::string CodeText() const;
};

// Raised by a network client for a reply that ends the exchange; it carries
// that reply. The class of "any other reply" failures.
class EClientReplyError : public vostra::Exception {
 public:
  EClientReplyError(std::string aMessage, TClientReply aReply,
                    std::string aClassName = "EClientReplyError");
  const TClientReply& Reply() const { return FReply; }

 private:
  TClientReply FReply;
};

class ESmtpReplyError : public EClientReplyError {
 public:
  ESmtpReplyError(std::string aMessage, int aNumericCode, std::string aEnhancedCode);
};

class EPop3ReplyError : public EClientReplyError {
 public:
  EPop3ReplyError(std::string aMessage, std::string aErrorCode, std::string aEnhancedCode);
};

// An HTTP reply with a status of 400 and above; the message is the status
// line ("HTTP/1.1 404 Not Found").
class EHttpProtocolError : public EClientReplyError {
 public:
  EHttpProtocolError(int aStatus, std::string aReason);
};

// No reply came: refused, timed out, dropped, stopped. The class name tells
// which ("EHttpReadTimeOut", "EHttpCancelled", ...).
class ENetworkError : public vostra::Exception {
 public:
  using vostra::Exception::Exception;
};

// Raises what a failed HTTP request stands for: ENetworkError when no reply
// came (with the client's reason), EHttpProtocolError for a status of 400
// and above. A reply cut off by the client's body limit counts as no reply.
void RaiseForHttpResponse(const vostra::THttpResponse& aResponse);

// True when there is no reply or it holds none, for a POP3 "+OK", and for
// a numbered (SMTP, HTTP) reply whose code is below 400.
bool ReplyIsEmptyOrOk(const TClientReply* aReply);

// The user's text of an exception that a network client raised, together
// with that client's last reply (nil when it has none): a code text and a
// message chosen by the exception's class and the reply, the message's
// lines after the code (several lines indented, under an empty line). Logs
// a warning with aCaption, the exception and the reply.
std::string ExceptionToErrorText(const std::string& aCaption, const std::exception& aException,
                                 const TClientReply* aLastReply);

}  // namespace inquiry
