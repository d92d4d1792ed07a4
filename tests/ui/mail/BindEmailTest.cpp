// The mail-account binding wizard over the real managers against the
// stand-in: templates and suggestions, the page flow, the checks of page 0,
// and what a save writes (or leaves) with the mail service, the platform
// user, the cloud mails and the account database.

#include "ui/mail/FrmBindEmail.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/res/ResId.h"
#include "tests/support/ui/HeldPoster.h"
#include "tests/ui/mail/BindEmailFixture.h"
#include "tools/standin/Faults.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"

namespace orvane::test {
namespace {

using inquiry::TRcResPath;
using ui::TfrmBindEmail;
using vostra::Ref;

std::string Str(const QString& aText) { return aText.toStdString(); }

// Returns the row texts top to bottom, so comparing with a vector checks the order of the
// suggestions as well as their content.
std::vector<std::string> Rows(const QListWidget* aList) {
  std::vector<std::string> rows;
  for (int i = 0; i < aList->count(); ++i) rows.push_back(Str(aList->item(i)->text()));
  return rows;
}

TEST_F(BindEmailTest, TheAddressFillsTheServersFromItsTemplateOrFromItsDomain) {
  // One typed address and what the wizard must show for it. Held goes into the name box and both
  // host boxes before the address is entered, which tells a value that gets replaced from one that
  // is only filled when empty.
  struct Case {
    const char* Email;
    const char* Held;  // what the name and host boxes held before; null: empty
    const char* Name;
    const char* Pop3;
    int Pop3Port;
    bool Pop3Ssl;
    const char* Smtp;
    int SmtpPort;
    bool SmtpSsl;
    int NextPage;
  };
  // A template replaces whatever was held and sets ports and SSL, so the wizard goes straight to
  // page 2. Without a template the domain gives the hosts: unknown.org becomes pop.unknown.org and
  // smtp.unknown.org, but only in empty boxes, and ports and SSL stay as they were. The name is
  // the whole address for qq.com but only the part before the @ for qmail.test.
  const Case cases[] = {
      {"li@qq.com", "held", "li@qq.com", "pop.qq.com", 995, true, "smtp.qq.com", 465, true, 2},
      // The domain is looked up with its case ignored (the templates keep
      // their domains in lower case).
      {"li@QMAIL.test", nullptr, "li", "pop3.qmail.test", 110, false, "mail.qmail.test", 25, false,
       2},
      {"li@unknown.org", nullptr, "li", "pop.unknown.org", 0, false, "smtp.unknown.org", 0, false,
       1},
      {"li@unknown.org", "held", "held", "held", 0, false, "held", 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Email + std::string(c.Held ? " over held boxes" : ""));
    TfrmBindEmail* wizard = Open();
    // Start from a known state, so that a port or SSL box seen later was set by the template. The
    // ports come after the boxes, so 0 overwrites any port that a toggled box may put in.
    wizard->ckbPop3UseSsl->setChecked(false);
    wizard->ckbSmtpUseSsl->setChecked(false);
    wizard->edtPop3Port->setValue(0);
    wizard->edtSmtpPort->setValue(0);
    const QString held = c.Held ? QString(c.Held) : QString();
    wizard->edtEmailName->setText(held);
    wizard->edtPop3Host->setText(held);
    wizard->edtSmtpHost->setText(held);
    EnterAccount(c.Email, "secret");
    EXPECT_EQ(Str(wizard->edtEmailName->text()), c.Name);
    EXPECT_EQ(Str(wizard->edtPop3Host->text()), c.Pop3);
    EXPECT_EQ(wizard->edtPop3Port->value(), c.Pop3Port);
    EXPECT_EQ(wizard->ckbPop3UseSsl->isChecked(), c.Pop3Ssl);
    EXPECT_EQ(Str(wizard->edtSmtpHost->text()), c.Smtp);
    EXPECT_EQ(wizard->edtSmtpPort->value(), c.SmtpPort);
    EXPECT_EQ(wizard->ckbSmtpUseSsl->isChecked(), c.SmtpSsl);
    EXPECT_EQ(Str(wizard->TextEmail->text()), c.Email);
    EXPECT_EQ(wizard->PageIndex(), c.NextPage);
    // An address without a template stops at the servers page, and CornerButton4 takes it on to
    // the summary. With a template the wizard is already there.
    if (c.NextPage == TfrmBindEmail::pgServers) {
      QTest::mouseClick(wizard->CornerButton4, Qt::LeftButton);
      EXPECT_EQ(wizard->PageIndex(), TfrmBindEmail::pgSummary);
    }
    // "上一步" of the summary goes back the way it came.
    QTest::mouseClick(wizard->CornerButton9, Qt::LeftButton);
    // Going back from the summary skips the servers page if it was skipped on the way in: a
    // template address returns to page 0, any other to page 1.
    EXPECT_EQ(wizard->PageIndex(), c.NextPage == 2 ? 0 : 1);
  }
}

TEST_F(BindEmailTest, SuggestionsOfferTheTemplateDomainsBehindTheTypedText) {
  struct Case {
    const char* Typed;
    std::vector<std::string> Rows;
    int Height;
  };
  // The text before the @ is kept and the text after it filters the domains by their beginning,
  // ignoring case: "li@q" drops 163.com, and "li@QM" leaves only qmail.test. A complete domain
  // leaves nothing to offer. The heights do not simply grow with the rows: one row gives 60 and
  // five give 220, but six give 200.
  const Case cases[] = {
      {"li",
       {"li@qq.com", "li@qmail.test", "li@qa.test", "li@qb.test", "li@qc.test", "li@163.com"},
       200},
      {"li@q", {"li@qq.com", "li@qmail.test", "li@qa.test", "li@qb.test", "li@qc.test"}, 220},
      {"li@QM", {"li@qmail.test"}, 60},
      {"li@qq.com", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    TfrmBindEmail* wizard = Open();
    // Real key events are sent, rather than setting the text, because the list has to open in
    // answer to typing.
    QTest::keyClicks(wizard->EdtEmail, c.Typed);
    EXPECT_EQ(Rows(wizard->lbList), c.Rows);
    EXPECT_EQ(wizard->PopupEmail->isVisible(), !c.Rows.empty());
    // With nothing to offer the popup stays hidden, so its size and current row have no expected
    // value.
    if (c.Rows.empty()) continue;
    EXPECT_EQ(wizard->PopupEmail->height(), c.Height);
    EXPECT_EQ(wizard->PopupEmail->width(), wizard->EdtEmail->width());
    EXPECT_EQ(wizard->lbList->currentRow(), 0);
  }
}

TEST_F(BindEmailTest, SuggestionKeysWrapTakeTheRowAndBackspaceClosesTheList) {
  TfrmBindEmail* wizard = Open();
  QTest::keyClicks(wizard->EdtEmail, "li@q");
  ASSERT_TRUE(wizard->PopupEmail->isVisible());
  // "li@q" offers five rows and the first is current, so wrapping upwards lands on index 4.
  QTest::keyClick(wizard->EdtEmail, Qt::Key_Up);
  EXPECT_EQ(wizard->lbList->currentRow(), 4) << "up from the first row is the last";
  QTest::keyClick(wizard->EdtEmail, Qt::Key_Down);
  EXPECT_EQ(wizard->lbList->currentRow(), 0) << "down from the last row is the first";
  QTest::keyClick(wizard->EdtEmail, Qt::Key_Down);
  QTest::keyClick(wizard->EdtEmail, Qt::Key_Return);
  EXPECT_EQ(Str(wizard->EdtEmail->text()), "li@qmail.test");
  EXPECT_FALSE(wizard->PopupEmail->isVisible());
  // While the list is open, Enter belongs to the list. If it also reached the page, the wizard
  // would try to leave page 0 with no password typed.
  EXPECT_EQ(wizard->PageIndex(), TfrmBindEmail::pgAccount) << "Enter took the row only";
  EXPECT_EQ(QApplication::focusWidget(), wizard->edtPwd);
  // Taking a row fills the servers just as typing the whole address does.
  EXPECT_EQ(Str(wizard->edtPop3Host->text()), "pop3.qmail.test");

  // Taking the row moved the focus to the password box, so it is put back before typing again.
  wizard->EdtEmail->clear();
  wizard->EdtEmail->setFocus();
  QTest::keyClicks(wizard->EdtEmail, "a");
  ASSERT_TRUE(wizard->PopupEmail->isVisible());
  QTest::keyClick(wizard->EdtEmail, Qt::Key_Backspace);
  EXPECT_FALSE(wizard->PopupEmail->isVisible());
}

TEST_F(BindEmailTest, PageZeroRefusesABadAddressOrABlankPasswordAndStoresItTrimmed) {
  struct Case {
    const char* Email;
    const char* Password;
    const char* Box;  // null: accepted
    const char* Focus;
  };
  const Case cases[] = {
      {"not-an-address", "secret", ui::kTextBindEmailBadAddress, "EdtEmail"},
      {"li@qq.com", "   ", ui::kTextBindEmailBadPassword, "edtPwd"},
      {" li@qq.com ", "  secret  ", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Email);
    TfrmBindEmail* wizard = Open();
    // Requests collects the boxes shown, so it is emptied for each row; otherwise the box of the
    // previous row would be counted again.
    FPresenter->Requests.clear();
    EnterAccount(c.Email, c.Password);
    if (c.Box) {
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.Box});
      EXPECT_EQ(wizard->PageIndex(), TfrmBindEmail::pgAccount);
      // Focus holds an object name. The focus must go to the box that has to be corrected: the
      // address for the first row, the password for the second.
      EXPECT_EQ(QApplication::focusWidget(), wizard->findChild<QWidget*>(c.Focus));
      continue;
    }
    EXPECT_TRUE(Boxes().empty());
    // The account is read only after CornerButton4, the button that moves on from the servers
    // page, has been clicked.
    QTest::mouseClick(wizard->CornerButton2, Qt::LeftButton);
    QTest::mouseClick(wizard->CornerButton4, Qt::LeftButton);
    auto* account = wizard->Account();
    EXPECT_EQ(account->Email(), "li@qq.com");
    EXPECT_EQ(account->Pop3User(), "li@qq.com");
    EXPECT_EQ(account->Pop3Password(), "secret");
    // The SMTP login stays empty because SmtpUsePop3 is set: the POP3 login serves for both, and a
    // second copy is not stored.
    EXPECT_TRUE(account->SmtpUser().empty());
    EXPECT_TRUE(account->SmtpPassword().empty());
    EXPECT_TRUE(account->SmtpUsePop3());
  }
}

TEST_F(BindEmailTest, TheSslBoxesReplaceTypedPorts) {
  TfrmBindEmail* wizard = Open();
  EnterAccount("li@unknown.org", "secret");
  ASSERT_EQ(wizard->PageIndex(), TfrmBindEmail::pgServers);
  struct Case {
    QCheckBox* Box;
    QSpinBox* Port;
    int On, Off;
  };
  // The first click turns the box on and the second turns it off, so both boxes must start
  // unchecked, as they do for a domain without a template.
  for (const Case& c : {Case{wizard->ckbPop3UseSsl, wizard->edtPop3Port, 995, 110},
                        Case{wizard->ckbSmtpUseSsl, wizard->edtSmtpPort, 465, 25}}) {
    // 2525 is none of the four expected ports, so finding 995, 110, 465 or 25 afterwards proves
    // that the click wrote it.
    c.Port->setValue(2525);
    QTest::mouseClick(c.Box, Qt::LeftButton);
    EXPECT_EQ(c.Port->value(), c.On);
    c.Port->setValue(2525);
    QTest::mouseClick(c.Box, Qt::LeftButton);
    EXPECT_EQ(c.Port->value(), c.Off);
  }
  // The account's own ports stay when its values fill the boxes.
  wizard->ckbPop3UseSsl->setChecked(true);
  // Set after the box is checked, so a port written by the toggle cannot replace it.
  wizard->edtPop3Port->setValue(1995);
  QTest::mouseClick(wizard->CornerButton4, Qt::LeftButton);
  // A second wizard on the same account must show 1995. It would show 995 if checking the SSL box
  // while loading were handled like a click after the port had been filled in.
  TfrmBindEmail again(Ref<inquiry::TRcAccount>(wizard->Account()));
  EXPECT_EQ(again.edtPop3Port->value(), 1995);
  EXPECT_TRUE(again.ckbPop3UseSsl->isChecked());
}

TEST_F(BindEmailTest, FinishWithoutATestSavesEverywhereAndDropsTheOldCloudMails) {
  // A cloud mail is stored first, so that its removal by the save can be seen.
  const Ref<TRcResPath> mail = StoreCloudMail();
  TfrmBindEmail* wizard = Open();
  EnterAccount("li@qq.com", "secret");
  ASSERT_EQ(wizard->PageIndex(), TfrmBindEmail::pgSummary);
  // CornerButton7 saves directly from the summary, with no connectivity test before it. The save
  // goes on after the click returns, so everything below needs WaitIdle.
  QTest::mouseClick(wizard->CornerButton7, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         inquiry::LanguageManager()->LanguageId(ui::kLangBindEmailSaved)});
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_FALSE(wizard->isVisible());

