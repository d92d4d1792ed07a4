// The industry picker over the business root and the stand-in's demo
// industries: what it fetches, what it lists, what a double click gives, and
// that a picker closed while its list loads is left alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "framework/manager/ResourceManager.h"
#include "tests/support/biz/BizRoot.h"
#include "tests/support/standin/StandinServer.h"
#include "tests/support/ui/QtAppFixture.h"
#include "tools/standin/Faults.h"
#include "ui/core/Progress.h"
#include "ui/kit/PopupIndustry.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/UiUtils.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using ui::TAlertIndustry;
using ui::TProgressQueue;

constexpr const char* kIndustryRoute = "industry!getIndustryList.action";

// A user's double click: press and release, then the second press.
void DoubleClick(QListWidget* aList, QPoint aAt) {
  QTest::mouseClick(aList->viewport(), Qt::LeftButton, {}, aAt);
  QTest::mouseDClick(aList->viewport(), Qt::LeftButton, {}, aAt);
}

// A null list gives an empty vector, because the loop condition tests aList before it asks for the
// count.
std::vector<std::string> Rows(const QListWidget* aList) {
  std::vector<std::string> rows;
  for (int i = 0; aList && i < aList->count(); ++i)
    rows.push_back(aList->item(i)->text().toStdString());
  return rows;
}

class PopupIndustryTest : public QtAppTest {
 protected:
  PopupIndustryTest()
      : FRoot(BizRoot::Servers{FStandin.BusinessUrl(), FStandin.FileUrl(), FStandin.RootUrl()}) {}

  void SetUp() override {
    QtAppTest::SetUp();
    TProgressQueue::SetMainThreadPoster(std::make_shared<ui::TQtMainThreadPoster>());
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(500, 200);
    auto* layout = new QVBoxLayout(FWindow.get());
    FButton = new QPushButton("行业", FWindow.get());
    layout->addWidget(FButton);
    layout->addStretch(1);
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  }
  void TearDown() override {
    // Comes before the wait: a worker whose request the server still holds could keep LiveWorkers
    // above 0 until the wait times out.
    FStandin.Server().ReleaseAll();
    // Both counts are needed. A worker may have ended while its completion is still queued for the
    // main thread, and qWaitFor handles events, so that completion can run here with the window
    // still alive.
    EXPECT_TRUE(QTest::qWaitFor([] {
      return TProgressQueue::LiveWorkers() == 0 && TProgressQueue::PendingCompletions() == 0;
    }));
    FWindow.reset();
    // Objects given to deleteLater go when their DeferredDelete event is handled. Sending these
    // events now clears them while the poster is still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TProgressQueue::SetMainThreadPoster(nullptr);
    QtAppTest::TearDown();
  }

  // Searches the window's object tree, so the popup is found only as a descendant of FWindow. Null
  // means it has left that tree, not just that it is hidden, and the tests poll for that.
  ui::TAlertIndustryPopup* OpenPopup() {
    return FWindow->findChild<ui::TAlertIndustryPopup*>("AlertIndustryPopup");
  }

  // Must stay declared before FRoot: members are built in declaration order, and the constructor
  // reads this server's URLs to build the root.
  StandinServer FStandin;
  BizRoot FRoot;
  std::unique_ptr<QWidget> FWindow;
  QPushButton* FButton = nullptr;
};

