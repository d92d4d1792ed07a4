#include "tests/support/ui/DemoLogin.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/UiDriver.h"
#include "ui/home/FrameHome.h"

namespace orvane::test {

void LogInAsDemo(UiDriver& aUi) {
  auto* home = aUi.Find<ui::TFreHome>("FreHome");
  ASSERT_TRUE(home);
  aUi.Click(home->BtnLogin);
  ASSERT_TRUE(aUi.WaitUntil([&] { return home->PanLogin->geometry() == home->Page->rect(); }));
  aUi.Type(home->EdtAccount, StandinServer::DemoUser);
  aUi.Type(home->EdtPsd, StandinServer::DemoPassword);
  aUi.Key(home->EdtPsd, Qt::Key_Return);
  ASSERT_TRUE(aUi.WaitUntil([&] { return home->Ctrl_GetLogin() && home->PanLogin->isHidden(); }));
}

}  // namespace orvane::test
