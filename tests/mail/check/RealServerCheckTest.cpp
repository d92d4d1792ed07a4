// The account check against real servers: dovecot for POP3 and an aiosmtpd
// server for SMTP, started by the mail.check.servers.start fixture. The cases
// run the check's runnables over mail accounts of the engine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/log/Log.h"
#include "framework/util/Base64.h"
#include "inquiry/Texts.h"
#include "inquiry/check/MailCheckTransfer.h"
#include "inquiry/check/Pop3CheckMail.h"
#include "inquiry/check/SmtpCheckMail.h"
#include "tests/mail/check/CheckHarness.h"
#include "tests/mail/check/MailServers.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"

namespace {

using namespace inquiry;
using namespace std::chrono_literals;
using orvane::test::kGoodPop3;
using orvane::test::kGoodSmtp;
using orvane::test::MailServers;
using orvane::test::RunCheck;
using orvane::test::RunSmtpPart;
using orvane::test::Statuses;
using orvane::test::StatusRecorder;

// Each case runs the check's runnables over a mail account of the engine; the
// test authority reaches them as the program's setting [Security] CaFile.
class RealServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FServers.emplace(MailServers::FromEnvironment());
    StartEngine(Servers().Get("CA_FILE"));
  }

  // Whatever the case, the log holds the transcript and never a password,
  // plain or as the encoded login.
  void TearDown() override {
    vostra::TLog::Stop();
    FRoot.reset();
    if (!IsSkipped()) CheckLog();
  }
  void CheckLog() {
    const std::string log = LogText();
    const std::string user = Servers().Get("USER"), password = Servers().Get("PASSWORD");
    EXPECT_TRUE(log.find("POP3 check ") != std::string::npos ||
                log.find("SMTP check ") != std::string::npos)
        << log;
    EXPECT_EQ(log.find(password), std::string::npos) << log;
    for (const std::string& who : {user, Servers().Get("SECOND_USER")}) {
      const std::string plain = std::string(1, '\0') + who + '\0' + password;
      EXPECT_EQ(log.find(vostra::Base64Encode(plain, 0)), std::string::npos) << log;
    }
    EXPECT_EQ(log.find(vostra::Base64Encode(password, 0)), std::string::npos) << log;
  }

  // The engine's configuration with aCaFile as [Security] CaFile, and the log
  // at debug level in a file of the test's own.
  void StartEngine(const std::string& aCaFile) {
    vostra::TLog::Stop();
    FRoot.reset();
    FRoot.emplace(
        orvane::test::MailRoot::Options{.ProgramConfig = "[Security]\nCaFile=" + aCaFile + "\n"});
    vostra::TLog::StartFile(LogFile(), vostra::lolDebug);
  }
  std::filesystem::path LogFile() const { return FLogFolder / "check.csl"; }
  std::string LogText() const { return orvane::test::ReadFile(LogFile()); }

  const MailServers& Servers() const { return *FServers; }

  // What the runnables use, for the checks the test makes itself.
  TMailCheckSettings Settings() const {
    return {.CaFile = Servers().Get("CA_FILE"), .ConnectTimeOut = 10s, .IdleTimeOut = 10s};
  }

  // The good account: the POP3 login serves SMTP too.
  TMailCheckAccount Account() const {
    TMailCheckAccount a;
    a.Email = a.Pop3User = Servers().Get("USER");
    a.Pop3Password = Servers().Get("PASSWORD");
    a.Pop3Host = a.SmtpHost = Servers().Get("HOST");
    a.Pop3Port = Servers().Port("POP3_PORT");
    a.SmtpPort = Servers().Port("SMTP_PORT");
    a.SmtpUsePop3 = true;
    return a;
  }

  // Rows that need the implicit-TLS ports 995 and 465 run only as root.
  bool SkipWithoutStandardPorts() const { return !Servers().StandardPorts(); }
  static constexpr const char* kNoStandardPorts =
      "the servers run without root on free high ports, so the implicit-TLS ports 995 and "
      "465 are not theirs; this row runs as root";

  std::optional<MailServers> FServers;
  orvane::test::TempDir FLogFolder;
  std::optional<orvane::test::MailRoot> FRoot;
};

// ---- POP3 ----

struct Pop3Row {
  const char* Name;
  const char* HostKey;
  const char* PortKey;
  bool UseSsl;
  const char* User;      // null: the good user
  const char* Password;  // null: the good password
  Statuses Expected;
  bool Implicit;
};

void PrintTo(const Pop3Row& aRow, std::ostream* aOut) { *aOut << aRow.Name; }