  const standin::TModel model = FStandin->Server().Snapshot();
  bool bound = false;
  for (const auto& account : model.MailAccounts) bound = bound || account.Email == "li@qq.com";
  EXPECT_TRUE(bound);
  EXPECT_EQ(ProfileEmail(), "li@qq.com");
  ASSERT_EQ(FStandin->Server().RequestsOf(kAddUser).size(), 1u);
  EXPECT_FALSE(inquiry::InquiryMailManager()->GetCloudMail(mail.get()));
  auto stored = inquiry::AccountManager()->GetAccount(AccountPath().get());
  EXPECT_EQ(stored.get(), wizard->Account()) << "the saved record is the engine's";
  // The line above compares only the object. A second record made with the same id must carry the
  // saved values too, which shows that they were written and not just set in memory.
  auto reread = inquiry::AccountManager()->CreateNewAccount(stored->ResId()->Id());
  EXPECT_EQ(reread->Email(), "li@qq.com");
  EXPECT_EQ(reread->Name(), "li@qq.com");
  EXPECT_EQ(reread->Pop3Host(), "pop.qq.com");
  EXPECT_EQ(reread->Pop3Password(), "secret");
}

TEST_F(BindEmailTest, AnAddressEqualToTheProfileLeavesThePlatformUserAndTheCloudMails) {
  const Ref<TRcResPath> mail = StoreCloudMail();
  // The wizard is given the address the platform user already has, so there is nothing to change
  // there: no kAddUser request may go out, and the cloud mails still belong to the bound address.
  const std::string own = ProfileEmail();
  TfrmBindEmail* wizard = Open();
  EnterAccount(own, "secret");
  QTest::mouseClick(wizard->CornerButton4, Qt::LeftButton);
  QTest::mouseClick(wizard->CornerButton7, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  EXPECT_TRUE(FStandin->Server().RequestsOf(kAddUser).empty());
  EXPECT_TRUE(inquiry::InquiryMailManager()->GetCloudMail(mail.get()));
}

TEST_F(BindEmailTest, AFailedSaveShowsItsErrorStaysOpenAndChangesNothingAfterIt) {
  struct Case {
    const char* Route;
    std::string Box;
    bool ProfileChanged;
  };
  // Each row makes one of the two requests of a save fail. For kAddUser the wording is left open
  // by an empty Box, and only a text that is not empty is required.
  const Case cases[] = {
      {kSaveMailInfo, inquiry::LanguageManager()->LanguageId(ui::kLangBindEmailSaveRefused), false},
      {kAddUser, "", false},
  };
  const std::string profile = ProfileEmail();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Route);
    const Ref<TRcResPath> mail = StoreCloudMail();
    // Read again for each row, so a row is compared with the state it started from.
    const std::string before = inquiry::AccountManager()->GetAccount(AccountPath().get())->Email();
    // Only the next request to this route fails, with an error code as its answer. The fault is
    // set up before the wizard opens, so it is in place for the save.
    FStandin->Server().FailNext(c.Route, 1, standin::TFault::ErrorCode("E0000001"));
    FPresenter->Requests.clear();
    TfrmBindEmail* wizard = Open();
    EnterAccount("li@qq.com", "secret");
    QTest::mouseClick(wizard->CornerButton7, Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(FPresenter->Requests.size(), 1u);
    EXPECT_EQ(FPresenter->Requests[0].Type, ui::mtError);
    if (!c.Box.empty()) {
      EXPECT_EQ(FPresenter->Requests[0].Text, c.Box);
    }
    EXPECT_FALSE(FPresenter->Requests[0].Text.empty());
    // The wizard stays on the summary with its input, so the user can try again.
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->PageIndex(), TfrmBindEmail::pgSummary);
    EXPECT_EQ(ProfileEmail(), profile);
    EXPECT_TRUE(inquiry::InquiryMailManager()->GetCloudMail(mail.get()));
    // The record is made anew from the stored id, so a value written before the failure would show
    // here even if the cached account still had the old address.
    auto reread = inquiry::AccountManager()->CreateNewAccount(
        inquiry::AccountManager()->GetAccount(AccountPath().get())->ResId()->Id());
    EXPECT_EQ(reread->Email(), before);
  }
}

