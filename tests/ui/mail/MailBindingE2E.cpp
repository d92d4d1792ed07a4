// The real program on a real X server: the demo user binds the test run's
// mail account (real POP3 and SMTP servers, mail.servers fixture) through
// the developer menu's inquiry test form, runs the connectivity test and
// saves; the mail service, the platform user and the account store hold it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

#include <cstdlib>
#include <string>

#include "framework/util/IniFile.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "tests/mail/check/MailServers.h"
#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/kit/UiSettings.h"
#include "ui/mail/FrmBindEmail.h"
#include "ui/mail/FrmCheckEmail.h"

namespace orvane::test {
namespace {

constexpr const char* kDomain = "example.test";

QString Q(const char* aText) { return QString::fromUtf8(aText); }

std::string Field(const vostra::TFormFields& aFields, const std::string& aName) {
  for (const auto& [name, value] : aFields)
    if (name == aName) return value;
  return {};
}

// The sandbox's program folder learns the servers: a template of their
// domain (SSL after the greeting on the plain POP3 port and the submission
// port, the whole address as the name) and the test authority.
void PointAtServers(const ProgramSandbox& aSandbox, const MailServers& aServers) {
  vostra::TIniFile templates(aSandbox.ProgramFolder() / "AccountInfoTemplate.ini");
  const std::string section = std::string("AccountInfoTemplate.") + kDomain;
  templates.WriteString("AccountInfoTemplate", kDomain, "");
  templates.WriteString(section, "Pop3", aServers.Get("HOST"));
  templates.WriteBool(section, "Pop3UseSsl", true);
  templates.WriteInteger(section, "Pop3Port", aServers.Port("POP3_PORT"));
  templates.WriteString(section, "Smtp", aServers.Get("HOST"));
  templates.WriteBool(section, "SmtpUseSsl", true);
  // The plain SMTP listener offers no STARTTLS; the submission port does.
  templates.WriteInteger(section, "SmtpPort", aServers.Port("SUBMISSION_PORT"));
  templates.WriteString(section, "UserNameMode", "NameDomain");
  ASSERT_TRUE(templates.UpdateFile());

  vostra::TIniFile config(aSandbox.ProgramFolder() / "Orvane.cfg");
  config.WriteString("Security", "CaFile", aServers.Get("CA_FILE"));
  ASSERT_TRUE(config.UpdateFile());
}

// The developer menu's inquiry test form, opened as a user does: the logo's
// corners in the order of the default code, then "测试询盘".
void OpenTestForm(UiDriver& aUi, ui::TfrmMain* aWindow, QWidget** aForm) {
  QMenu* menu = aWindow->pmDebug;
  QWidget* corners[] = {nullptr, aWindow->LyDebug1, aWindow->LyDebug2, aWindow->LyDebug3,
                        aWindow->LyDebug4};
  // The taps count only within two seconds of each other: on a loaded
  // machine a main thread busy after the login can stretch them, and a user
  // taps the code again.
  ASSERT_TRUE(aUi.WaitIdle());
  bool opened = false;
  for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
    for (char corner : std::string(ui::TUiSettings::kDefaultDebugMenuCode))
      aUi.Click(corners[corner - '0']);
    opened = aUi.WaitUntil([&] { return menu->isVisible(); }, UiDriver::Ms(3000));
  }
  ASSERT_TRUE(opened) << "no developer menu";
  QAction* item = aUi.OnMain([&]() -> QAction* {
    for (QAction* action : menu->actions())
      if (action->text() == Q(ui::kTextMenuTestInquiry)) return action;
    return nullptr;
  });
  ASSERT_TRUE(item);
  aUi.Click(menu, aUi.OnMain([&] { return menu->actionGeometry(item).center(); }));
  ASSERT_TRUE(aUi.WaitUntil([&] {
    QWidget* form = aUi.Find(Q(ui::kTextDebugFormName));
    return form && form->isVisible();
  })) << "no test form; the menu is "
      << (aUi.OnMain([&] { return menu->isVisible(); }) ? "open" : "closed");
  *aForm = aUi.Find(Q(ui::kTextDebugFormName));
}

TEST(MailBindingE2E, TheDemoUserBindsTheTestAccountThroughTheDeveloperMenu) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  const MailServers servers = MailServers::FromEnvironment();
  const std::string user = servers.Get("USER");
  const std::string host = servers.Get("HOST");
  ProgramSandbox sandbox;
  PointAtServers(sandbox, servers);
  standin::TStandin& standin = sandbox.Standin().Server();

