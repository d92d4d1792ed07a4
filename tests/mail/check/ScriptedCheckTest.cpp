// The account check against scripted servers: the refusal texts no real
// server sends, a server without STLS, bad input, and cancels of a silent
// server.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "inquiry/Texts.h"
#include "inquiry/check/MailCheckTransfer.h"
#include "tests/framework/log/LogFixture.h"
#include "tests/mail/check/CheckHarness.h"
#include "tests/support/FakeLineServer.h"
#include "tests/support/mail/MailRoot.h"

namespace {

using namespace inquiry;
using namespace std::chrono_literals;
using orvane::test::FakeLineServer;
using orvane::test::kCancelInfo;
using orvane::test::kCheckPassword;
using orvane::test::kCheckUser;
using orvane::test::kGoodPop3;
using orvane::test::LineStep;
using orvane::test::Pop3Good;
using orvane::test::Pop3LoggedIn;
using orvane::test::Pop3Opening;
using orvane::test::ScriptedAccount;
using orvane::test::SmtpLoggedIn;
using orvane::test::Statuses;
using orvane::test::StatusRecorder;
using orvane::test::With;
using Then = LineStep::Then;

// Ten seconds is far above what a scripted reply needs, so a case that passes does so on the
// server's words and not on a timeout. The cancel cases rely on the same distance: they demand an
// end within one second.
TMailCheckSettings Settings() { return {.ConnectTimeOut = 10s, .IdleTimeOut = 10s}; }

// Searching backwards from position 0 can match only at the start of the line, so "USER" is found
// in "USER bob" but not in "X USER bob". The comparison is case-sensitive.
bool SentLineStartingWith(const FakeLineServer& aServer, const std::string& aPrefix) {
  for (const std::string& line : aServer.Received())
    if (line.rfind(aPrefix, 0) == 0) return true;
  return false;
}

// The base fixture is set up first, then the log is started, then the mail root is built; teardown
// runs the other way round. The scripts run against local ports, so each case decides what the
// check gets to hear.
class ScriptedCheckTest : public orvane::test::LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    // The credential case searches this log for the masked "C: PASS" line, so logging has to run
    // at this level before a check starts.
    vostra::TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Debug"});
    FRoot.emplace();
  }
  void TearDown() override {
    // Resetting by hand makes the mail root go before the log fixture is torn down; left to the
    // member's destructor, it would go afterwards.
    FRoot.reset();
    LogFixture::TearDown();
  }
  // The mail engine, for the cases that run the whole check over an account.
  std::optional<orvane::test::MailRoot> FRoot;
  // A port where nothing listens: an SMTP part that runs by mistake fails there.
  static constexpr int kNobody = 1;
  // GoogleTest builds a new fixture for each test, so this list starts empty. The cases that loop
  // over rows use a local recorder instead, since statuses would add up from row to row.
  StatusRecorder FRecorder;
};

// The refusal text can outweigh the command it answers. "-ERR wrong" to PASS is a password error,
// but "authorization failed" to PASS is a user error; "-ERR who?" to USER is a user error, but
// "Unable to log on" to USER is a password error.
TEST_F(ScriptedCheckTest, Pop3RefusalTextsDecideWithinTheLoginStage) {
  struct Row {
    const char* Name;
    std::vector<LineStep> Script;
    TEmailTestState Expected;
  };
  const Row rows[] = {
      {"PASS refused as an authorization failure",
       With(Pop3Opening(),
            {LineStep::On("USER", {"+OK"}), LineStep::On("PASS", {"-ERR authorization failed"})}),
       es_CheckUserError},
      {"USER refused as unable to log on",
       With(Pop3Opening(), {LineStep::On("USER", {"-ERR Unable to log on"})}), es_CheckPwdError},
      {"USER refused", With(Pop3Opening(), {LineStep::On("USER", {"-ERR who?"})}),
       es_CheckUserError},
      {"PASS refused",
       With(Pop3Opening(), {LineStep::On("USER", {"+OK"}), LineStep::On("PASS", {"-ERR wrong"})}),
       es_CheckPwdError},
  };
  for (const Row& r : rows) {
    FakeLineServer server(r.Script);
    StatusRecorder recorder;
    // This runs the check over both protocols. If the SMTP part started after the POP3 refusal,
    // its statuses would be added to the list and break the comparison below.
    orvane::test::RunCheck(ScriptedAccount(server.Port(), kNobody), recorder);
    // One failure status and no SMTP status.
    EXPECT_EQ(recorder.Reported(),
              (Statuses{{etConnectPop3, es_ConnectPop3}, {etConnectPop3, r.Expected}}))
        << r.Name;
    EXPECT_TRUE(server.Mismatches().empty()) << r.Name;
  }
}