const Statuses kPop3ConnectError{{etConnectPop3, es_ConnectPop3},
                                 {etConnectPop3, es_ConnectErrorPop3}};
const Statuses kPop3PasswordError{{etConnectPop3, es_ConnectPop3},
                                  {etConnectPop3, es_CheckPwdError}};

class RealPop3Test : public RealServerTest, public ::testing::WithParamInterface<Pop3Row> {};

TEST_P(RealPop3Test, Check) {
  const Pop3Row& row = GetParam();
  if (row.Implicit && SkipWithoutStandardPorts()) GTEST_SKIP() << kNoStandardPorts;
  TMailCheckAccount account = Account();
  account.Pop3Host = Servers().Get(row.HostKey);
  account.Pop3Port = Servers().Port(row.PortKey);
  account.Pop3UseSsl = row.UseSsl;
  if (row.User) account.Pop3User = row.User;
  if (row.Password) account.Pop3Password = row.Password;
  StatusRecorder recorder;
  RunCheck(account, recorder);
  // A passed POP3 part goes on to the SMTP part (plain text on the SMTP port).
  const bool passed = row.Expected == kGoodPop3;
  EXPECT_EQ(recorder.Reported(),
            passed ? orvane::test::Joined(kGoodPop3, kGoodSmtp) : row.Expected);
  if (row.Implicit) {
    EXPECT_EQ(account.Pop3Port, 995);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RealPop3Test,
    ::testing::Values(
        Pop3Row{"ImplicitTls995", "HOST", "POP3S_PORT", true, nullptr, nullptr, kGoodPop3, true},
        Pop3Row{"Stls110", "HOST", "POP3_PORT", true, nullptr, nullptr, kGoodPop3, false},
        Pop3Row{"Plain110", "HOST", "POP3_PORT", false, nullptr, nullptr, kGoodPop3, false},
        Pop3Row{"UnknownAuthority995", "UNKNOWN_CA_HOST", "POP3S_PORT", true, nullptr, nullptr,
                kPop3ConnectError, true},
        Pop3Row{"OtherHostName995", "OTHER_NAME_HOST", "POP3S_PORT", true, nullptr, nullptr,
                kPop3ConnectError, true},
        // The certificate is checked after STLS as well.
        Pop3Row{"OtherHostNameAfterStls", "OTHER_NAME_HOST", "POP3_PORT", true, nullptr, nullptr,
                kPop3ConnectError, false},
        Pop3Row{"WrongPassword", "HOST", "POP3_PORT", false, nullptr, "not-the-password",
                kPop3PasswordError, false},
        Pop3Row{"UnknownUser", "HOST", "POP3_PORT", false, "nobody@example.test", nullptr,
                kPop3PasswordError, false}),
    [](const ::testing::TestParamInfo<Pop3Row>& aInfo) { return aInfo.param.Name; });

// ---- SMTP ----

struct SmtpRow {
  const char* Name;
  const char* PortKey;
  bool UseSsl;
  const char* Email;         // null: the good address
  const char* SmtpPassword;  // null: the POP3 login serves SMTP
  Statuses Expected;
  bool Implicit;
};

void PrintTo(const SmtpRow& aRow, std::ostream* aOut) { *aOut << aRow.Name; }

class RealSmtpTest : public RealServerTest, public ::testing::WithParamInterface<SmtpRow> {};

TEST_P(RealSmtpTest, Check) {
  const SmtpRow& row = GetParam();
  if (row.Implicit && SkipWithoutStandardPorts()) GTEST_SKIP() << kNoStandardPorts;
  TMailCheckAccount account = Account();
  account.SmtpPort = Servers().Port(row.PortKey);
  account.SmtpUseSsl = row.UseSsl;
  if (row.Email) account.Email = row.Email;
  if (row.SmtpPassword) {
    account.SmtpUsePop3 = false;
    account.SmtpUser = account.Pop3User;
    account.SmtpPassword = row.SmtpPassword;
    account.Pop3Password = "unused";
  }
  StatusRecorder recorder;
  RunSmtpPart(account, recorder);
  EXPECT_EQ(recorder.Reported(), row.Expected);
  EXPECT_TRUE(recorder.Infos().empty());
  if (row.Implicit) {
    EXPECT_EQ(account.SmtpPort, 465);
  }
  if (row.Expected.size() == 2) {
    // Connected is reported when AUTH goes out: without it, no login was sent.
    EXPECT_EQ(LogText().find("C: AUTH"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RealSmtpTest,
    ::testing::Values(
        SmtpRow{"ImplicitTls465", "SMTPS_PORT", true, nullptr, nullptr, kGoodSmtp, true},
        SmtpRow{"StartTls587", "SUBMISSION_PORT", true, nullptr, nullptr, kGoodSmtp, false},
        SmtpRow{"Plain25", "SMTP_PORT", false, nullptr, nullptr, kGoodSmtp, false},
        SmtpRow{"SslAgainstAServerWithoutStartTls",
                "SMTP_PORT",
                true,
                nullptr,
                nullptr,
                {{etConnectSmtp, es_ConnectSmtp}, {etConnectSmtp, es_ConnectErrorSmtp}},
                false},
        SmtpRow{"WrongPassword",
                "SUBMISSION_PORT",
                true,
                nullptr,
                "not-the-password",
                {{etConnectSmtp, es_ConnectSmtp},
                 {etConnectSmtp, eS_ConnectedSmtp},
                 {etConnectSmtp, es_CheckPwdError}},
                false},
        SmtpRow{"AddressOutsideTheDomain",
                "SUBMISSION_PORT",
                true,
                "someone@elsewhere.test",
                nullptr,
                {{etConnectSmtp, es_ConnectSmtp},
                 {etConnectSmtp, eS_ConnectedSmtp},
                 {etSendMail, es_SendError}},
                false}),
    [](const ::testing::TestParamInfo<SmtpRow>& aInfo) { return aInfo.param.Name; });

// ---- The whole check ----

// The mailbox's message count, from a fresh STAT.
int MessageCount(const TMailCheckAccount& aAccount, const TMailCheckSettings& aSettings) {
  TMailCheckTransfer transfer(TMailProtocol::Pop3, aAccount.Pop3Login(), aSettings);
  const TMailTransferResult result = transfer.Stat();
  EXPECT_EQ(result.End, TMailTransferEnd::Completed) << result.Error;
  for (const std::string& line : result.StageLines)
    if (line.rfind("+OK ", 0) == 0) return std::stoi(line.substr(4));
  ADD_FAILURE() << "no STAT reply";
  return -1;
}

TEST_F(RealServerTest, GoodCheckOverStartTlsDeliversTheTestMail) {
  // A mailbox of its own, so that checks running beside this one do not count.
  TMailCheckAccount account = Account();
  account.Email = account.Pop3User = Servers().Get("SECOND_USER");
  account.Pop3UseSsl = account.SmtpUseSsl = true;
  account.SmtpPort = Servers().Port("SUBMISSION_PORT");
  const int before = MessageCount(account, Settings());

  StatusRecorder recorder;
  RunCheck(account, recorder);
  EXPECT_EQ(recorder.Reported(), orvane::test::Joined(kGoodPop3, kGoodSmtp));
  EXPECT_EQ(MessageCount(account, Settings()), before + 1);

  // What arrived is the test mail.
  const std::filesystem::path maildir =
      std::filesystem::path(Servers().Get("HOMES")) / account.Email / "Maildir";
  std::filesystem::path newest;
  for (const char* folder : {"new", "cur"})
    for (const auto& entry : std::filesystem::directory_iterator(maildir / folder))
      if (newest.empty() || entry.last_write_time() > std::filesystem::last_write_time(newest))
        newest = entry.path();
  ASSERT_FALSE(newest.empty());
  TMyIdMessage mail;
  ASSERT_TRUE(mail.Parse(orvane::test::ReadFile(newest)));
  EXPECT_EQ(mail.Subject, kTextCheckMailSubject);
  EXPECT_EQ(mail.From, (TMailAddressList{{"", account.Email}}));
  EXPECT_EQ(mail.ExtraHeaders.Values(kTextCheckMailAgentHeader), kTextCheckMailAgent);
}

// Without the setting the system's trust store decides, and it does not know
// the test authority; the setting never turns verification off.
TEST_F(RealServerTest, SystemTrustStoreDoesNotKnowTheTestAuthority) {
  StartEngine("");
  TMailCheckAccount account = Account();
  account.Pop3UseSsl = account.SmtpUseSsl = true;
  account.SmtpPort = Servers().Port("SUBMISSION_PORT");
  StatusRecorder recorder;
  RunCheck(account, recorder);
  EXPECT_EQ(recorder.Reported(), kPop3ConnectError);

  StatusRecorder smtpRecorder;
  RunSmtpPart(account, smtpRecorder);
  EXPECT_EQ(smtpRecorder.Reported(),
            (Statuses{{etConnectSmtp, es_ConnectSmtp}, {etConnectSmtp, es_ConnectErrorSmtp}}));
}

}  // namespace
