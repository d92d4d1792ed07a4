// The real program's store monitor tab on a real X server: the demo user's
// stores with their figures, goods and reports; a user without a store and
// the offer to buy one.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tests/support/ui/RunOrvane.h"
#include "tools/standin/StandinTexts.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/home/FrameHome.h"
#include "ui/kit/UrlOpener.h"
#include "ui/store/FrameStoreMonitor.h"

namespace orvane::test {
namespace {

// Logs in on the home tab and opens the store monitor, once it loaded.
ui::TFreStoreMonitor* LogInAndOpenStores(UiDriver& aUi, ui::TfrmMain* aWindow, const QString& aUser,
                                         const QString& aPassword) {
  auto* home = aUi.Find<ui::TFreHome>("FreHome");
  EXPECT_TRUE(home);
  if (!home) return nullptr;
  EXPECT_TRUE(aUi.WaitIdle());
  aUi.Click(home->BtnLogin);
  EXPECT_TRUE(aUi.WaitUntil([&] { return home->PanLogin->geometry() == home->Page->rect(); }));
  aUi.Type(home->EdtAccount, aUser);
  aUi.Type(home->EdtPsd, aPassword);
  aUi.Key(home->EdtPsd, Qt::Key_Return);
  EXPECT_TRUE(aUi.WaitUntil([&] { return home->Ctrl_GetLogin() && home->PanLogin->isHidden(); }));
  EXPECT_TRUE(aUi.WaitIdle());

  aUi.Click(aWindow->BtnStoreMonitor);
  EXPECT_TRUE(
      aUi.WaitUntil([&] { return aWindow->TabControl->currentIndex() == ui::TfrmMain::tabStore; }));
  auto* stores = aUi.Find<ui::TFreStoreMonitor>("FreStoreMonitor");
  EXPECT_TRUE(stores);
  EXPECT_TRUE(aUi.WaitIdle());
  return stores;
}

bool RunsOnX() { return qgetenv("QT_QPA_PLATFORM") == "xcb" && std::getenv("DISPLAY"); }

TEST(StoreMonitorE2E, DemoStoresWithTheirFiguresGoodsAndReports) {
  if (!RunsOnX()) GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  auto opener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(opener);

  const int code = RunOrvane([&](UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);
    ASSERT_TRUE(aUi.WaitUntil([&] { return window->windowHandle()->isExposed(); }));
    ui::TFreStoreMonitor* stores = LogInAndOpenStores(aUi, window, "demo", "demo1234");
    ASSERT_TRUE(stores);

    // The first store: its views in ten thousands, its visitors as they are.
    ASSERT_TRUE(aUi.WaitUntil([&] { return stores->BtnExposure->text() == "0.2"; }));
    aUi.OnMain([&] {
      EXPECT_TRUE(stores->Text21->isVisible());
      EXPECT_EQ(stores->BtnClick->text(), "418");
      EXPECT_FALSE(stores->Text24->isVisible());
      EXPECT_TRUE(stores->NoPlatform->isHidden());
      EXPECT_GT(stores->LSGoods->count(), 0);
    });
    aUi.Screenshot(window, "store_first");

    // The second store, chosen with the arrow key: both figures in ten
    // thousands and its report in the box.
    const int second = aUi.OnMain([&] { return stores->StoreList->currentRow() + 1; });
    aUi.Key(stores->StoreList, Qt::Key_Down);
    ASSERT_TRUE(aUi.WaitUntil([&] { return stores->BtnExposure->text() == "1.3"; }));
    ASSERT_TRUE(aUi.WaitIdle());
    aUi.OnMain([&] {
      EXPECT_EQ(stores->StoreList->currentRow(), second);
      EXPECT_EQ(stores->BtnClick->text(), "0.2");
      EXPECT_TRUE(stores->Text24->isVisible());
      EXPECT_TRUE(stores->LayReport->isVisible());
      EXPECT_EQ(stores->ComReports->count(), 1);
    });
    aUi.Screenshot(window, "store_second");

    // Its report, picked from the open list.
    aUi.OnMain([&] { stores->ComReports->showPopup(); });
    QAbstractItemView* view = aUi.OnMain([&] { return stores->ComReports->view(); });
    ASSERT_TRUE(aUi.WaitUntil([&] { return view->isVisible(); }));
    aUi.Screenshot(window, "store_reports");
    aUi.Key(view, Qt::Key_Return);
    ASSERT_TRUE(aUi.WaitUntil([&] { return !opener->Opened.empty(); }));
    const std::string report = aUi.OnMain([&] { return opener->Opened.back(); });
    EXPECT_EQ(report, sandbox.Standin().RootUrl() + "stores/S-2002/reports/traffic");

    ASSERT_TRUE(aUi.OpenModal([window] { window->close(); }));
    aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes));
  });

  ui::SetUrlOpener(nullptr);
  EXPECT_EQ(code, 0);
}

TEST(StoreMonitorE2E, AUserWithoutAStoreIsOfferedOne) {
  if (!RunsOnX()) GTEST_SKIP() << "needs an X server";
  ProgramSandbox sandbox;
  auto opener = std::make_shared<RecordingOpener>();
  ui::SetUrlOpener(opener);

  const int code = RunOrvane([&](UiDriver& aUi) {
    auto* window = aUi.Find<ui::TfrmMain>("frmMain");
    ASSERT_TRUE(window);
    ASSERT_TRUE(aUi.WaitUntil([&] { return window->windowHandle()->isExposed(); }));
    ui::TFreStoreMonitor* stores = LogInAndOpenStores(aUi, window, "newbie", "newbie1234");
    ASSERT_TRUE(stores);
    ASSERT_TRUE(aUi.WaitUntil([&] { return stores->NoPlatform->isVisible(); }));
    aUi.Screenshot(window, "no_platform");

    const std::string root = sandbox.Standin().RootUrl();
    aUi.Click(stores->Text6);
    ASSERT_TRUE(aUi.WaitUntil([&] { return opener->Opened.size() == 1; }));
    EXPECT_EQ(aUi.OnMain([&] { return opener->Opened.back(); }), root + "service");
    aUi.Click(stores->BtnBuyPlatform);
    ASSERT_TRUE(aUi.WaitUntil([&] { return opener->Opened.size() == 2; }));
    const std::string buy = aUi.OnMain([&] { return opener->Opened.back(); });
    EXPECT_EQ(buy.rfind(root + "buy-platform?from=desktop&userID=10002&sessionKey=", 0), 0u);

    // The distribution store comes, and is not one to monitor.
    aUi.Click(stores->CornerButton1);
    ASSERT_TRUE(aUi.WaitUntil([&] {
      return sandbox.Standin().Server().RequestsOf("platform!getPlatformList.action").size() == 2;
    }));
    ASSERT_TRUE(aUi.WaitIdle());
    const standin::TModel model = sandbox.Standin().Server().Snapshot();
    const auto newbie = std::find_if(model.Users.begin(), model.Users.end(), [](const auto& aUser) {
      return aUser.UserId == StandinServer::NewbieUserId;
    });
    ASSERT_NE(newbie, model.Users.end());
    EXPECT_TRUE(std::any_of(newbie->Stores.begin(), newbie->Stores.end(), [](const auto& aStore) {
      return aStore.Type == standin::kDistributionPlatformKind;
    }));
    EXPECT_TRUE(aUi.OnMain([&] { return stores->NoPlatform->isVisible(); }));

    ASSERT_TRUE(aUi.OpenModal([window] { window->close(); }));
    aUi.AnswerBox(QString::fromUtf8(ui::kTextButtonYes));
  });

  ui::SetUrlOpener(nullptr);
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace orvane::test
