/*
 * Checks how a failed exchange with a mail or HTTP server is judged and put into words. Tables of
 * cases go through ReplyIsEmptyOrOk, which tells a bad last reply from a good or absent one, and
 * through ExceptionToErrorText, whose result likewise depends on the exception's class and on the
 * reply before it. The other tests read what ExceptionToErrorText logs on the way and which
 * exception RaiseForHttpResponse makes of a response.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/core/Exception.h"
#include "framework/server/HttpClient.h"
#include "inquiry/server/ServerDriverUtils.h"
#include "tests/support/CapturedLog.h"

using namespace inquiry;

namespace {

struct ReplyCase {
  const char* Name;
  // An empty optional reaches the function as a null pointer, which is a different input from a
  // default-built reply that has read nothing yet.
  std::optional<TClientReply> Reply;
  bool EmptyOrOk;
};

// For numbered replies the border lies between 399 and 400, and code 0 passes as no answer yet.
// POP3 is judged by its +OK or -ERR text, since it has no number to compare.
TEST(ServerDriverUtils, ReplyIsEmptyOrOkByKindAndCode) {
  const ReplyCase cases[] = {
      {"no reply object", std::nullopt, true},
      {"nothing read yet", TClientReply{}, true},
      {"numbered without a code", TClientReply::Numbered(0, ""), true},
      {"HTTP 200", TClientReply::Numbered(200, "OK"), true},
      {"HTTP 399", TClientReply::Numbered(399, ""), true},
      {"HTTP 400", TClientReply::Numbered(400, "Bad Request"), false},
      {"HTTP 500", TClientReply::Numbered(500, "Internal Server Error"), false},
      {"SMTP 250", TClientReply::Smtp(250, "2.0.0", "ok"), true},
      {"SMTP 550", TClientReply::Smtp(550, "5.1.1", "no such user"), false},
      {"POP3 +OK", TClientReply::Pop3("+OK", "", "ready"), true},
      {"POP3 -ERR", TClientReply::Pop3("-ERR", "AUTH", "bad password"), false},
      {"other protocol's code", TClientReply::Other("NO", "refused"), false},
  };
  for (const ReplyCase& c : cases)
    EXPECT_EQ(ReplyIsEmptyOrOk(c.Reply ? &*c.Reply : nullptr), c.EmptyOrOk) << c.Name;
}

struct TextCase {
  const char* Name;
  // Holding the exception by pointer lets one table mix unrelated classes without slicing them.
  std::exception_ptr Raised;
  std::optional<TClientReply> LastReply;
  std::string Text;
};

// make_exception_ptr stores the object under its static type, so E must be deduced from the
// concrete argument. With a base class as the parameter type, the SMTP and POP3 codes would be cut
// off.
template <class E>
std::exception_ptr Raise(E aException) {
  return std::make_exception_ptr(std::move(aException));
}

std::string TextOf(const TextCase& aCase) {
  try {
    // Rethrowing gives access to the stored object, and catching it by reference keeps its dynamic
    // type for ExceptionToErrorText to tell the classes apart.
    std::rethrow_exception(aCase.Raised);
  } catch (const std::exception& e) {
    return ExceptionToErrorText("错误: ", e, aCase.LastReply ? &*aCase.LastReply : nullptr);
  }
}

// A reply error speaks for itself: the POP3 row gives "-ERR AUTH bad login" and ignores the 500
// passed beside it. Other exceptions yield to a bad last reply, so "read failed" after a 503
// becomes "503 Service Unavailable". An empty exception message leaves the code alone, "500"
// without its reason. Text of several lines moves into a block indented by two spaces, with the
// code, if there is one, on a line of its own.
TEST(ServerDriverUtils, ExceptionToErrorTextChoosesCodeAndMessage) {
  const TextCase cases[] = {
      {"SMTP reply: its code and enhanced code before the message",
       Raise(ESmtpReplyError("mailbox unavailable", 550, "5.1.1")), std::nullopt,
       "550 5.1.1 mailbox unavailable"},
      {"SMTP reply without an enhanced code", Raise(ESmtpReplyError("try later", 451, "")),
       std::nullopt, "451 try later"},
      {"POP3 -ERR with an enhanced code", Raise(EPop3ReplyError("bad login", "-ERR", "AUTH")),
       TClientReply::Numbered(500, "ignored"), "-ERR AUTH bad login"},
      {"POP3 +OK keeps only its code", Raise(EPop3ReplyError("odd", "+OK", "X")), std::nullopt,
       "+OK odd"},
      {"HTTP protocol error: the status line, no code", Raise(EHttpProtocolError(404, "Not Found")),
       TClientReply::Numbered(404, "Not Found"), "HTTP/1.1 404 Not Found"},
      {"another reply error: its message", Raise(EClientReplyError("refused", TClientReply{})),
       TClientReply::Smtp(554, "", "x"), "refused"},
      {"any other exception after a good reply: its message",
       Raise(vostra::Exception("connection dropped")), TClientReply::Numbered(200, "OK"),
       "connection dropped"},
      {"any other exception without a reply: its message", Raise(vostra::Exception("dropped")),
       std::nullopt, "dropped"},
      {"any other exception after a bad HTTP reply: its code and reason",
       Raise(vostra::Exception("read failed")), TClientReply::Numbered(503, "Service Unavailable"),
       "503 Service Unavailable"},
      {"after a bad SMTP reply of several lines: an indented block under an empty line",
       Raise(vostra::Exception("closed")), TClientReply::Smtp(554, "5.7.1", "line one\r\nline two"),
       "\n  554 5.7.1\n  line one\n  line two"},
      {"after a bad POP3 reply", Raise(vostra::Exception("closed")),
       TClientReply::Pop3("-ERR", "IN-USE", "mailbox locked"), "-ERR IN-USE mailbox locked"},
      {"after another protocol's reply: its code text", Raise(vostra::Exception("closed")),
       TClientReply::Other("NO", "go away"), "NO go away"},
      {"a message of several lines without a code",
       Raise(EClientReplyError("first\nsecond\n", TClientReply{})), std::nullopt,
       "\n  first\n  second"},
      {"no exception message: the code alone", Raise(vostra::Exception("")),
       TClientReply::Numbered(500, "Internal Server Error"), "500"},
      {"no exception message and no code", Raise(vostra::Exception("")), std::nullopt, ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(TextOf(c), c.Text) << c.Name;
}

TEST(ServerDriverUtils, ExceptionToErrorTextLogsTheExceptionAndTheLastReply) {
  // The capture has to exist before the two calls, or their log lines would be missed.
  orvane::test::CapturedLog log;
  const TClientReply reply = TClientReply::Numbered(404, "Not Found");
  ExceptionToErrorText("错误: ", EHttpProtocolError(404, "Not Found"), &reply);
  ExceptionToErrorText("错误: ", vostra::Exception("dropped"), nullptr);
  const std::string text = log.Text();
  // The prefix belongs to the log line; the texts returned in the table above come without it. The
  // reply is logged by class and text, without its 404.
  EXPECT_NE(text.find("错误: 发生错误：Exception(EHttpProtocolError : HTTP/1.1 404 Not Found); "
                      "LastCmdResult(TNumberedReply: Not Found)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("错误: 发生错误：Exception(Exception : dropped); LastCmdResult(nil: )"),
            std::string::npos)
      << text;
}

TEST(ServerDriverUtils, RaiseForHttpResponseTellsNoReplyFromABadStatus) {
  vostra::THttpResponse ok;
  ok.Outcome = vostra::THttpOutcome::Completed;
  ok.Status = 200;
  EXPECT_NO_THROW(RaiseForHttpResponse(ok));

  // Copying the good response keeps the outcome Completed, so the status alone causes the
  // exception.
  vostra::THttpResponse missing = ok;
  missing.Status = 404;
  missing.StatusText = "Not Found";
  try {
    RaiseForHttpResponse(missing);
    // Reached only when nothing was thrown. The expectations sit in the catch block, so without
    // this line a missing exception would pass unnoticed.
    ADD_FAILURE() << "nothing raised for 404";
  } catch (const EHttpProtocolError& e) {
    EXPECT_EQ(e.Message(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(e.ClassName(), "EHttpProtocolError");
    EXPECT_EQ(e.Reply().NumericCode, 404);
  }

  // No status is set here: the outcome decides, and the message is the transport's own text
  // instead of a status line.
  vostra::THttpResponse timedOut;
  timedOut.Outcome = vostra::THttpOutcome::ReadTimeOut;
  timedOut.ErrorMessage = "no data for 120 s";
  try {
    RaiseForHttpResponse(timedOut);
    ADD_FAILURE() << "nothing raised for a time-out";
  } catch (const ENetworkError& e) {
    EXPECT_EQ(e.Message(), "no data for 120 s");
    EXPECT_EQ(e.ClassName(), "EHttpReadTimeOut");
  }
}

}  // namespace