// Runs aProc on the wizard once DoEdit has read the account and shown it.
void WhenTheWizardShows(std::function<void(TfrmBindEmail*)> aProc) {
  // DoEdit blocks in its modal loop, so the test acts from a timer that runs inside that loop. The
  // timer has no parent and deletes itself once it has found the wizard.
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [poll, proc = std::move(aProc)] {
    // The waiting overlay can be the active modal widget first. The cast gives null for it, and
    // the timer goes on polling.
    auto* wizard = qobject_cast<TfrmBindEmail*>(QApplication::activeModalWidget());
    if (!wizard || !wizard->isVisible()) return;
    // Stopped before proc runs, because proc may handle events and would otherwise be entered
    // again. deleteLater keeps the timer, and with it the lambda that owns proc, alive until
    // control is back in the event loop.
    poll->stop();
    poll->deleteLater();
    proc(wizard);
  });
  poll->start(0);
}

TEST_F(BindEmailTest, DoEditSavesThroughTheModalWizardAndClosingAfterEditsChangesNothing) {
  auto cached = inquiry::AccountManager()->GetAccount(AccountPath().get());
  const std::string before = cached->Email();
  struct Case {
    bool Save;
    bool Result;
  };
  // Closing comes first, while the account still has its old values; the save then changes them
  // for good.
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.Save ? "finish" : "close");
    WhenTheWizardShows([&](TfrmBindEmail* aWizard) {
      EXPECT_EQ(aWizard->PageIndex(), TfrmBindEmail::pgAccount);
      aWizard->EdtEmail->setText("wu@Qmail.test");
      aWizard->edtPwd->setText("secret");
      QTest::mouseClick(aWizard->BtnOk, Qt::LeftButton);
      QTest::mouseClick(c.Save ? aWizard->CornerButton7 : aWizard->CornerButton8, Qt::LeftButton);
    });
    EXPECT_EQ(TfrmBindEmail::DoEdit(AccountPath().get()), c.Result);
    auto now = inquiry::AccountManager()->GetAccount(AccountPath().get());
    // The address is stored as typed, capital Q included, although the template lookup ignores
    // case and gives the name "wu".
    EXPECT_EQ(now->Email(), c.Save ? "wu@Qmail.test" : before);
    if (!c.Save) {
      EXPECT_EQ(now.get(), cached.get()) << "the engine's record was not touched";
    }
    EXPECT_EQ(now->Name(), c.Save ? "wu" : cached->Name());
  }
  // A path whose first id is not a mail account opens nothing.
  auto other = TRcResPath::Create({inquiry::TRcResId::Create(inquiry::rtPlatform, "P1")});
  bool shown = false;
  // Should a modal window open after all, this closes it, so the test fails instead of hanging in
  // DoEdit.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = true;
      modal->close();
    }
  });
  EXPECT_FALSE(TfrmBindEmail::DoEdit(other.get()));
  // DoEdit may return without running an event loop. This gives the timer its turn while the local
  // it refers to still exists.
  QTest::qWait(0);
  EXPECT_FALSE(shown);
}

