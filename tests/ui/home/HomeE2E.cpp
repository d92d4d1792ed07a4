// The real program's home tab on a real X server: the counters, a login as
// the demo user with "记住密码", the card, a counter's sign-on link, another
// tab, the logout, the sign-up window, and closing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/home/FrameHome.h"
#include "ui/home/ZoomText.h"
#include "ui/kit/UrlOpener.h"

namespace orvane::test {
namespace {

// The browser engine starts its processes with the first page.
constexpr UiDriver::Ms kPageTimeOut{30000};

// Whether the view shows more than its empty background. Main thread.
bool HasPainted(QWidget* aView) {
  const QImage shot = aView->grab().toImage();
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2)
      if (shot.pixel(x, y) != shot.pixel(0, 0)) return true;
  return false;
}

TEST(HomeE2E, LoginCardSignOnLinkOtherTabLogoutAndClosing) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  auto opener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(opener);

  const int code = RunOrvane([&](UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);
    ASSERT_TRUE(aUi.WaitUntil([&] { return window->windowHandle()->isExposed(); }));
    auto* home = aUi.Find<ui::TFreHome>("FreHome");
    ASSERT_TRUE(home);

    // The counters come from the stand-in.
    ASSERT_TRUE(aUi.WaitIdle());
    ASSERT_TRUE(aUi.WaitUntil([&] { return !home->txtPlatFormAll->text().isEmpty(); }));
    aUi.Screenshot(window, "home");

    // The tile opens the login panel over the page.
    aUi.Click(home->BtnLogin);
    ASSERT_TRUE(aUi.WaitUntil([&] { return home->PanLogin->geometry() == home->Page->rect(); }));
    aUi.Type(home->EdtAccount, "demo");
    aUi.Type(home->EdtPsd, "demo1234");
    aUi.Click(home->ChkPsd);
    ASSERT_TRUE(aUi.WaitUntil([&] { return home->ChkPsd->isChecked(); }));
    aUi.Screenshot(window, "login_panel");
    aUi.Key(home->EdtPsd, Qt::Key_Return);

    // The card, once the panel went and the mail side took the login.
    ASSERT_TRUE(aUi.WaitUntil([&] { return home->Ctrl_GetLogin() && home->PanLogin->isHidden(); }));
    ASSERT_TRUE(aUi.WaitIdle());
    EXPECT_EQ(aUi.OnMain([&] { return home->UserName->text(); }), QString::fromUtf8("演示用户"));
    EXPECT_TRUE(aUi.OnMain([&] { return home->LyLogin->isVisible(); }));
    aUi.Screenshot(window, "home_logged_in");

    // The total signs the user on at the platforms' page.
    aUi.Click(home->txtPlatFormAll);
    ASSERT_TRUE(aUi.WaitUntil([&] { return !opener->Opened.empty(); }));
    EXPECT_NE(aUi.OnMain([&] { return opener->Opened.back(); }).find("&userID=10001&sessionKey="),
              std::string::npos);

    // Logged in, the tabs open.
    aUi.Click(window->BtnGoods);
    EXPECT_TRUE(aUi.WaitUntil(
        [&] { return window->TabControl->currentIndex() == ui::TfrmMain::tabGoods; }));
    aUi.Click(window->BtnCloud);
    ASSERT_TRUE(
        aUi.WaitUntil([&] { return window->TabControl->currentIndex() == ui::TfrmMain::tabHome; }));

    // The logout shows the empty tile; the remembered account stays typed.
    aUi.Click(home->BtnUnlogin);
    ASSERT_TRUE(aUi.WaitUntil([&] { return home->LoginTitle->isVisible(); }));
    EXPECT_FALSE(aUi.OnMain([&] { return home->Ctrl_GetLogin(); }));
    EXPECT_EQ(aUi.OnMain([&] { return home->EdtAccount->text(); }), QString("demo"));
    aUi.Screenshot(window, "home_logged_out");

    // "现在注册" opens the stand-in's sign-up page in a window of its own.
    aUi.Click(home->BtnLogin);
    ASSERT_TRUE(aUi.WaitUntil([&] { return home->PanLogin->geometry() == home->Page->rect(); }));
    QWidget* form = aUi.OpenModal([&] { home->BtnReg->click(); }, kPageTimeOut);
    ASSERT_TRUE(form);
    auto* view = aUi.Find<QWebEngineView>("EmbeddedWB");
    ASSERT_TRUE(view);
    ASSERT_TRUE(
        aUi.WaitUntil([&] { return view->title() == QString::fromUtf8("注册"); }, kPageTimeOut));
    ASSERT_TRUE(aUi.WaitUntil([&] { return HasPainted(view); }, kPageTimeOut));
    aUi.Screenshot(form, "register");
    aUi.OnMain([&] {
      view->page()->runJavaScript(
          "document.getElementById('username').value = 'newcomer';"
          "document.getElementById('password').value = 'secret12';"
          "document.getElementById('submit').click();");
    });
    const AnsweredBox done = aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonOk), kPageTimeOut);
    EXPECT_EQ(done.Text, QString::fromUtf8(ui::kTextRegisterDone));
    EXPECT_TRUE(aUi.WaitUntil([&] { return !aUi.Find("FrmRegister"); }));

    Quit(aUi, window);
  });

  ui::SetUrlOpener(nullptr);
  EXPECT_EQ(code, 0);
  if (HasFailure())
    for (const std::string& line : sandbox.LogLines()) std::cerr << line << "\n";
}

}  // namespace
}  // namespace orvane::test
