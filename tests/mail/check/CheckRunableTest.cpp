// The two runnables of the account check over a mail account of the engine,
// against scripted servers: how they hand over from POP3 to SMTP, where a
// cancel from another thread ends them, and the cancel text of the language
// table.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/rc/AutoReleasePool.h"
#include "framework/util/Base64.h"
#include "inquiry/Texts.h"
#include "inquiry/check/Pop3CheckMail.h"
#include "inquiry/check/SmtpCheckMail.h"
#include "inquiry/config/LanguageManager.h"
#include "tests/mail/check/CheckHarness.h"
#include "tests/support/FakeLineServer.h"
#include "tests/support/mail/MailRoot.h"

namespace {

using namespace inquiry;
using namespace std::chrono_literals;
using orvane::test::FakeLineServer;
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

// An SMTP server that takes the login and then does aAtMail with MAIL FROM.
std::vector<LineStep> SmtpUpToMail(LineStep aAtMail) {
  return With(SmtpLoggedIn(), {std::move(aAtMail)});
}

// gtest builds a new fixture for each case, so no statuses carry over from one case to the next.
// Members are destroyed in reverse order: the recorder goes before FRoot, and a derived fixture's
// members go before both.
class CheckRunableTest : public ::testing::Test {
 protected:
  // The configuration (no CaFile: the system's trust store), the language
  // table and the account manager.
  orvane::test::MailRoot FRoot;
  StatusRecorder FRecorder;
};

TEST_F(CheckRunableTest, CreateRefusesANilAccountOrHolder) {
  // Both ports are 1 because no row calls Run: creation alone has to raise, before any connection
  // is tried.
  vostra::Ref<TRcAccount> account = orvane::test::NewAccount(ScriptedAccount(1, 1));
  TEmailTestObservable* holder = FRecorder.Holder();
  struct Row {
    const char* Name;
    std::function<void()> Make;
    const char* Expected;
  };
  const Row rows[] = {
      {"POP3, no account", [&] { TRcReceiveCheckMailRunable::Create(nullptr, holder); },
       kTextAccountNil},
      {"POP3, no holder", [&] { TRcReceiveCheckMailRunable::Create(account.get(), nullptr); },
       kTextObservableNil},
      {"POP3 autoreleased, no account",
       [&] { TRcReceiveCheckMailRunable::CreateAndAutoRelease(nullptr, holder); }, kTextAccountNil},
      {"SMTP, no account", [&] { TRcSendMessageToSmtpRunable::Create(nullptr, holder); },
       kTextAccountNil},
      {"SMTP autoreleased, no holder",
       [&] { TRcSendMessageToSmtpRunable::CreateAndAutoRelease(account.get(), nullptr); },
       kTextObservableNil},
  };
  for (const Row& r : rows) {
    try {
      r.Make();
      // Reached only if creation returned. ADD_FAILURE marks the case as failed but lets the
      // remaining rows run.
      ADD_FAILURE() << r.Name << ": made";
    } catch (const vostra::Exception& e) {
      // The text tells which argument was refused, so a row with the wrong complaint fails too. An
      // exception of an unrelated type is not caught here and ends the case.
      EXPECT_STREQ(e.what(), r.Expected) << r.Name;
    }
  }
}

TEST_F(CheckRunableTest, SmtpPartFollowsAPassedPop3PartWithItsOwnLogin) {
  FakeLineServer pop3(Pop3Good());
  // The 550 to MAIL FROM lets the check pass the SMTP login and then end at es_SendError, so no
  // script for the rest of a delivery is needed.
  FakeLineServer smtp(SmtpUpToMail(LineStep::On("MAIL FROM", {"550 not here"})));
  TMailCheckAccount values = ScriptedAccount(pop3.Port(), smtp.Port());
  // With SmtpUsePop3 off, the SMTP part must log in with the user and password set below, which
  // the encoded login further down proves.
  values.SmtpUsePop3 = false;
  values.SmtpUser = "smtp-user";
  values.SmtpPassword = "smtp-Pa55";
  vostra::Ref<TRcAccount> account = orvane::test::NewAccount(values);

  vostra::Ref<TRcReceiveCheckMailRunable> check =
      TRcReceiveCheckMailRunable::Create(account.get(), FRecorder.Holder());
  // Run works on this thread and returns after both parts, so the reports can be read without
  // waiting.
  check->Run();

  EXPECT_EQ(FRecorder.Reported(),
            orvane::test::Joined(kGoodPop3, {{etConnectSmtp, es_ConnectSmtp},
                                             {etConnectSmtp, eS_ConnectedSmtp},
                                             {etSendMail, es_SendError}}));
  const std::vector<std::string> sent = smtp.Received();
  // Stops the case before sent[2] could read past the end.
  ASSERT_GE(sent.size(), 3u);
  // The PLAIN login is NUL, user, NUL, password: 1 + 9 + 1 + 9 = 20 bytes. The length must be
  // given, because a string built from the literal alone would end at the first NUL.
  EXPECT_EQ(sent[2], vostra::Base64Encode(std::string("\0smtp-user\0smtp-Pa55", 20), 0));
  EXPECT_EQ(sent.back(), std::string("MAIL FROM:<") + kCheckUser + ">");
  // SmtpServer() is set while the SMTP part runs, as the cancel case below sees, and must be
  // cleared when that part ends, even after a failure.
  EXPECT_FALSE(check->SmtpServer());
  EXPECT_TRUE(FRecorder.Infos().empty());
}

TEST_F(CheckRunableTest, FailedPop3PartSkipsTheSmtpPart) {
  // USER is accepted and PASS refused, yet the expected status is es_CheckUserError: the words
  // "authorization failed" point to the user, not the password.
  FakeLineServer pop3(With(Pop3Opening(), {LineStep::On("USER", {"+OK"}),
                                           LineStep::On("PASS", {"-ERR authorization failed"})}));
  // The SMTP server is there to be left alone: if the handover happened by mistake, its commands
  // would show up in Received().
  FakeLineServer smtp({LineStep::Greeting({"220 mail.example.test"})});
  vostra::Ref<TRcAccount> account =
      orvane::test::NewAccount(ScriptedAccount(pop3.Port(), smtp.Port()));
  // The temporary reference lives until the end of the full expression, so the runnable exists for
  // the whole of Run.
  TRcReceiveCheckMailRunable::Create(account.get(), FRecorder.Holder())->Run();
  EXPECT_EQ(FRecorder.Reported(),
            (Statuses{{etConnectPop3, es_ConnectPop3}, {etConnectPop3, es_CheckUserError}}));
  EXPECT_TRUE(smtp.Received().empty());
}

TEST_F(CheckRunableTest, CancelBeforeRunReportsNothing) {
  FakeLineServer pop3(Pop3Good());
  vostra::Ref<TRcAccount> account = orvane::test::NewAccount(ScriptedAccount(pop3.Port(), 1));
  vostra::Ref<TRcReceiveCheckMailRunable> check =
      TRcReceiveCheckMailRunable::Create(account.get(), FRecorder.Holder());
  // The cancel has to be remembered until Run starts. Run then ends before es_ConnectPop3, the
  // first status of a normal check, and before any command is sent.
  check->Cancel();
  check->Run();
  EXPECT_TRUE(FRecorder.Reported().empty());
  EXPECT_TRUE(FRecorder.Infos().empty());
  EXPECT_TRUE(pop3.Received().empty());
}

// The dialog's way: the check runs on a thread of its own inside a pool, and
// the main thread cancels it while a server is silent.
class CheckRunableCancelTest : public CheckRunableTest {
 protected:
  // Starts the check on a new thread and returns once the check exists and FCheck holds it, so the
  // caller may cancel at once. The returned future becomes ready when the run is over.
  std::future<void> RunOnItsOwnThread(TRcAccount* aAccount) {
    std::promise<TRcReceiveCheckMailRunable*> made;
    std::future<TRcReceiveCheckMailRunable*> check = made.get_future();
    // A future from std::async blocks in its destructor until the thread ends, so its holder also
    // waits for the run on an early return.
    std::future<void> running = std::async(std::launch::async, [&, aAccount] {
      // The pool must exist before CreateAndAutoRelease, which leaves the runnable's first
      // reference to it.
      vostra::TRetainCountObjectAutoReleasePool pool;
      TRcReceiveCheckMailRunable* runable =
          TRcReceiveCheckMailRunable::CreateAndAutoRelease(aAccount, FRecorder.Holder());
      // This must come before set_value: the pool gives up its reference at End, while the main
      // thread may still use the runnable.
      runable->Retain();  // the test's reference, for the cancel
      made.set_value(runable);
      runable->Run();
      pool.End();
    });
    // Adopt takes over the reference added by Retain without adding another, so FCheck's release
    // balances it. get() blocks until the runnable has been made.
    FCheck = vostra::Ref<TRcReceiveCheckMailRunable>::Adopt(check.get());
    return running;
  }
  vostra::Ref<TRcReceiveCheckMailRunable> FCheck;
};

TEST_F(CheckRunableCancelTest, CancelInThePop3PartEndsTheCheckWithNoFurtherStatus) {
  struct Row {
    const char* Name;
    std::vector<LineStep> Script;
    Statuses BeforeCancel;
  };
  // The rows stall at both ends of the POP3 part: before the greeting, and at STAT after a passed
  // login.
  const Row rows[] = {
      {"greeting", {LineStep::Greeting({}, Then::Stall)}, {{etConnectPop3, es_ConnectPop3}}},
      {"STAT",
       With(Pop3LoggedIn(), {LineStep::On("STAT", {}, Then::Stall)}),
       {{etConnectPop3, es_ConnectPop3},
        {etConnectPop3, eS_ConnectedPop3},
        {etReceive, es_receiveEmail}}},
  };
  for (const Row& r : rows) {
    FakeLineServer pop3(r.Script);
    FakeLineServer smtp({LineStep::Greeting({"220 mail.example.test"})});
    // A recorder for each row, since a shared one would still hold the statuses of the row before.
    StatusRecorder recorder;
    vostra::Ref<TRcAccount> account =
        orvane::test::NewAccount(ScriptedAccount(pop3.Port(), smtp.Port()));
    vostra::Ref<TRcReceiveCheckMailRunable> check =
        TRcReceiveCheckMailRunable::Create(account.get(), recorder.Holder());
    // Declared after the check, the recorder and the servers, the future is destroyed first, so
    // the thread has ended before anything it uses goes away.
    auto running = std::async(std::launch::async, [&] { check->Run(); });
    ASSERT_TRUE(pop3.WaitForStall(10s)) << r.Name;
    // The stall is seen by the server and the statuses by the recorder, so both are awaited.
    // Cancelling earlier could cut the expected list short.
    ASSERT_TRUE(recorder.WaitForStatuses(r.BeforeCancel.size(), 10s)) << r.Name;
    check->Cancel();
    // The one-second limit shows that Cancel itself breaks the wait on a silent server.
    ASSERT_EQ(running.wait_for(1s), std::future_status::ready) << r.Name;
    EXPECT_EQ(recorder.Reported(), r.BeforeCancel) << r.Name;
    // A cancel in the POP3 part is silent; the cancel text belongs to the SMTP part.
    EXPECT_TRUE(recorder.Infos().empty()) << r.Name;
    EXPECT_TRUE(smtp.Received().empty()) << r.Name;
    EXPECT_FALSE(check->SmtpServer()) << r.Name;
  }
}

TEST_F(CheckRunableCancelTest, CancelThatReachesTheSmtpPartGivesTheCancelTextOnce) {
  FakeLineServer pop3(Pop3Good());
  FakeLineServer smtp(SmtpUpToMail(LineStep::On("MAIL", {}, Then::Stall)));
  vostra::Ref<TRcAccount> account =
      orvane::test::NewAccount(ScriptedAccount(pop3.Port(), smtp.Port()));
  std::future<void> running = RunOnItsOwnThread(account.get());
  ASSERT_TRUE(smtp.WaitForStall(10s));
  // The 2 stands for es_ConnectSmtp and eS_ConnectedSmtp, both reported before MAIL goes out.
  ASSERT_TRUE(FRecorder.WaitForStatuses(kGoodPop3.size() + 2, 10s));
  EXPECT_TRUE(FCheck->SmtpServer());

  FCheck->Cancel();
  // The second call must not add a second cancel text.
  FCheck->Cancel();
  ASSERT_EQ(running.wait_for(1s), std::future_status::ready);
  const std::string cancelling = LanguageManager()->LanguageId(kLangCheckMailCancelling);
  // Without this check, an entry lacking in the language table could match an equally empty info
  // text.
  EXPECT_FALSE(cancelling.empty());
  EXPECT_EQ(FRecorder.Infos(), std::vector<std::string>{cancelling});
  // A cancelled MAIL adds no status, whereas a refused one ends in es_SendError.
  EXPECT_EQ(FRecorder.Reported(),
            orvane::test::Joined(
                kGoodPop3, {{etConnectSmtp, es_ConnectSmtp}, {etConnectSmtp, eS_ConnectedSmtp}}));
  EXPECT_FALSE(FCheck->SmtpServer());
}

}  // namespace