TEST_F(BindEmailTest, DoEditReadsTheAccountOnAWorkerWhileItsCallerHandlesEvents) {
  // This poster holds back what workers send to the main thread until Release, which keeps DoEdit
  // at the point between reading the account and showing it.
  auto poster = std::make_shared<THeldPoster>();
  ui::TProgressQueue::SetMainThreadPoster(poster);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    // The read ended on its worker while this thread ran this timer under
    // the waiting overlay; its completion waits to reach this thread.
    const bool read = QTest::qWaitFor([&] { return poster->Held() > 0; });
    EXPECT_TRUE(read) << "no read on a worker while DoEdit waited";
    QWidget* modal = QApplication::activeModalWidget();
    if (!read || !modal) {
      // Without the release and the close, DoEdit would never return and the failure would turn
      // into a hang.
      poster->Release();
      if (modal) modal->close();
      return;
    }
    EXPECT_FALSE(qobject_cast<TfrmBindEmail*>(modal)) << "the wizard before its account was read";
    seen = true;
    // Set up before the release, because the wizard can open as soon as the held completion runs.
    WhenTheWizardShows([](TfrmBindEmail* aWizard) {
      EXPECT_EQ(aWizard->EdtEmail->text().toStdString(),
                inquiry::AccountManager()->GetAccount(AccountPath().get())->Email());
      QTest::mouseClick(aWizard->BtnCancel, Qt::LeftButton);
    });
    poster->Release();
  });
  EXPECT_FALSE(TfrmBindEmail::DoEdit(AccountPath().get()));
  // DoEdit also returns false when the timer above gives up early, so its result alone does not
  // prove that the overlay was seen.
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace orvane::test