  const int code = RunOrvane([&](UiDriver& aUi) {
    LogInAsDemo(aUi);
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);
    QWidget* form = nullptr;
    OpenTestForm(aUi, window, &form);
    ASSERT_TRUE(form);
    auto* configure = aUi.OnMain([&] { return form->findChild<QPushButton*>("Button4"); });
    ASSERT_TRUE(configure);
    EXPECT_EQ(aUi.OnMain([&] { return configure->text(); }), Q(ui::kTextDebugBindAccount));
    // The account is read under a waiting overlay; the wizard follows.
    ASSERT_TRUE(aUi.OpenModal([configure] { configure->click(); }));
    ui::TfrmBindEmail* wizard = nullptr;
    ASSERT_TRUE(aUi.WaitUntil([&] {
      wizard = qobject_cast<ui::TfrmBindEmail*>(QApplication::activeModalWidget());
      return wizard && wizard->isVisible();
    }));
    aUi.Screenshot(wizard, "bind_account");

    // The template of the address's domain fills the servers: "下一步" goes
    // straight to the summary.
    aUi.OnMain([&] {
      wizard->EdtEmail->clear();
      wizard->edtPwd->clear();
    });
    aUi.Type(wizard->EdtEmail, QString::fromStdString(user));
    aUi.Type(wizard->edtPwd, QString::fromStdString(servers.Get("PASSWORD")));
    aUi.Screenshot(wizard, "bind_account_typed");
    aUi.Click(wizard->BtnOk);
    ASSERT_TRUE(aUi.WaitUntil([&] { return wizard->PageIndex() == ui::TfrmBindEmail::pgSummary; }));
    EXPECT_EQ(aUi.OnMain([&] { return wizard->TextEmail->text(); }), QString::fromStdString(user));
    aUi.Screenshot(wizard, "bind_summary");

    // The connectivity test passes all four steps.
    auto* check = qobject_cast<ui::TfrmCheckEmail*>(
        aUi.OpenModal([wizard] { wizard->btnCheckEmail->click(); }));
    ASSERT_TRUE(check);
    const QString passed =
        QString::fromStdString(inquiry::LanguageManager()->LanguageId(ui::kLangCheckEmailPassed));
    ASSERT_TRUE(
        aUi.WaitUntil([&] { return !check->Running() && check->TextStatus->text() == passed; },
                      UiDriver::Ms(60000)))
        << aUi.OnMain([&] { return check->TextStatus->text(); }).toStdString();
    aUi.OnMain([&] {
      const QPushButton* steps[] = {check->btnConnectReceiveServer, check->btnReceiveEmail,
                                    check->btnConnectSenderServer, check->btnSendEMail};
      for (const QPushButton* step : steps)
        EXPECT_TRUE(step->property("styleLookup").toString().endsWith("_pass_style"))
            << step->objectName().toStdString() << " "
            << step->property("styleLookup").toString().toStdString();
    });
    aUi.Screenshot(check, "check_passed");
    aUi.Click(check->BtnOk);
    ASSERT_TRUE(aUi.WaitUntil([&] { return QApplication::activeModalWidget() == wizard; }));

    // "完成" saves with the mail service, the platform user and the store.
    aUi.Click(wizard->CornerButton7);
    const QString saved =
        QString::fromStdString(inquiry::LanguageManager()->LanguageId(ui::kLangBindEmailSaved));
    ASSERT_TRUE(aUi.WaitUntil([&] {
      QWidget* box = QApplication::activeModalWidget();
      auto* text = box && box != wizard ? box->findChild<QLabel*>("LabText") : nullptr;
      return text && text->text() == saved && box->isVisible();
    }));
    aUi.Screenshot(window, "bind_saved");
    aUi.AnswerBox(Q(ui::kTextButtonOk));
    ASSERT_TRUE(aUi.WaitUntil([&] {
      auto* open = aUi.Find<ui::TfrmBindEmail>("frmBindEmail");
      return !open || !open->isVisible();
    }));
    EXPECT_TRUE(aUi.WaitIdle());

    const standin::TModel model = standin.Snapshot();
    const standin::TMailAccount* bound = nullptr;
    for (const standin::TMailAccount& account : model.MailAccounts)
      if (account.Email == user) bound = &account;
    ASSERT_TRUE(bound) << "the mail service holds no " << user;
    EXPECT_EQ(Field(bound->Settings, "pop3_host"), host);
    EXPECT_EQ(Field(bound->Settings, "smtp_host"), host);
    std::string profileEmail = "<no user>";
    for (const standin::TUser& account : model.Users)
      if (account.UserId == StandinServer::DemoUserId) {
        auto email = account.Profile.find("email");
        profileEmail = email == account.Profile.end() ? std::string() : email->second;
      }
    EXPECT_EQ(profileEmail, user);
    aUi.OnMain([&] {
      auto stored =
          inquiry::AccountManager()->GetAccount(inquiry::ConfigManager()->AccountResPath().get());
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->Email(), user);
      EXPECT_EQ(stored->Pop3Host(), host);
      EXPECT_EQ(stored->SmtpHost(), host);
      EXPECT_EQ(stored->Pop3Port(), servers.Port("POP3_PORT"));
      EXPECT_EQ(stored->SmtpPort(), servers.Port("SUBMISSION_PORT"));
      EXPECT_TRUE(stored->Pop3UseSsl());
      EXPECT_TRUE(stored->SmtpUseSsl());
    });

    aUi.OnMain([&] { form->close(); });
    ASSERT_TRUE(aUi.OpenModal([window] { window->close(); }));
    aUi.AnswerBox(Q(ui::kTextButtonYes));
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