// By the time STAT is refused the login has succeeded, so the connected status is already out and
// the failure belongs to the receive step. The list ends there: the SMTP part does not start.
TEST_F(ScriptedCheckTest, RefusedStatIsAReceiveError) {
  FakeLineServer server(With(Pop3LoggedIn(), {LineStep::On("STAT", {"-ERR mailbox busy"})}));
  orvane::test::RunCheck(ScriptedAccount(server.Port(), kNobody), FRecorder);
  EXPECT_EQ(FRecorder.Reported(), (Statuses{{etConnectPop3, es_ConnectPop3},
                                            {etConnectPop3, eS_ConnectedPop3},
                                            {etReceive, es_receiveEmail},
                                            {etReceive, es_ReceiveError}}));
}

// The POP3 check is run directly here, which gives access to its return value as well as to the
// statuses.
TEST_F(ScriptedCheckTest, GoodPop3OverUserAndPassLogsNoCredential) {
  FakeLineServer server(Pop3Good());
  TPop3AccountCheck check(ScriptedAccount(server.Port(), kNobody), FRecorder.Observable(),
                          Settings());
  EXPECT_TRUE(check.Run());
  EXPECT_EQ(FRecorder.Reported(), kGoodPop3);
  // The exact list proves that user name and password really went over the wire in this run, each
  // once and in order. Without that, their absence from the log would mean little.
  EXPECT_EQ(server.Received(),
            (std::vector<std::string>{"CAPA", std::string("USER ") + kCheckUser,
                                      std::string("PASS ") + kCheckPassword, "STAT", "QUIT"}));
  const std::string log = LogText();
  // The masked line has to be present, because the two searches after it would also pass on an
  // empty log.
  EXPECT_NE(log.find("C: PASS ******"), std::string::npos) << log;
  EXPECT_EQ(log.find(kCheckPassword), std::string::npos) << log;
  EXPECT_EQ(log.find(kCheckUser), std::string::npos) << log;
}

// Unlike POP3, where a refused login leaves no connected status, SMTP reports eS_ConnectedSmtp
// before the login is decided. The text after the 535 code then selects the user error.
TEST_F(ScriptedCheckTest, SmtpLoginRefusedAsUnknownUserGivesOneFailure) {
  // PLAIN is the one mechanism offered. The empty 334 challenge makes the client send its
  // credentials on a line of their own, and AnyLine accepts that line whatever it encodes to.
  FakeLineServer server({LineStep::Greeting({"220 mail.example.test"}),
                         LineStep::On("EHLO", {"250-mail.example.test", "250 AUTH PLAIN"}),
                         LineStep::On("AUTH PLAIN", {"334 "}),
                         LineStep::AnyLine({std::string("535 ") + kTextSmtpUnknownUser})});
  TSmtpAccountCheck check(
      ScriptedAccount(kNobody, server.Port()), FRecorder.Observable(), Settings(),
      [] { return CheckMailText(kCheckUser); }, kCancelInfo);
  check.Run();
  EXPECT_EQ(FRecorder.Reported(), (Statuses{{etConnectSmtp, es_ConnectSmtp},
                                            {etConnectSmtp, eS_ConnectedSmtp},
                                            {etConnectSmtp, es_CheckUserError}}));
  EXPECT_TRUE(server.Mismatches().empty());
}

// The refused command is MAIL FROM, after the login has passed, yet the text "Authentication
// failed" turns it into a connection error under etConnectSmtp. No etSendMail status appears.
TEST_F(ScriptedCheckTest, AuthenticationFailedAfterAGoodLoginIsAConnectError) {
  FakeLineServer server(
      With(SmtpLoggedIn(), {LineStep::On("MAIL FROM", {"550 Authentication failed"})}));
  TSmtpAccountCheck check(
      ScriptedAccount(kNobody, server.Port()), FRecorder.Observable(), Settings(),
      [] { return CheckMailText(kCheckUser); }, kCancelInfo);
  check.Run();
  EXPECT_EQ(FRecorder.Reported(), (Statuses{{etConnectSmtp, es_ConnectSmtp},
                                            {etConnectSmtp, eS_ConnectedSmtp},
                                            {etConnectSmtp, es_ConnectErrorSmtp}}));
  EXPECT_TRUE(server.Mismatches().empty());
}

