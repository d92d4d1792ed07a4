// The connectivity test dialog with statuses that a scripted check reports
// from its own thread, and the engine's check against the real POP3 and SMTP
// servers of the test run (CheckEmailServers, only with their fixture).

#include "ui/mail/FrmCheckEmail.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/log/Log.h"
#include "framework/rc/RcObject.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "tests/mail/check/MailServers.h"
#include "tests/support/TestEnv.h"
#include "tests/support/mail/MailRoot.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiTexts.h"
#include "ui/core/Timings.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using inquiry::TEmailTask;
using inquiry::TEmailTestState;
using ui::TfrmCheckEmail;
using vostra::Ref;

using Pair = std::pair<TEmailTask, TEmailTestState>;
using Pairs = std::vector<Pair>;

// The statuses of a complete check in the order they occur. The last pair is the final state that
// switches the dialog to its result; the burst test leaves it out for that reason.
const Pairs kGood{{inquiry::etConnectPop3, inquiry::es_ConnectPop3},
                  {inquiry::etConnectPop3, inquiry::eS_ConnectedPop3},
                  {inquiry::etReceive, inquiry::es_receiveEmail},
                  {inquiry::etReceive, inquiry::es_ReceiveSuccess},
                  {inquiry::etConnectSmtp, inquiry::es_ConnectSmtp},
                  {inquiry::etConnectSmtp, inquiry::eS_ConnectedSmtp},
                  {inquiry::etSendMail, inquiry::es_SendSuccess}};

// Reports its pairs from the test thread; with a gate it then waits until the
// gate opens (a cancel opens it).
class ScriptedCheck : public vostra::TRcObject,
                      public virtual inquiry::IRunable,
                      public virtual inquiry::IRunableCancel {
 public:
  // The holder and the gate are plain pointers, so both must live until Run has returned. A null
  // gate means that Run ends right after its last status.
  ScriptedCheck(Pairs aPairs, inquiry::TEmailTestObservable* aHolder, std::atomic<bool>* aGate)
      : FPairs(std::move(aPairs)), FHolder(aHolder), FGate(aGate) {}
  // Each status goes to the observable straight from the check's own thread. The wait sleeps while
  // the gate is false and needs a notify to wake up.
  void Run() override {
    for (const Pair& pair : FPairs) FHolder->DoUpdateStatus(pair.first, pair.second);
    if (!FGate) return;
    while (!FGate->load() && !FCancelled.load()) FGate->wait(false);
  }
  // Called from another thread than Run. The store comes before the notify, because a waiter that
  // wakes and still finds false goes back to sleep.
  void Cancel() override {
    FCancelled = true;
    if (FGate) {
      FGate->store(true);
      FGate->notify_all();
    }
    ++Cancels;
  }
  // Static because the check is created inside the dialog's maker, out of the test's reach. SetUp
  // sets it back to 0 for each test.
  static inline std::atomic<int> Cancels{0};

 private:
  Pairs FPairs;
  inquiry::TEmailTestObservable* FHolder;
  std::atomic<bool>* FGate;
  std::atomic<bool> FCancelled{false};
};

class CheckEmailTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    // These tests close their only window and then go on handling events; the application must not
    // quit at that moment.
    FApp->setQuitOnLastWindowClosed(false);
    FRoot.emplace();
    FAccount = inquiry::AccountManager()->CreateNewAccount("check1");
    ScriptedCheck::Cancels = 0;
  }
  void TearDown() override {
    // The dialog goes first, while the root and the maker it was created with are still in place.
    FDialog.reset();
    // The maker belongs to the class and not to a dialog, so a scripted one would stay for later
    // tests, including those that need the engine's own check.
    TfrmCheckEmail::SetCheckMaker({});
    FRoot.reset();
    QtAppTest::TearDown();
  }

  // A dialog whose check reports aPairs (then waits at aGate when given).
  TfrmCheckEmail* Start(Pairs aPairs, std::atomic<bool>* aGate = nullptr) {
    // One object fills both parts of TCheck, the one that runs and the one that cancels, so a
    // cancel reaches the check that is running. The pairs are copied into the maker; the gate
    // stays the caller's.
    TfrmCheckEmail::SetCheckMaker(
        [aPairs, aGate](inquiry::TRcAccount*, inquiry::TEmailTestObservable* aHolder) {
          auto check = vostra::MakeRef<ScriptedCheck>(aPairs, aHolder, aGate);
          return TfrmCheckEmail::TCheck{check, check};
        });
    // Replaces the dialog of an earlier call, so pointers to that one are no longer valid.
    FDialog = std::make_unique<TfrmCheckEmail>(FAccount.get());
    FDialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FDialog.get()));
    // The check begins when this timer fires. Starting it here with 0 avoids depending on when the
    // dialog would do so itself.
    FDialog->TimerWM_Init->start(0);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this method has
    // to return the dialog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return FDialog->Running(); }));
    return FDialog.get();
  }
  // The styles of the four steps in the order of the check: 0 connect to receive, 1 receive, 2
  // connect to send, 3 send. Tests use these indexes.
  std::vector<std::string> Looks() const {
    std::vector<std::string> looks;
    for (QPushButton* step : {FDialog->btnConnectReceiveServer, FDialog->btnReceiveEmail,
                              FDialog->btnConnectSenderServer, FDialog->btnSendEMail})
      looks.push_back(step->property("styleLookup").toString().toStdString());
    return looks;
  }
  static std::string Lang(int aId) { return inquiry::LanguageManager()->LanguageId(aId); }
  std::string Status() const { return FDialog->TextStatus->text().toStdString(); }
  std::string OkCaption() const { return FDialog->BtnOk->text().toStdString(); }

  // Sets the delay before the check to zero for as long as the fixture lives.
  ui::TTimingsScope FTimings{&ui::TTimings::WmInitDelay, 0ms};
  std::optional<MailRoot> FRoot;
  Ref<inquiry::TRcAccount> FAccount;
  std::unique_ptr<TfrmCheckEmail> FDialog;
};

