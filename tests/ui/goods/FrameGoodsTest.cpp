#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "biz/BusinessManager.h"
#include "biz/product/ProductManager.h"
#include "framework/util/SafeSprintf.h"
#include "tests/ui/goods/GoodsFixture.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/goods/FrameGoods.h"
#include "ui/goods/GroupRow.h"
#include "ui/goods/MyExpander.h"
#include "ui/kit/MessageBoxPresenter.h"

namespace orvane::test {
namespace {

constexpr const char* kListRoute = "product!getProductList.action";
constexpr const char* kDeleteRoute = "product!deleteProductInfo.action";
constexpr const char* kAddGroupRoute = "product!addGroup.action";

// The goods tab over the stand-in's demo user (23 library goods in two
// groups, two stores and a distribution store), in a window of its own.
class FrameGoodsTest : public GoodsTest {
 protected:
  void Open() {
    Start();
    // The tab in its own look: the pictures of Skin/ and the style sheet.
    InstallSkin(FRoot->ProgramFolder());
    FWindow = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(FWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    FFrame = new ui::TFreGoods(FWindow.get());
    layout->addWidget(FFrame);
    FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    FFrame->Init(FAccount);
    ASSERT_TRUE(WaitIdle());
  }

  void TearDown() override {
    FWindow.reset();
    GoodsTest::TearDown();
  }

  static bool WaitIdle() {
    return QTest::qWaitFor([] {
      return !QApplication::activeModalWidget() && ui::TProgressQueue::LiveWorkers() == 0 &&
             ui::TProgressQueue::PendingCompletions() == 0;
    });
  }

  QStringList PageLabels() const {
    QStringList labels;
    for (QPushButton* button : FFrame->PageButtons())
      labels << (button->isChecked() ? "[" + button->text() + "]" : button->text());
    return labels;
  }

  std::size_t Requests(const char* aRoute) { return FStandin.Server().RequestsOf(aRoute).size(); }

  std::string LastBox() const {
    return FPresenter->Requests.empty() ? std::string() : FPresenter->Requests.back().Text;
  }

  void Check(int aRow) {
    QCheckBox* check = FFrame->RowChecks().value(aRow);
    ASSERT_TRUE(check);
    check->setChecked(true);
  }

  ui::TGroupRow* GroupRow(int aRow) const {
    return qobject_cast<ui::TGroupRow*>(FFrame->LsGroup->itemWidget(FFrame->LsGroup->item(aRow)));
  }

  std::unique_ptr<QWidget> FWindow;
  ui::TFreGoods* FFrame = nullptr;
};

TEST_F(FrameGoodsTest, OpensOnTheLibraryWithItsGroupsTitlesToolbarAndPageBar) {
  Open();
  ui::TMyExpander* library = FFrame->Expander(0);
  ASSERT_TRUE(library);
  EXPECT_TRUE(library->IsExpanded());
  EXPECT_TRUE(library->BtnGroupAdd->isVisible());
  for (int row = 1; ui::TMyExpander* store = FFrame->Expander(row); ++row)
    EXPECT_FALSE(store->IsExpanded()) << row;
  EXPECT_EQ(FFrame->LsGroup->parentWidget(), library);
  EXPECT_EQ(FFrame->LsGroup->count(), 2);
  EXPECT_EQ(FFrame->LsGroup->currentRow(), -1);
  EXPECT_EQ(FFrame->LSGoods->count(), ui::TFreGoods::kPageSize);
  EXPECT_EQ(PageLabels(), QStringList({"[1]", "2", "3", "4", "5"}));
  EXPECT_FALSE(FFrame->BtnFirst->isEnabled());
  EXPECT_TRUE(FFrame->BtnLast->isEnabled());
  EXPECT_EQ(FFrame->Text3->text().toStdString(), ui::kTextCreateTime);
  EXPECT_EQ(FFrame->Text4->text().toStdString(), ui::kTextOwnGroup);
  EXPECT_TRUE(FFrame->Text1->isHidden());
  EXPECT_FALSE(FFrame->BtnRelevancyGoods->isHidden());
  EXPECT_TRUE(FFrame->BtnGoodsUpShelf->isHidden());
  EXPECT_TRUE(FFrame->NoProduct->isHidden());

  // A number opens its page; the checked one asks nothing.
  QTest::mouseClick(FFrame->PageButtons().at(2), Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(PageLabels(), QStringList({"1", "2", "[3]", "4", "5"}));
  const std::size_t asked = Requests(kListRoute);
  QTest::mouseClick(FFrame->PageButtons().at(2), Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Requests(kListRoute), asked);

  // Typed pages: above the count the last, text no page.
  FFrame->EdtPage->setText("12");
  QTest::mouseClick(FFrame->BtnGo, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(PageLabels(), QStringList({"1", "2", "3", "4", "[5]"}));
  EXPECT_EQ(FFrame->LSGoods->count(), 3);
  EXPECT_FALSE(FFrame->BtnRight->isEnabled());
  FFrame->EdtPage->setText("abc");
  QTest::mouseClick(FFrame->BtnGo, Qt::LeftButton);
  EXPECT_EQ(LastBox(), ui::kTextWrongPageNumber);
}

TEST_F(FrameGoodsTest, AStoreExpanderShowsItsGroupsWithStoreTitlesAndToolbar) {
  Open();
  ui::TMyExpander* store = FFrame->Expander(1);
  ASSERT_TRUE(store);
  QTest::mouseClick(store->Layout1, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(store->IsExpanded());
  EXPECT_FALSE(FFrame->Expander(0)->IsExpanded());
  EXPECT_FALSE(FFrame->Expander(0)->BtnGroupAdd->isVisible());
  EXPECT_EQ(FFrame->LsGroup->parentWidget(), store);
  ASSERT_EQ(FFrame->LsGroup->count(), 2);
  // The first group, the listed goods, is chosen at once.
  EXPECT_EQ(FFrame->LsGroup->currentRow(), 0);
  EXPECT_EQ(FFrame->Text4->text().toStdString(), ui::kTextGoodsState);
  EXPECT_EQ(FFrame->Text5->text().toStdString(), ui::kTextGoodsOrigin);
  const bool toBeDeployed = FFrame->Text1->isHidden();
  EXPECT_EQ(FFrame->BtnGoodsUpShelf->isHidden(), toBeDeployed);
  EXPECT_TRUE(FFrame->BtnRelevancyGoods->isHidden());
  FFrame->LsGroup->setCurrentRow(1);
  ASSERT_TRUE(WaitIdle());
  EXPECT_NE(FFrame->Text1->isHidden(), toBeDeployed);
  EXPECT_NE(FFrame->BtnGoodsUpShelf->isHidden(), toBeDeployed);
  EXPECT_TRUE(FFrame->BtnGoodsToGroup->isHidden());
}

TEST_F(FrameGoodsTest, ActionsRefuseWithoutAllowedRowsAndDeleteTheCheckedOnes) {
  Open();
  struct Case {
    int Tag;
    const char* State;
    const char* Action;
  };
  const Case refusals[] = {
      {ui::TFreGoods::acDelete, ui::kTextStateListing, ui::kTextGoodsDelete},
      {ui::TFreGoods::acPublish, ui::kTextStateIncomplete, ui::kTextButtonPublish},
      {ui::TFreGoods::acGroup, ui::kTextStateGrouping, ui::kTextGoodsToGroup},
      {ui::TFreGoods::acUpShelf, ui::kTextStateListing, ui::kTextGoodsUpShelf},
      {ui::TFreGoods::acDownShelf, ui::kTextStateNotListed, ui::kTextGoodsDownShelf},
  };
  for (const Case& c : refusals) {
    FFrame->BtnGoodsDownShelfClick(c.Tag);
    EXPECT_EQ(LastBox(), vostra::SafeSprintf(ui::kFormatNoProductForAction, c.State, c.Action))
        << c.Tag;
  }
  // Library rows are never put up or taken down.
  Check(0);
  FFrame->BtnGoodsDownShelfClick(ui::TFreGoods::acUpShelf);
  EXPECT_EQ(LastBox(), vostra::SafeSprintf(ui::kFormatNoProductForAction, ui::kTextStateListing,
                                           ui::kTextGoodsUpShelf));
  // Checking every row checks "全选".
  for (int row = 1; row < FFrame->LSGoods->count(); ++row) Check(row);
  EXPECT_TRUE(FFrame->ChkSelectAll->isChecked());
  FFrame->ChkSelectAll->setChecked(false);
  for (QCheckBox* check : FFrame->RowChecks()) EXPECT_FALSE(check->isChecked());

  Check(0);
  Check(1);
  FPresenter->Answers = {ui::mrYes};
  FFrame->BtnGoodsDownShelfClick(ui::TFreGoods::acDelete);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(Requests(kDeleteRoute), 1u);
  EXPECT_EQ(FPresenter->Requests.back().Text, ui::kTextDeleteDone);
  EXPECT_EQ(FPresenter->Requests.at(FPresenter->Requests.size() - 2).Text, ui::kTextAskDeleteGoods);
  EXPECT_EQ(PageLabels(), QStringList({"[1]", "2", "3", "4", "5"}));
  EXPECT_FALSE(FFrame->ChkSelectAll->isChecked());
}

TEST_F(FrameGoodsTest, EditingAListedProductIsRefusedWithItsName) {
  Open();
  int refused = 0;
  for (int page = 1; page <= 5; ++page) {
    FFrame->EdtPage->setText(QString::number(page));
    FFrame->BtnGoClick();
    ASSERT_TRUE(WaitIdle());
    for (int row = 0; row < FFrame->LSGoods->count(); ++row) {
      FFrame->LSGoods->setCurrentRow(row);
      const vostra::IResPath path = FFrame->ProductPath(row);
      auto product = biz::BizProductManager()->GetProduct(path);
      ASSERT_TRUE(product);
      const std::string state = product->OProduct()->Propertys.ValueOf("productState");
      if (state != "1" && state != "6") continue;
      FFrame->BtnGoodsDownShelfClick(ui::TFreGoods::acEdit);
      const std::string name = product->OProduct()->Propertys.ValueOf("productName");
      EXPECT_EQ(LastBox(),
                name + (state == "1" ? ui::kTextListedNoEdit : ui::kTextReviewingNoEdit));
      ++refused;
    }
  }
  EXPECT_GE(refused, 2);
}

TEST_F(FrameGoodsTest, LibraryGroupsAreTypedInPlace) {
  Open();
  const std::size_t asked = Requests(kAddGroupRoute);
  // Esc on a new row takes it away.
  FFrame->OnAddGroupClick();
  ASSERT_EQ(FFrame->LsGroup->count(), 3);
  ui::TGroupRow* row = GroupRow(2);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->EditName->isVisible());
  QTest::keyClicks(row->EditName, "abc");
  QTest::keyClick(row->EditName, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([this] { return FFrame->LsGroup->count() == 2; }));
  EXPECT_FALSE(FFrame->AddGroupListBoxItem());

  // An unchanged name saves nothing.
  FFrame->LsGroupDblClick(FFrame->LsGroup->item(0));
  row = GroupRow(0);
  ASSERT_TRUE(row && row->EditName->isVisible());
  QTest::keyClick(row->EditName, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([row] { return row->EditName->isHidden(); }));
  ASSERT_TRUE(WaitIdle());

  // A typed name makes the group.
  FFrame->OnAddGroupClick();
  row = GroupRow(2);
  ASSERT_TRUE(row);
  row->EditName->setText(QStringLiteral("新分组"));
  QTest::keyClick(row->EditName, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return FFrame->LsGroup->count() == 3 && !FFrame->AddGroupListBoxItem(); }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Requests(kAddGroupRoute), asked + 1);
  ASSERT_TRUE(GroupRow(2));
  QStringList names;
  for (int i = 0; i < FFrame->LsGroup->count(); ++i) names << GroupRow(i)->Text->text();
  EXPECT_TRUE(names.contains("新分组")) << names.join(",").toStdString();
}

TEST_F(FrameGoodsTest, F5ListsAgainAndALateOldPageIsDropped) {
  Open();
  // F5 lists the chosen group again.
  FFrame->LsGroup->setCurrentRow(0);
  ASSERT_TRUE(WaitIdle());
  const std::size_t asked = Requests(kListRoute);
  QTest::keyClick(FFrame->LSGoods, Qt::Key_F5);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Requests(kListRoute), asked + 1);

  // A page is on its way when the tab is chosen again: only the library's
  // new first page shows.
  FFrame->Expander(0)->Layout1->click();
  ASSERT_TRUE(WaitIdle());
  FStandin.Server().HoldNext(kListRoute, 1);
  QTest::mouseClick(FFrame->PageButtons().at(3), Qt::LeftButton);
  ASSERT_TRUE(FStandin.Server().WaitHeld(kListRoute, 1, std::chrono::seconds(10)));
  FFrame->Init(FAccount);
  ASSERT_TRUE(QTest::qWaitFor([this] { return FFrame->ProductVisitor() != nullptr; }));
  FStandin.Server().Release(kListRoute);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(PageLabels(), QStringList({"[1]", "2", "3", "4", "5"}));
}

TEST_F(FrameGoodsTest, TheDialogsOpenOverTheRightPart) {
  Open();
  FWindow->setGeometry(100, 50, ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
  ASSERT_TRUE(QTest::qWaitFor([this] { return FWindow->geometry().left() == 100; }));
  const ui::TFrmPosition position = FFrame->DialogPosition();
  EXPECT_EQ(position.X, 100 + FFrame->LeftPanel->width());
  EXPECT_EQ(position.Y, 50 + 72);
  EXPECT_EQ(position.Width, FFrame->ClientPanel->width() + 21);
  EXPECT_EQ(position.Height, FFrame->ClientPanel->height() + 20);
}

}  // namespace
}  // namespace orvane::test
