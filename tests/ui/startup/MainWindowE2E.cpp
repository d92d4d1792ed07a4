// The real program on a real X server: the main window before a login, its
// developer menu behind the logo, dragging it by its title bar, and closing
// it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/RunOrvane.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/kit/UiSettings.h"

namespace orvane::test {
namespace {

// The action of the developer menu with that text.
QAction* MenuItem(QMenu* aMenu, const char* aText) {
  for (QAction* action : aMenu->actions())
    if (action->text() == QString::fromUtf8(aText)) return action;
  return nullptr;
}

TEST(MainWindowE2E, TheWindowItsTabsBeforeLoginTheDeveloperMenuAndClosing) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  bool ranOnAfterNo = false;

  const int code = RunOrvane([&](UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);
    ASSERT_TRUE(aUi.WaitUntil([&] { return window->windowHandle()->isExposed(); }));
    aUi.OnMain([&] {
      EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
      EXPECT_EQ(window->size(), QSize(ui::TfrmMain::kWidth, ui::TfrmMain::kHeight));
      EXPECT_EQ(window->TopBtn->buttons().size(), ui::TfrmMain::kTabCount);
    });
    aUi.Screenshot(window, "main_window");

    // Nobody logged in: every tab button leads back to the home tab.
    const QList<QAbstractButton*> buttons = aUi.OnMain([&] { return window->TopBtn->buttons(); });
    for (QAbstractButton* button : buttons) {
      aUi.Click(button);
      EXPECT_TRUE(aUi.WaitUntil([&] {
        return window->TabControl->currentIndex() == ui::TfrmMain::tabHome &&
               window->BtnCloud->isChecked();
      })) << button->objectName().toStdString();
    }
    aUi.Screenshot(window, "main_window_before_login");

    // The logo's corners in the order of the default code open the menu.
    QMenu* menu = window->pmDebug;
    QWidget* corners[] = {nullptr, window->LyDebug1, window->LyDebug2, window->LyDebug3,
                          window->LyDebug4};
    for (char corner : std::string(ui::TUiSettings::kDefaultDebugMenuCode))
      aUi.Click(corners[corner - '0']);
    ASSERT_TRUE(aUi.WaitUntil([&] { return menu->isVisible(); }));
    aUi.Screenshot(window, "developer_menu");

    // "资源浏览器" opens the resource browser.
    QAction* browserItem = MenuItem(menu, ui::kCaptionResourceBrowser);
    ASSERT_TRUE(browserItem);
    aUi.Click(menu, aUi.OnMain([&] { return menu->actionGeometry(browserItem).center(); }));
    ASSERT_TRUE(aUi.WaitUntil([&] {
      auto* browser = aUi.Find("FormResourceList");
      return browser && browser->isVisible();
    }));
    QWidget* browser = aUi.Find("FormResourceList");
    EXPECT_TRUE(aUi.WaitIdle());
    aUi.Screenshot(browser, "resource_browser");
    aUi.OnMain([&] { browser->close(); });
    ASSERT_TRUE(aUi.WaitUntil([&] { return !aUi.Find("FormResourceList"); }));

    // "打开调试模式", and from then on one tap opens the menu.
    for (char corner : std::string(ui::TUiSettings::kDefaultDebugMenuCode))
      aUi.Click(corners[corner - '0']);
    ASSERT_TRUE(aUi.WaitUntil([&] { return menu->isVisible(); }));
    QAction* debugItem = MenuItem(menu, ui::kTextMenuDebugMode);
    ASSERT_TRUE(debugItem);
    aUi.Click(menu, aUi.OnMain([&] { return menu->actionGeometry(debugItem).center(); }));
    ASSERT_TRUE(aUi.WaitUntil([&] { return !menu->isVisible(); }));
    EXPECT_TRUE(aUi.OnMain([] { return biz::BizConfigManager()->DebugMode(); }));
    aUi.Click(window->LyDebug2);
    ASSERT_TRUE(aUi.WaitUntil([&] { return menu->isVisible(); }));
    aUi.Key(menu, Qt::Key_Escape);
    ASSERT_TRUE(aUi.WaitUntil([&] { return !menu->isVisible(); }));

    // The title bar drags the window.
    const QPoint before = aUi.OnMain([&] { return window->pos(); });
    const QPoint step(40, 30);
    aUi.OnMain([&] {
      QWidget* bar = window->TitleBar;
      const QPoint from(bar->width() - 160, 20);
      QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, from);
      QMouseEvent move(QEvent::MouseMove, QPointF(from + step),
                       QPointF(bar->mapToGlobal(from) + step), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(bar, &move);
      QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, from + step);
    });
    EXPECT_TRUE(aUi.WaitUntil([&] { return window->pos() == before + step; }))
        << "at " << aUi.OnMain([&] { return window->pos().x(); });

    // Closing asks first: "否" keeps the program, "是" ends it.
    ASSERT_TRUE(aUi.OpenModal([window] { window->close(); }));
    EXPECT_EQ(aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonNo)).Text,
              QString::fromUtf8(ui::kTextAskQuit));
    ranOnAfterNo = aUi.WaitUntil([&] { return window->isVisible(); });
    ASSERT_TRUE(aUi.OpenModal([window] { window->close(); }));
    aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes));
  });

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ranOnAfterNo);
}

}  // namespace
}  // namespace orvane::test