TEST_F(CheckEmailTest, FinalStatesGiveTheirStepLooksTextAndClosingResult) {
  struct Case {
    const char* What;
    Pairs Reported;
    std::vector<std::string> Looks;
    int Text;
    int Result;
  };
  // A step changes only through statuses of its own: in the third row the receive step stays
  // normal since nothing was reported for it, and the SMTP step keeps the running style it got
  // from es_ConnectSmtp. An unreachable SMTP server shows the same text as a refused user, but
  // marks its step as an error.
  const Case cases[] = {
      {"good account",
       kGood,
       {"op_jd_left_pass_style", "op_jd_mid_pass_style", "op_jd_mid_pass_style",
        "op_jd_right_pass_style"},
       ui::kLangCheckEmailPassed,
       QDialog::Accepted},
      {"POP3 user refused",
       {{inquiry::etConnectPop3, inquiry::es_ConnectPop3},
        {inquiry::etConnectPop3, inquiry::es_CheckUserError}},
       {"op_jd_left_error_style", "op_jd_mid_normal_style", "op_jd_mid_normal_style",
        "op_jd_right_normal_style"},
       ui::kLangCheckEmailUserRefused,
       QDialog::Rejected},
      // An SMTP login refused shows its text and leaves the steps alone.
      {"SMTP password refused",
       {{inquiry::etConnectPop3, inquiry::eS_ConnectedPop3},
        {inquiry::etConnectSmtp, inquiry::es_ConnectSmtp},
        {inquiry::etConnectSmtp, inquiry::es_CheckPwdError}},
       {"op_jd_left_pass_style", "op_jd_mid_normal_style", "op_jd_mid_status_style",
        "op_jd_right_normal_style"},
       ui::kLangCheckEmailPasswordRefused,
       QDialog::Rejected},
      {"SMTP unreachable",
       {{inquiry::etConnectSmtp, inquiry::es_ConnectErrorSmtp}},
       {"op_jd_left_normal_style", "op_jd_mid_normal_style", "op_jd_mid_error_style",
        "op_jd_right_normal_style"},
       ui::kLangCheckEmailUserRefused,
       QDialog::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Start(c.Reported);
    // The looks and the text are final only when the check's thread has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FDialog->Running(); }));
    EXPECT_EQ(Looks(), c.Looks);
    EXPECT_EQ(Status(), Lang(c.Text));
    // A final state swaps the processing view for the result view, and BtnOk, the pause button
    // until then, becomes the done button.
    EXPECT_TRUE(FDialog->lyResult->isVisible());
    EXPECT_FALSE(FDialog->lyProcess->isVisible());
    EXPECT_EQ(OkCaption(), Lang(ui::kLangCheckEmailDone));
    QTest::mouseClick(FDialog->BtnOk, Qt::LeftButton);
    EXPECT_FALSE(FDialog->isVisible());
    // The done button closes the dialog in either case; only the result tells a passed check from
    // a failed one.
    EXPECT_EQ(FDialog->result(), c.Result);
  }
}

TEST_F(CheckEmailTest, ABurstOfStatusesShowsEveryOneInOrder) {
  TempDir logFolder;
  const auto logFile = logFolder / "check.csl";
  // The step buttons show just the latest state, so a lost status would go unnoticed there. The
  // debug log has a line for each status handled and serves as the witness.
  vostra::TLog::StartFile(logFile, vostra::lolDebug);
  Pairs burst;
  // The bound i + 1 < size leaves out the final pair, so each round adds 6 of the 7 and two rounds
  // make 12.
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i + 1 < kGood.size(); ++i) burst.push_back(kGood[i]);
  ASSERT_EQ(burst.size(), 12u);
  Start(burst);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FDialog->Running(); }));
  // Handles the events still queued, so statuses that arrived last are logged before the log
  // stops.
  QTest::qWait(0);
  vostra::TLog::Stop();
  const std::string log = ReadFile(logFile);
  std::size_t at = 0;
  // Each search starts where the last match was found, so the lines must appear in order. The ++at
  // moves past that match; without it, a repeated line could match the same place twice.
  for (const Pair& pair : burst) {
    const std::string line = std::string("aStatus: ") + inquiry::EmailTaskName(pair.first) +
                             ";    aEmailStatus: " + inquiry::EmailTestStateName(pair.second);
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    ++at;
  }
  // Without a final state the processing view stays.
  EXPECT_TRUE(FDialog->lyProcess->isVisible());
  // The last pair of the burst is eS_ConnectedSmtp, so the SMTP step ends as passed.
  EXPECT_EQ(Looks()[2], "op_jd_mid_pass_style");
}

TEST_F(CheckEmailTest, ClosingWaitsForTheThreadAndPauseCancelsTheRunningCheck) {
  // The check only points to this local, so it must have ended before the test returns. The cancel
  // below sees to that.
  std::atomic<bool> gate{false};
  Start({{inquiry::etConnectPop3, inquiry::es_ConnectPop3}}, &gate);
  // Running becomes true before the first status needs to have arrived, so the test waits for the
  // status itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Looks()[0] == "op_jd_left_status_style"; }));
  EXPECT_EQ(OkCaption(), ui::kTextCheckEmailPause);
  // Three ways to close: the cancel button, closing the window, and Escape. Each must be refused,
  // since the thread still reports to this dialog.
  QTest::mouseClick(FDialog->BtnCancel, Qt::LeftButton);
  FDialog->close();
  QTest::keyClick(FDialog.get(), Qt::Key_Escape);
  EXPECT_TRUE(FDialog->isVisible()) << "closing is refused while the check runs";

  // While the check runs, BtnOk cancels it. The cancel opens the gate, Run returns, and Running
  // turns false.
  QTest::mouseClick(FDialog->BtnOk, Qt::LeftButton);
  EXPECT_EQ(ScriptedCheck::Cancels.load(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !FDialog->Running(); }));
  // The check ended without a final state: "暂停" now does nothing.
  EXPECT_TRUE(FDialog->lyProcess->isVisible());
  QTest::mouseClick(FDialog->BtnOk, Qt::LeftButton);
  EXPECT_TRUE(FDialog->isVisible());
  // The count is still 1: with no check running there is nothing to cancel a second time.
  EXPECT_EQ(ScriptedCheck::Cancels.load(), 1);
  // The same button that was refused above closes the dialog now that the thread has ended.
  QTest::mouseClick(FDialog->BtnCancel, Qt::LeftButton);
  EXPECT_FALSE(FDialog->isVisible());
  EXPECT_EQ(FDialog->result(), QDialog::Rejected);
}