// The same server is used twice: first by a bare transfer, whose result names the stage that
// failed, then by the whole check, whose statuses show only a connection error.
TEST_F(ScriptedCheckTest, SslWithoutStlsOfferedFailsInTheTlsStageWithoutLogin) {
  FakeLineServer server(Pop3Opening());
  TMailCheckAccount account = ScriptedAccount(server.Port(), kNobody);
  account.Pop3UseSsl = true;  // not port 995: STLS is required
  TMailCheckTransfer transfer(TMailProtocol::Pop3, account.Pop3Login(), Settings());
  const TMailTransferResult result = transfer.Stat();
  // The stage is what tells this failure from a refused login: the transfer must stop while it is
  // still trying to secure the connection.
  EXPECT_EQ(result.End, TMailTransferEnd::Failed);
  EXPECT_EQ(result.Stage, TMailCheckStage::Tls) << result.Error;

  orvane::test::RunCheck(account, FRecorder);
  EXPECT_EQ(FRecorder.Reported(),
            (Statuses{{etConnectPop3, es_ConnectPop3}, {etConnectPop3, es_ConnectErrorPop3}}));
  // Once SSL is asked for, no form of login may go out over the unsecured connection, so the
  // prefixes cover USER and PASS as well as AUTH and APOP.
  for (const char* login : {"USER", "PASS", "AUTH", "APOP"})
    EXPECT_FALSE(SentLineStartingWith(server, login)) << login;
}

// Each row spoils one thing in an otherwise good account and runs both protocols on it, because
// the same fault can end in different statuses on the two sides.
TEST_F(ScriptedCheckTest, BadInputFailsInItsStageWithoutTouchingTheServer) {
  // This server stands on the SMTP port of each row. It may be connected to, but the last line of
  // the test demands that no command line ever reached it.
  FakeLineServer server({LineStep::Greeting({"+OK ready"})});
  struct Row {
    const char* Name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*Spoil)(TMailCheckAccount&);
    Statuses Pop3;
    Statuses Smtp;
  };
  const Statuses pop3ConnectError{{etConnectPop3, es_ConnectPop3},
                                  {etConnectPop3, es_ConnectErrorPop3}};
  const Statuses smtpConnectError{{etConnectSmtp, es_ConnectSmtp},
                                  {etConnectSmtp, es_ConnectErrorSmtp}};
  // 65536 is one above the highest TCP port, and a host of two blanks counts as empty. A line
  // break inside a value would start a second command, such as "DELE 1" after the password. The
  // user and password rows spoil the POP3 fields, yet SMTP fails too, with the password error for
  // both. The address matters to SMTP alone, so POP3 passes in that row, while SMTP reports a send
  // error with no connected status before it.
  const Row rows[] = {
      {"empty host", [](TMailCheckAccount& a) { a.Pop3Host = a.SmtpHost = "  "; }, pop3ConnectError,
       smtpConnectError},
      {"port 0", [](TMailCheckAccount& a) { a.Pop3Port = a.SmtpPort = 0; }, pop3ConnectError,
       smtpConnectError},
      {"port 65536", [](TMailCheckAccount& a) { a.Pop3Port = a.SmtpPort = 65536; },
       pop3ConnectError, smtpConnectError},
      {"host with a path", [](TMailCheckAccount& a) { a.Pop3Host = a.SmtpHost = "a/b@c"; },
       pop3ConnectError, smtpConnectError},
      {"password with a line break",
       [](TMailCheckAccount& a) { a.Pop3Password = "x\r\nDELE 1"; },
       {{etConnectPop3, es_ConnectPop3}, {etConnectPop3, es_CheckPwdError}},
       {{etConnectSmtp, es_ConnectSmtp}, {etConnectSmtp, es_CheckPwdError}}},
      {"user with a line break",
       [](TMailCheckAccount& a) { a.Pop3User = "u\nQUIT"; },
       {{etConnectPop3, es_ConnectPop3}, {etConnectPop3, es_CheckUserError}},
       {{etConnectSmtp, es_ConnectSmtp}, {etConnectSmtp, es_CheckPwdError}}},
      {"address with a line break",
       [](TMailCheckAccount& a) { a.Email = "u@example.test\r\nRCPT TO:<x@y>"; },
       kGoodPop3,
       {{etConnectSmtp, es_ConnectSmtp}, {etSendMail, es_SendError}}},
  };
  for (const Row& r : rows) {
    // Where the POP3 side is good, it runs against a server that passes it.
    FakeLineServer pop3(With(Pop3LoggedIn(), {LineStep::On("STAT", {"+OK 0 0"})}));
    TMailCheckAccount account = ScriptedAccount(pop3.Port(), server.Port());
    // Spoiling comes after the ports are filled in, so that the port rows can overwrite them.
    r.Spoil(account);
    // Separate recorders let the two sides be compared on their own; in a shared one their
    // statuses would run together.
    StatusRecorder pop3Recorder, smtpRecorder;
    TPop3AccountCheck(account, pop3Recorder.Observable(), Settings()).Run();
    TSmtpAccountCheck(
        account, smtpRecorder.Observable(), Settings(), [] { return CheckMailText(kCheckUser); },
        kCancelInfo)
        .Run();
    EXPECT_EQ(pop3Recorder.Reported(), r.Pop3) << r.Name;
    EXPECT_EQ(smtpRecorder.Reported(), r.Smtp) << r.Name;
  }
  EXPECT_TRUE(server.Received().empty());
}

