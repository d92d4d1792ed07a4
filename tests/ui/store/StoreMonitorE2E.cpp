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
#include <functional>
#include <memory>
#include <string>

#include "tests/support/ui/DemoLogin.h"
#include "tests/support/ui/ProgramSandbox.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tests/support/ui/RunOrvane.h"
#include "tools/standin/StandinTexts.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/kit/UrlOpener.h"
#include "ui/store/FrameStoreMonitor.h"

namespace orvane::test {
namespace {

// The real program with a recording URL opener: logs in as a user, opens
// the store monitor and runs a case's steps there, then closes the program
// with "是"; it exits with 0.
class StoreMonitorE2E : public ::testing::Test {
 protected:
  using TSteps = std::function<void(UiDriver&, ui::TfrmMain*, ui::TFreStoreMonitor*)>;

  void SetUp() override {
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X server";
    FSandbox = std::make_unique<ProgramSandbox>();
    ui::SetUrlOpener(FOpener);
  }
  void TearDown() override { ui::SetUrlOpener(nullptr); }

  void Run(const QString& aUser, const QString& aPassword, const TSteps& aSteps) {
    const int code = RunOrvane([&](UiDriver& aUi) {
      ui::TfrmMain* window = StartAs(aUi, aUser, aPassword);
      ASSERT_TRUE(window);
      auto* stores = OpenTab<ui::TFreStoreMonitor>(aUi, window, window->BtnStoreMonitor,
                                                   ui::TfrmMain::tabStore);
      ASSERT_TRUE(stores);
      aSteps(aUi, window, stores);
      Quit(aUi, window);
    });
    EXPECT_EQ(code, 0);
  }

  std::unique_ptr<ProgramSandbox> FSandbox;
  std::shared_ptr<RecordingOpener> FOpener = std::make_shared<RecordingOpener>();
};

TEST_F(StoreMonitorE2E, DemoStoresWithTheirFiguresGoodsAndReports) {
  Run("demo", "demo1234", [&](UiDriver& aUi, auto* aWindow, auto* aStores) {
    // The first store: its views in ten thousands, its visitors as they are.
    ASSERT_TRUE(aUi.WaitUntil([&] { return aStores->BtnExposure->text() == "0.2"; }));
    aUi.OnMain([&] {
      EXPECT_TRUE(aStores->Text21->isVisible());
      EXPECT_EQ(aStores->BtnClick->text(), "418");
      EXPECT_FALSE(aStores->Text24->isVisible());
      EXPECT_TRUE(aStores->NoPlatform->isHidden());
      EXPECT_GT(aStores->LSGoods->count(), 0);
    });
    aUi.Screenshot(aWindow, "store_first");

    // The second store, chosen with the arrow key: both figures in ten
    // thousands and its report in the box.
    const int second = aUi.OnMain([&] { return aStores->StoreList->currentRow() + 1; });
    aUi.Key(aStores->StoreList, Qt::Key_Down);
    ASSERT_TRUE(aUi.WaitUntil([&] { return aStores->BtnExposure->text() == "1.3"; }));
    ASSERT_TRUE(aUi.WaitIdle());
    aUi.OnMain([&] {
      EXPECT_EQ(aStores->StoreList->currentRow(), second);
      EXPECT_EQ(aStores->BtnClick->text(), "0.2");
      EXPECT_TRUE(aStores->Text24->isVisible());
      EXPECT_TRUE(aStores->LayReport->isVisible());
      EXPECT_EQ(aStores->ComReports->count(), 1);
    });
    aUi.Screenshot(aWindow, "store_second");

    // Its report, picked from the open list.
    aUi.OnMain([&] { aStores->ComReports->showPopup(); });
    QAbstractItemView* view = aUi.OnMain([&] { return aStores->ComReports->view(); });
    ASSERT_TRUE(aUi.WaitUntil([&] { return view->isVisible(); }));
    aUi.Screenshot(aWindow, "store_reports");
    aUi.Key(view, Qt::Key_Return);
    ASSERT_TRUE(aUi.WaitUntil([&] { return !FOpener->Opened.empty(); }));
    const std::string report = aUi.OnMain([&] { return FOpener->Opened.back(); });
    EXPECT_EQ(report, FSandbox->Standin().RootUrl() + "stores/S-2002/reports/traffic");
  });
}

TEST_F(StoreMonitorE2E, AUserWithoutAStoreIsOfferedOne) {
  Run("newbie", "newbie1234", [&](UiDriver& aUi, auto* aWindow, auto* aStores) {
    ASSERT_TRUE(aUi.WaitUntil([&] { return aStores->NoPlatform->isVisible(); }));
    aUi.Screenshot(aWindow, "no_platform");

    const std::string root = FSandbox->Standin().RootUrl();
    aUi.Click(aStores->Text6);
    ASSERT_TRUE(aUi.WaitUntil([&] { return FOpener->Opened.size() == 1; }));
    EXPECT_EQ(aUi.OnMain([&] { return FOpener->Opened.back(); }), root + "service");
    aUi.Click(aStores->BtnBuyPlatform);
    ASSERT_TRUE(aUi.WaitUntil([&] { return FOpener->Opened.size() == 2; }));
    const std::string buy = aUi.OnMain([&] { return FOpener->Opened.back(); });
    EXPECT_EQ(buy.rfind(root + "buy-platform?from=desktop&userID=10002&sessionKey=", 0), 0u);

    // The distribution store comes, and is not one to monitor.
    aUi.Click(aStores->CornerButton1);
    ASSERT_TRUE(aUi.WaitUntil([&] {
      return FSandbox->Standin().Server().RequestsOf("platform!getPlatformList.action").size() == 2;
    }));
    ASSERT_TRUE(aUi.WaitIdle());
    const standin::TModel model = FSandbox->Standin().Server().Snapshot();
    const auto newbie = std::find_if(model.Users.begin(), model.Users.end(), [](const auto& aUser) {
      return aUser.UserId == StandinServer::NewbieUserId;
    });
    ASSERT_NE(newbie, model.Users.end());
    EXPECT_TRUE(std::any_of(newbie->Stores.begin(), newbie->Stores.end(), [](const auto& aStore) {
      return aStore.Type == standin::kDistributionPlatformKind;
    }));
    EXPECT_TRUE(aUi.OnMain([&] { return aStores->NoPlatform->isVisible(); }));
  });
}

}  // namespace
}  // namespace orvane::test
