/*
 * Takes a test from the program's start to a logged-in main window, on to its tabs and out through
 * the quit question, using the real widgets. StartAs waits for the window, runs LogIn and waits
 * for idle; OpenTab and Quit then work on the window it returned. Steps wait for a state the
 * program shows instead of a fixed time.
 */
#include "tests/support/ui/DemoLogin.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QWindow>

#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/UiDriver.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/home/FrameHome.h"
#include "ui/kit/FrameBase.h"

namespace orvane::test {

void LogIn(UiDriver& aUi, const QString& aUser, const QString& aPassword) {
  auto* home = aUi.Find<ui::TFreHome>("FreHome");
  ASSERT_TRUE(home);
  aUi.Click(home->BtnLogin);
  // Typing starts only when the panel covers the page exactly, not as soon as it appears.
  ASSERT_TRUE(aUi.WaitUntil([&] { return home->PanLogin->geometry() == home->Page->rect(); }));
  aUi.Type(home->EdtAccount, aUser);
  aUi.Type(home->EdtPsd, aPassword);
  aUi.Key(home->EdtPsd, Qt::Key_Return);
  ASSERT_TRUE(aUi.WaitUntil([&] { return home->Ctrl_GetLogin() && home->PanLogin->isHidden(); }));
}

void LogInAsDemo(UiDriver& aUi) {
  LogIn(aUi, StandinServer::DemoUser, StandinServer::DemoPassword);
}

ui::TfrmMain* StartAs(UiDriver& aUi, const QString& aUser, const QString& aPassword) {
  auto* window = aUi.Find<ui::TfrmMain>("frmMain");
  if (!window) {
    ADD_FAILURE() << "no main window";
    return nullptr;
  }
  // windowHandle() is null until the native window exists, so it is tested before isExposed().
  if (!aUi.WaitUntil(
          [window] { return window->windowHandle() && window->windowHandle()->isExposed(); }) ||
      !aUi.WaitIdle()) {
    ADD_FAILURE() << "the main window did not show and settle";
    return nullptr;
  }
  LogIn(aUi, aUser, aPassword);
  // An ASSERT in LogIn returns from LogIn alone, so its failure has to be picked up here.
  if (::testing::Test::HasFatalFailure()) return nullptr;
  if (!aUi.WaitIdle()) {
    ADD_FAILURE() << "the program did not settle after the login";
    return nullptr;
  }
  return window;
}

ui::TfrmMain* StartAsDemo(UiDriver& aUi) {
  return StartAs(aUi, StandinServer::DemoUser, StandinServer::DemoPassword);
}

ui::TFreBase* OpenTab(UiDriver& aUi, ui::TfrmMain* aWindow, QAbstractButton* aButton, int aTab) {
  aUi.Click(aButton);
  ui::TFreBase* frame = nullptr;
  // The frame is fetched anew in each round, as it may still be null in the first ones; the last
  // value is what the caller gets.
  if (!aUi.WaitUntil([&] {
        frame = aWindow->Frame(aTab);
        return aWindow->TabControl->currentIndex() == aTab && frame && frame->isVisible();
      }) ||
      !aUi.WaitIdle()) {
    ADD_FAILURE() << "tab " << aTab << " did not open";
    return nullptr;
  }
  return frame;
}

void Quit(UiDriver& aUi, ui::TfrmMain* aWindow) {
  ASSERT_TRUE(aUi.OpenModal([aWindow] { aWindow->close(); }));
  EXPECT_EQ(aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes)).Text,
            QString::fromUtf8(ui::kTextAskQuit));
}

}  // namespace orvane::test