// The server accepts the connection and never greets, so the short idle limit has to end the run,
// not the ten-second connect limit. A timeout is reported as a connection error, whereas a cancel
// adds no status.
TEST_F(ScriptedCheckTest, SilentServerEndsAfterTheIdleTimeOut) {
  FakeLineServer server({LineStep::Greeting({}, Then::Stall)});
  TPop3AccountCheck check(ScriptedAccount(server.Port(), kNobody), FRecorder.Observable(),
                          {.ConnectTimeOut = 10s, .IdleTimeOut = 200ms});
  EXPECT_FALSE(check.Run());
  EXPECT_EQ(FRecorder.Reported(),
            (Statuses{{etConnectPop3, es_ConnectPop3}, {etConnectPop3, es_ConnectErrorPop3}}));
}

// Cancels come from another thread while the check waits on a silent server.
class ScriptedCancelTest : public ::testing::Test {
 protected:
  StatusRecorder FRecorder;
};

// The two rows cancel at different depths: before anything was received, and after a login with
// STAT outstanding. In both, the statuses must stay exactly as they were before the cancel.
TEST_F(ScriptedCancelTest, CancelDuringAStalledGreetingOrStatEndsWithNoFurtherStatus) {
  struct Row {
    const char* Name;
    std::vector<LineStep> Script;
    Statuses BeforeCancel;
  };
  const Row rows[] = {
      {"greeting", {LineStep::Greeting({}, Then::Stall)}, {{etConnectPop3, es_ConnectPop3}}},
      {"STAT",
       With(Pop3LoggedIn(), {LineStep::On("STAT", {}, Then::Stall)}),
       {{etConnectPop3, es_ConnectPop3},
        {etConnectPop3, eS_ConnectedPop3},
        {etReceive, es_receiveEmail}}},
  };
  for (const Row& r : rows) {
    FakeLineServer server(r.Script);
    StatusRecorder recorder;
    TPop3AccountCheck check(ScriptedAccount(server.Port(), 1), recorder.Observable(), Settings());
    // The future is declared last and so destroyed first. If an assertion leaves the loop early,
    // its destructor waits for Run to end while check, recorder and server still exist.
    auto running = std::async(std::launch::async, [&] { return check.Run(); });
    // Both waits are needed before the cancel. The stall shows that the check is really held by
    // the server, and the status count makes sure that the earlier statuses have been recorded.
    ASSERT_TRUE(server.WaitForStall(10s)) << r.Name;
    ASSERT_TRUE(recorder.WaitForStatuses(r.BeforeCancel.size(), 10s)) << r.Name;
    check.Cancel();
    // One second is well below the ten-second idle limit, so an end within it can come only from
    // the cancel.
    ASSERT_EQ(running.wait_for(1s), std::future_status::ready) << r.Name;
    EXPECT_FALSE(running.get()) << r.Name;
    EXPECT_EQ(recorder.Reported(), r.BeforeCancel) << r.Name;
    // A cancelled POP3 check gives no text either; the SMTP check is the one that is handed a
    // cancel text.
    EXPECT_TRUE(recorder.Infos().empty()) << r.Name;
  }
}

// Stalling at MAIL puts the cancel after the SMTP login, so both connection statuses are out and
// no send result follows them.
TEST_F(ScriptedCancelTest, CancelInTheSmtpStageGivesTheCancelTextOnce) {
  FakeLineServer server(With(SmtpLoggedIn(), {LineStep::On("MAIL", {}, Then::Stall)}));
  TSmtpAccountCheck check(
      ScriptedAccount(1, server.Port()), FRecorder.Observable(), Settings(),
      [] { return CheckMailText(kCheckUser); }, kCancelInfo);
  auto running = std::async(std::launch::async, [&] { check.Run(); });
  ASSERT_TRUE(server.WaitForStall(10s));
  ASSERT_TRUE(FRecorder.WaitForStatuses(2, 10s));
  check.Cancel();
  // The second cancel is deliberate: the text must still appear once, however often Cancel is
  // called.
  check.Cancel();
  ASSERT_EQ(running.wait_for(1s), std::future_status::ready);
  EXPECT_EQ(FRecorder.Infos(), std::vector<std::string>{kCancelInfo});
  EXPECT_EQ(FRecorder.Reported(),
            (Statuses{{etConnectSmtp, es_ConnectSmtp}, {etConnectSmtp, eS_ConnectedSmtp}}));
}

}  // namespace
