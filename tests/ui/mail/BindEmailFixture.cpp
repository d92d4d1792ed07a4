#include "tests/ui/mail/BindEmailFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "tests/support/TestEnv.h"
#include "tests/support/biz/LoginAccount.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"

namespace orvane::test {

std::string BindEmailTest::Templates() {
  // The first section lists the domains as bare keys, and each one has a section of its own named
  // after it. The last four give a POP3 server and nothing else.
  return "[AccountInfoTemplate]\nqq.com=\nQmail.test=\nqa.test=\nqb.test=\nqc.test=\n163.com=\n"
         "[AccountInfoTemplate.qq.com]\nPop3=pop.qq.com\nPop3UseSsl=true\nPop3Port=995\n"
         "Smtp=smtp.qq.com\nSmtpUseSsl=true\nSmtpPort=465\nUserNameMode=NameDomain\n"
         "[AccountInfoTemplate.Qmail.test]\nPop3=pop3.qmail.test\nPop3UseSsl=false\n"
         "Pop3Port=110\nSmtp=mail.qmail.test\nSmtpUseSsl=false\nSmtpPort=25\n"
         "UserNameMode=Name\n"
         "[AccountInfoTemplate.qa.test]\nPop3=pop.qa.test\n"
         "[AccountInfoTemplate.qb.test]\nPop3=pop.qb.test\n"
         "[AccountInfoTemplate.qc.test]\nPop3=pop.qc.test\n"
         "[AccountInfoTemplate.163.com]\nPop3=pop.163.com\n";
}

void BindEmailTest::SetUp() {
  QtAppTest::SetUp();
  // Otherwise closing the wizard, the last window, would ask the application to quit in the middle
  // of a test.
  FApp->setQuitOnLastWindowClosed(false);
  ui::TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
  FStandin = std::make_unique<StandinServer>();
  MailRoot::Options options;
  options.Business =
      BizRoot::Servers{FStandin->BusinessUrl(), FStandin->FileUrl(), FStandin->RootUrl()};
  options.ServiceUrl = FStandin->MailServiceUrl();
  options.StartEngine = false;
  FRoot = std::make_unique<MailRoot>(std::move(options));
  // The templates have to lie in the program folder before the roots start and the managers look
  // for them.
  WriteFile(FRoot->Biz().ProgramFolder() / "AccountInfoTemplate.ini", Templates());
  FRoot->Start();
  FRoot->Biz().Start();
  inquiry::ConfigManager()->SetAccountPath(SaveLoginAccount(
      StandinServer::DemoUserId, StandinServer::Token(StandinServer::DemoPassword)));
  inquiry::ConfigManager()->RefreshInquiryAccount();
}

void BindEmailTest::TearDown() {
  // Workers and completions may still use the wizard and the managers, so they must have ended
  // before anything is released.
  EXPECT_TRUE(WaitIdle());
  FWizard.reset();
  FRoot.reset();
  FStandin.reset();
  ui::TProgressQueue::SetMainThreadPoster(nullptr);
  QtAppTest::TearDown();
}

vostra::Ref<inquiry::TRcResPath> BindEmailTest::AccountPath() {
  return inquiry::ConfigManager()->AccountResPath();
}

ui::TfrmBindEmail* BindEmailTest::Open() {
  auto cached = inquiry::AccountManager()->GetAccount(AccountPath().get());
  FWizard = std::make_unique<ui::TfrmBindEmail>(
      inquiry::AccountManager()->CreateNewAccount(cached->ResId()->Id()));
  FWizard->show();
  FWizard->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(FWizard.get()));
  return FWizard.get();
}

// Needs a wizard from Open. The click only starts the work, so callers wait before they check
// results.
void BindEmailTest::EnterAccount(const std::string& aEmail, const std::string& aPassword) {
  FWizard->EdtEmail->setText(QString::fromStdString(aEmail));
  FWizard->edtPwd->setText(QString::fromStdString(aPassword));
  QTest::mouseClick(FWizard->BtnOk, Qt::LeftButton);
}

bool BindEmailTest::WaitIdle() {
  // All three conditions are needed: a worker may have ended while its completion is still queued,
  // and that completion may open a box. The wait runs the event loop and returns false when its
  // time is up.
  return QTest::qWaitFor([] {
    return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
           ui::TProgressQueue::PendingCompletions() == 0;
  });
}

std::vector<std::string> BindEmailTest::Boxes() const {
  std::vector<std::string> texts;
  for (const ui::TMessageBoxRequest& request : FPresenter->Requests) texts.push_back(request.Text);
  return texts;
}

std::string BindEmailTest::ProfileEmail() {
  const standin::TModel model = FStandin->Server().Snapshot();
  for (const standin::TUser& user : model.Users)
    if (user.UserId == StandinServer::DemoUserId) {
      auto it = user.Profile.find("email");
      // A user without an address gives an empty text; a missing user gives a marker, so the two
      // cannot be confused.
      return it == user.Profile.end() ? std::string() : it->second;
    }
  return "<no user>";
}

vostra::Ref<inquiry::TRcResPath> BindEmailTest::StoreCloudMail() {
  auto mail = inquiry::TInquiryMailManager::CreateCloudMail();
  mail->SetSubject("offer");
  return inquiry::InquiryMailManager()->SaveCloudMail(AccountPath().get(), mail.get());
}

}  // namespace orvane::test