TEST_F(PopupIndustryTest, ListsTheTopIndustriesAndTheChildrenOfTheFirst) {
  std::vector<std::string> picked;
  ui::TUiUtils::AlertGetIndustry(FButton, [&picked](const vostra::IResPath& aPath) {
    picked.push_back(biz::BizResourceManager()->LastTitle(aPath));
  });
  ui::TAlertIndustryPopup* popup = OpenPopup();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->size(), QSize(400, 350));
  // The point (0, height) in the button's own coordinates lies just under its left edge, so the
  // popup has to hang from there.
  EXPECT_EQ(popup->pos(), FButton->mapToGlobal(QPoint(0, FButton->height())));

  auto* left = popup->findChild<QListWidget*>("LeftListBox");
  auto* right = popup->findChild<QListWidget*>("RightListBox");
  ASSERT_TRUE(QTest::qWaitFor([&] { return right->count() == 3; }));
  EXPECT_EQ(Rows(left), (std::vector<std::string>{"电子产品", "服装服饰"}));
  EXPECT_EQ(left->currentRow(), 0);
  EXPECT_EQ(Rows(right), (std::vector<std::string>{"手机配件", "LED 照明", "智能家居"}));
  EXPECT_EQ(left->visualItemRect(left->item(0)).height(), 36);
  // The empty table was fetched once.
  EXPECT_EQ(FStandin.Server().RequestsOf(kIndustryRoute).size(), 1u);

  // Another industry on the left lists its children.
  left->setCurrentRow(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Rows(right).size() == 2; }));
  EXPECT_EQ(Rows(right), (std::vector<std::string>{"女装", "男装"}));

  DoubleClick(right, right->visualItemRect(right->item(1)).center());
  EXPECT_EQ(picked, (std::vector<std::string>{"男装"}));
  EXPECT_TRUE(QTest::qWaitFor([this] { return !OpenPopup(); })) << "the picker went with its popup";
  EXPECT_EQ(FStandin.Server().RequestsOf(kIndustryRoute).size(), 1u);
}

TEST_F(PopupIndustryTest, AStoredTableIsNotFetchedAgain) {
  ASSERT_TRUE(biz::BizConfigManager()->DownloadIndustry());
  // Drops the record of the download just made, so that the empty check below speaks of the
  // picker's own requests.
  FStandin.Server().ClearRequests();
  auto picker = vostra::MakeRef<TAlertIndustry>(FButton, nullptr);
  picker->Show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->RightListBox()->count() == 3; }));
  EXPECT_TRUE(FStandin.Server().RequestsOf(kIndustryRoute).empty());
  // A double click without a selected row picks nothing and leaves it open.
  picker->RightListBox()->setCurrentRow(-1);
  // Three rows of the 36 px that the first test finds on the left would end at 108, so a press at
  // y 300 lands below them and selects nothing.
  DoubleClick(picker->RightListBox(), QPoint(5, 300));
  EXPECT_TRUE(picker->Popup()->isVisible());
  picker->Popup()->close();
}

TEST_F(PopupIndustryTest, AFailedDownloadListsNothingAndShowsTheError) {
  FStandin.Server().FailNext(kIndustryRoute, 1, standin::TFault::ErrorCode("E0000024"));
  auto picker = vostra::MakeRef<TAlertIndustry>(FButton, nullptr);
  picker->Show();
  // Waits for the error first. Both lists are empty before the download ends too, so checking
  // their counts earlier would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !FPresenter->Requests.empty(); }));
  EXPECT_EQ(picker->LeftListBox()->count(), 0);
  EXPECT_EQ(picker->RightListBox()->count(), 0);
  picker->Popup()->close();
}

TEST_F(PopupIndustryTest, APickerClosedWhileItsListLoadsIsLeftAlone) {
  FStandin.Server().HoldNext(kIndustryRoute);
  ui::TUiUtils::AlertGetIndustry(
      FButton, [](const vostra::IResPath&) { ADD_FAILURE() << "nothing was picked"; });
  ASSERT_TRUE(FStandin.Server().WaitHeld(kIndustryRoute, 1, 10s));
  ui::TAlertIndustryPopup* popup = OpenPopup();
  ASSERT_TRUE(popup);
  auto* left = popup->findChild<QListWidget*>("LeftListBox");
  EXPECT_TRUE(left->findChild<QWidget*>("hudRoot")) << "the overlay covers the list being filled";

  QTest::keyClick(popup, Qt::Key_Escape);
  // The popup has to be gone before the release; otherwise the answer could reach a live picker
  // and the case would not be tested.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !OpenPopup(); }));
  FStandin.Server().Release(kIndustryRoute);
  // Lets the late answer run its whole course, worker and completion, so that the checks below see
  // whatever it did to the closed picker.
  EXPECT_TRUE(QTest::qWaitFor([] {
    return TProgressQueue::LiveWorkers() == 0 && TProgressQueue::PendingCompletions() == 0;
  }));
  EXPECT_EQ(FStandin.Server().RequestsOf(kIndustryRoute).size(), 1u);
  EXPECT_FALSE(OpenPopup());
  EXPECT_TRUE(FPresenter->Requests.empty());
}

}  // namespace
}  // namespace orvane::test