// The engine's check of a bound account against the test run's dovecot and
// aiosmtpd, with SSL after the greeting (STARTTLS on POP3 and submission
// ports) and the test authority as
// [Security] CaFile.
class CheckEmailServers : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    FApp->setQuitOnLastWindowClosed(false);
    // The servers come first, because the path of their CA file goes into the configuration the
    // root is created with.
    FServers.emplace(MailServers::FromEnvironment());
    FRoot.emplace(MailRoot::Options{.ProgramConfig =
                                        "[Security]\nCaFile=" + FServers->Get("CA_FILE") + "\n"});
  }
  void TearDown() override {
    FRoot.reset();
    QtAppTest::TearDown();
  }
  // A wrong aPassword spoils both logins, because SMTP is told to use the POP3 one. The SMTP port
  // is the submission port.
  Ref<inquiry::TRcAccount> Account(const std::string& aPassword) {
    auto account = inquiry::AccountManager()->CreateNewAccount("servers1");
    account->SetEmail(FServers->Get("USER"));
    account->SetPop3User(FServers->Get("USER"));
    account->SetPop3Password(aPassword);
    account->SetPop3Host(FServers->Get("HOST"));
    account->SetSmtpHost(FServers->Get("HOST"));
    account->SetPop3Port(FServers->Port("POP3_PORT"));
    account->SetSmtpPort(FServers->Port("SUBMISSION_PORT"));
    account->SetPop3UseSsl(true);
    account->SetSmtpUseSsl(true);
    account->SetSmtpUsePop3(true);
    return account;
  }

  ui::TTimingsScope FTimings{&ui::TTimings::WmInitDelay, 0ms};
  std::optional<MailServers> FServers;
  std::optional<MailRoot> FRoot;
};

TEST_F(CheckEmailServers, AGoodAccountPassesAndAWrongPasswordIsNamed) {
  struct Case {
    std::string Password;
    int Text;
    bool Done;
  };
  const Case cases[] = {{FServers->Get("PASSWORD"), ui::kLangCheckEmailPassed, true},
                        {"not-the-password", ui::kLangCheckEmailPasswordRefused, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    auto account = Account(c.Password);
    std::optional<bool> done;
    // Done blocks until its dialog closes, so the clicks are queued beforehand and run inside its
    // modal loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TfrmCheckEmail*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog);
      const std::string want = inquiry::LanguageManager()->LanguageId(c.Text);
      // Waits for the end of the thread and for the text together, up to 30 seconds, as real
      // connections and TLS handshakes take their time. The messages name the step that was
      // reached.
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return !dialog->Running() && dialog->TextStatus->text().toStdString() == want; },
          30000))
          << dialog->TextStatus->text().toStdString() << " running " << dialog->Running() << " "
          << dialog->btnConnectReceiveServer->property("styleLookup").toString().toStdString();
      QTest::mouseClick(dialog->BtnOk, Qt::LeftButton);
      // If the wait failed, BtnOk may have acted as the pause button and left the dialog open.
      // Cancel then closes it, so that Done can return.
      if (dialog->isVisible()) QTest::mouseClick(dialog->BtnCancel, Qt::LeftButton);
    });
    done = TfrmCheckEmail::Done(account.get());
    EXPECT_EQ(*done, c.Done);
  }
}

}  // namespace
}  // namespace orvane::test
