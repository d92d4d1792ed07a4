// The pure rules of the account check: the TLS choice, the stage-first
// verdict, how the dialogue follows stages and masks credentials, and the
// test mail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Text.h"

#include "inquiry/Texts.h"
#include "inquiry/check/CheckMail.h"
#include "inquiry/check/MailDialogue.h"
#include "inquiry/check/MailTls.h"
#include "tests/mail/check/CheckHarness.h"

namespace {

using namespace inquiry;
using Stage = TMailCheckStage;

// Runs the pure parts of the account check with no network: tables of inputs fix the TLS choice
// and the failure verdicts, hand-fed protocol lines drive the dialogue, and the built test mail is
// parsed back. The dialogue cases must feed ServerSent and ClientSent in session order, because
// the stage, its collected lines and the masking depend on what came before. The verdict functions
// take a stage and lines of the kind the dialogue collects, so both halves can be tested apart.
// The cases share no state.
TEST(MailTlsChoice, FlagThenPort) {
  struct Row {
    bool UseSsl;
    int Port;
    TMailProtocol Protocol;
    TMailTls Expected;
  };
  // The flag decides first: 995 with UseSsl off still gives None. With the flag on, a port is
  // implicit just for its own protocol, so 465 gives Implicit for Smtp but StartTls for Pop3.
  const Row rows[] = {
      {false, 995, TMailProtocol::Pop3, TMailTls::None},
      {true, 995, TMailProtocol::Pop3, TMailTls::Implicit},
      {true, 110, TMailProtocol::Pop3, TMailTls::StartTls},
      {true, 465, TMailProtocol::Smtp, TMailTls::Implicit},
      {true, 587, TMailProtocol::Smtp, TMailTls::StartTls},
      {false, 25, TMailProtocol::Smtp, TMailTls::None},
      // Each protocol has its own implicit port.
      {true, 465, TMailProtocol::Pop3, TMailTls::StartTls},
      {true, 995, TMailProtocol::Smtp, TMailTls::StartTls},
  };
  for (const Row& r : rows)
    EXPECT_EQ(ChooseMailTls(r.UseSsl, r.Port, r.Protocol), r.Expected)
        << MailProtocolName(r.Protocol) << " ssl=" << r.UseSsl << " port=" << r.Port;
}

TEST(MailCheckVerdict, StageFirstThenTextWithinTheStage) {
  struct Row {
    TMailProtocol Protocol;
    Stage At;
    // The server's lines at the failing stage, oldest first. An empty list means there is no reply
    // to judge by, so the stage alone decides.
    std::vector<std::string> Lines;
    TEmailTestStatus Expected;
  };
  // The same text can give different verdicts: "-ERR authorization failed" is a connect error at
  // Connect but es_CheckUserError at Password. The text can also move a failure to another step:
  // at Send, "550 Authentication failed" is filed under etConnectSmtp instead of etSendMail.
  const Row rows[] = {
      {TMailProtocol::Pop3, Stage::Connect, {}, {etConnectPop3, es_ConnectErrorPop3}},
      {TMailProtocol::Pop3, Stage::Tls, {"-ERR no TLS"}, {etConnectPop3, es_ConnectErrorPop3}},
      // A connect-stage line with a login text is still a connect error.
      {TMailProtocol::Pop3,
       Stage::Connect,
       {"-ERR authorization failed"},
       {etConnectPop3, es_ConnectErrorPop3}},
      {TMailProtocol::Pop3, Stage::User, {"-ERR no such user"}, {etConnectPop3, es_CheckUserError}},
      {TMailProtocol::Pop3,
       Stage::User,
       {"-ERR Unable to log on"},
       {etConnectPop3, es_CheckPwdError}},
      {TMailProtocol::Pop3,
       Stage::User,
       {"-ERR Invalid password or username"},
       {etConnectPop3, es_CheckPwdError}},
      {TMailProtocol::Pop3,
       Stage::Password,
       {"-ERR [AUTH] Authentication failed."},
       {etConnectPop3, es_CheckPwdError}},
      {TMailProtocol::Pop3,
       Stage::Password,
       {"+ ", "-ERR authorization failed"},
       {etConnectPop3, es_CheckUserError}},
      {TMailProtocol::Pop3, Stage::Receive, {"-ERR busy"}, {etReceive, es_ReceiveError}},
      {TMailProtocol::Smtp, Stage::Connect, {}, {etConnectSmtp, es_ConnectErrorSmtp}},
      {TMailProtocol::Smtp, Stage::Tls, {}, {etConnectSmtp, es_ConnectErrorSmtp}},
      {TMailProtocol::Smtp,
       Stage::Password,
       {"535 5.7.8 Authentication credentials invalid"},
       {etConnectSmtp, es_CheckPwdError}},
      {TMailProtocol::Smtp,
       Stage::Password,
       {std::string("535 ") + kTextSmtpUnknownUser},
       {etConnectSmtp, es_CheckUserError}},
      {TMailProtocol::Smtp, Stage::Send, {"550 relaying denied"}, {etSendMail, es_SendError}},
      {TMailProtocol::Smtp,
       Stage::Send,
       {"550 Authentication failed"},
       {etConnectSmtp, es_ConnectErrorSmtp}},
      // The refusal texts are matched with their case as written.
      {TMailProtocol::Smtp, Stage::Send, {"550 authentication FAILED"}, {etSendMail, es_SendError}},
  };
  for (const Row& r : rows) {
    // The protocol picks the function and is not passed on, so a new row needs a stage that its
    // protocol can reach: Receive stands in POP3 rows, Send in SMTP rows.
    TEmailTestStatus got = r.Protocol == TMailProtocol::Pop3 ? Pop3FailureStatus(r.At, r.Lines)
                                                             : SmtpFailureStatus(r.At, r.Lines);
    // Calling back() on an empty vector is undefined, so the rows without lines need the empty()
    // test.
    EXPECT_EQ(got, r.Expected) << MailProtocolName(r.Protocol) << " " << MailCheckStageName(r.At)
                               << " " << (r.Lines.empty() ? "" : r.Lines.back());
  }
}

// Ending each line with "\n" lets a search pin the end of a line: "C: AUTH LOGIN\n" is found only
// if nothing follows the command.
std::string Joined(const std::vector<std::string>& aLines) {
  std::string text;
  for (const auto& l : aLines) text += l + "\n";
  return text;
}

// Follows a refused USER/PASS login. The stage changes when the client's command goes out, not
// when the answer arrives, so the refusal of PASS is collected under Password.
TEST(MailDialogue, Pop3UserPassStagesAndMasks) {
  TMailDialogue d(TMailProtocol::Pop3);
  d.ServerSent("+OK ready\r\n");
  d.ClientSent("CAPA\r\n");
  // One chunk may carry several lines; this is a whole multi-line answer, closed by the lone dot.
  d.ServerSent("+OK\r\nUSER\r\n.\r\n");
  d.ClientSent("USER u@example.test\r\n");
  EXPECT_EQ(d.Stage(), Stage::User);
  d.ServerSent("+OK\r\n");
  d.ClientSent("PASS secret\r\n");
  EXPECT_EQ(d.Stage(), Stage::Password);
  d.ServerSent("-ERR authorization");
  d.ServerSent(" failed\r\n");  // a line in two pieces
  // The two pieces form one line without its CRLF. The "+OK" that answered USER is absent, since a
  // new stage starts with no lines.
  EXPECT_EQ(d.StageLines(), std::vector<std::string>{"-ERR authorization failed"});
  // QUIT opens no stage. Otherwise the goodbye after a refusal would hide the stage at which the
  // login failed.
  d.ClientSent("QUIT\r\n");
  EXPECT_EQ(d.Stage(), Stage::Password);
  // CAPA and QUIT add no entry, so the history holds just the starting stage and the two login
  // commands.
  EXPECT_EQ(d.EnteredStages(), (std::vector<Stage>{Stage::Connect, Stage::User, Stage::Password}));
  const std::string log = Joined(d.Transcript());
  EXPECT_EQ(log.find("u@example.test"), std::string::npos) << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << log;
  EXPECT_NE(log.find("C: PASS ******"), std::string::npos) << log;
}

TEST(MailDialogue, SaslResponsesAreMaskedWhateverTheyLookLike) {
  // SMTP AUTH LOGIN: two responses; a response that reads like a command
  // is still a response.
  TMailDialogue smtp(TMailProtocol::Smtp);
  smtp.ServerSent("220 hi\r\n");
  smtp.ClientSent("EHLO me\r\n");
  smtp.ServerSent("250-hi\r\n250 AUTH LOGIN PLAIN\r\n");
  smtp.ClientSent("AUTH LOGIN\r\n");
  // A 334 asks for the next part of the login, so the client line after it is a response, whatever
  // word it starts with.
  smtp.ServerSent("334 VXNlcm5hbWU6\r\n");
  // Taken for a command, this line would move the stage to Send. The Password check after both
  // responses shows that it did not.
  smtp.ClientSent("MAIL FROM:user\r\n");
  smtp.ServerSent("334 UGFzc3dvcmQ6\r\n");
  smtp.ClientSent("QUIT pass\r\n");
  EXPECT_EQ(smtp.Stage(), Stage::Password);
  // The 235 ends the login, so the next MAIL FROM is a command again: it opens Send and appears
  // unmasked.
  smtp.ServerSent("235 ok\r\n");
  smtp.ClientSent("MAIL FROM:<u@example.test>\r\n");
  EXPECT_EQ(smtp.Stage(), Stage::Send);
  std::string log = Joined(smtp.Transcript());
  EXPECT_EQ(log.find("FROM:user"), std::string::npos) << log;
  EXPECT_EQ(log.find("QUIT pass"), std::string::npos) << log;
  EXPECT_NE(log.find("C: AUTH LOGIN\n"), std::string::npos) << log;
  EXPECT_NE(log.find("C: MAIL FROM:<u@example.test>"), std::string::npos) << log;

  // POP3 AUTH PLAIN with and without an initial response.
  TMailDialogue pop3(TMailProtocol::Pop3);
  // The credentials share a line with the command here, so masking has to start after the
  // mechanism name and leave "AUTH PLAIN" readable.
  pop3.ClientSent("AUTH PLAIN AHVAZXhhbXBsZS50ZXN0AHNlY3JldA==\r\n");
  pop3.ServerSent("-ERR [AUTH] Authentication failed.\r\n");
  pop3.ClientSent("AUTH PLAIN\r\n");
  // In POP3 a "+" line asks for the response, as 334 does in SMTP, so the bare line that follows
  // must be masked whole.
  pop3.ServerSent("+ \r\n");
  pop3.ClientSent("AHVAZXhhbXBsZS50ZXN0AHNlY3JldA==\r\n");
  pop3.ServerSent("+OK Logged in.\r\n");
  // Reaching Receive shows that the "+OK" closed the login; as a response, STAT would have left
  // the stage at Password.
  pop3.ClientSent("STAT\r\n");
  EXPECT_EQ(pop3.Stage(), Stage::Receive);
  log = Joined(pop3.Transcript());
  EXPECT_EQ(log.find("AHVAZXhhbXBsZS50ZXN0AHNlY3JldA=="), std::string::npos) << log;
  EXPECT_NE(log.find("C: AUTH PLAIN ******"), std::string::npos) << log;
}

TEST(MailDialogue, StartTlsStageEndsWithTheNextCommand) {
  TMailDialogue d(TMailProtocol::Smtp);
  d.ClientSent("EHLO me\r\n");
  d.ClientSent("STARTTLS\r\n");
  EXPECT_EQ(d.Stage(), Stage::Tls);
  d.ClientSent("EHLO me\r\n");
  EXPECT_EQ(d.Stage(), Stage::Connect);
  d.ClientSent("AUTH PLAIN\r\n");
  // Connect appears twice because EnteredStages is a history in order, not a set. The second EHLO
  // belongs to Connect again, and AUTH goes straight to Password.
  EXPECT_EQ(d.EnteredStages(),
            (std::vector<Stage>{Stage::Connect, Stage::Tls, Stage::Connect, Stage::Password}));
}

TEST(MailDialogue, KeepsBoundedWhateverThePeerSends) {
  TMailDialogue d(TMailProtocol::Pop3);
  d.ClientSent("STAT\r\n");
  // No line end arrives with these 100,000 bytes, so the cap has to apply to an unfinished line
  // too. The CRLF sent next completes it.
  d.ServerSent(std::string(100'000, 'x'));  // one endless line
  d.ServerSent("\r\n");
  for (int i = 0; i < 10'000; ++i) d.ServerSent("+OK line\r\n");
  // front() needs at least one line, so an empty list must stop the case here.
  ASSERT_FALSE(d.StageLines().empty());
  // The long line is still in front after 10,000 more, so the stage's first line survives the
  // flood, cut to the limit.
  EXPECT_EQ(d.StageLines().front().size(), TMailDialogue::kMaxLineBytes);
  EXPECT_EQ(d.StageLines().size(), TMailDialogue::kMaxStageLines);
  EXPECT_EQ(d.Transcript().size(), TMailDialogue::kMaxTranscriptLines);
  EXPECT_GT(d.DroppedTranscriptLines(), 0u);
}

TEST(CheckMail, FromTheAccountToItselfAsOneLineOfHtml) {
  // The part before the @ is not ASCII, so the address must come through the headers and the
  // parser unchanged.
  const std::string text = CheckMailText("张三@example.test");
  EXPECT_NE(text.find("\r\n\r\n"), std::string::npos);
  // Every line ends in CRLF, as SMTP wants it.
  for (std::size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', lf + 1))
    ASSERT_TRUE(lf > 0 && text[lf - 1] == '\r') << text;

  TMyIdMessage mail;
  ASSERT_TRUE(mail.Parse(text)) << text;
  EXPECT_EQ(mail.From, (TMailAddressList{{"", "张三@example.test"}}));
  EXPECT_EQ(mail.To, mail.From);
  EXPECT_EQ(mail.Subject, kTextCheckMailSubject);
  EXPECT_EQ(mail.MediaType(), "text/html");
  // Charset names ignore case, so the comparison does too.
  EXPECT_EQ(vostra::LowerCase(mail.CharSet), "utf-8");
  // Trim keeps a line end after the body from counting as a difference.
  EXPECT_EQ(vostra::Trim(mail.Body), kTextCheckMailBody);
  EXPECT_EQ(mail.ExtraHeaders.Values(kTextCheckMailAgentHeader), kTextCheckMailAgent);
}

}  // namespace
