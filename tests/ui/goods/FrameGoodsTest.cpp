#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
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
#include "tools/standin/Faults.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/goods/FrameGoods.h"
#include "ui/goods/MyExpander.h"
#include "ui/kit/GroupRow.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/UrlOpener.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

constexpr const char* kListRoute = "product!getProductList.action";
constexpr const char* kDeleteRoute = "product!deleteProductInfo.action";
constexpr const char* kAddGroupRoute = "product!addGroup.action";
constexpr const char* kDeleteGroupRoute = "product!deleteGroup.action";
// Putting up and taking down share this route; the status field tells them apart, "6" for up and
// "3" for down.
constexpr const char* kPutawayRoute = "product!updateProductInfo.action";

// Gives the first field of that name. "(none)" keeps a field that was not sent apart from one sent
// empty.
std::string FieldOf(const standin::TRecordedRequest& aRequest, const std::string& aName) {
  for (const auto& [name, value] : aRequest.Fields)
    if (name == aName) return value;
  return "(none)";
}

// Builds the expected page bar in the form PageLabels reads it: Labels(1, 3, 2) gives "1", "[2]",
// "3".
QStringList Labels(int aFirst, int aLast, int aChecked) {
  QStringList labels;
  for (int page = aFirst; page <= aLast; ++page)
    labels << (page == aChecked ? QString("[%1]").arg(page) : QString::number(page));
  return labels;
}

// The goods tab over the stand-in's goods seed (the demo with 53 library
// goods in two groups and none, a store of the third kind and a
// distribution store), in a window of its own.
class FrameGoodsTest : public GoodsTest {
 protected:
  FrameGoodsTest() : GoodsTest("goods.json") {}

  // The order matters: Start comes before the skin, which is installed from the root's program
  // folder, and before Init, which takes the account. The window is shown and exposed before Init
  // because isVisible, used by many checks, is true only when the parents are visible too.
  void Open() {
    Start();
    // The tab in its own look: the pictures of Skin/ and the style sheet.
    InstallSkin(FRoot->ProgramFolder());
    FWindow = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(FWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The window owns the frame as its child; FFrame is a plain pointer to it and must not be
    // deleted.
    FFrame = new ui::TFreGoods(FWindow.get());
    layout->addWidget(FFrame);
    FWindow->resize(ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    FFrame->Init(FAccount);
    ASSERT_TRUE(WaitIdle());
  }

  // The window takes the frame with it, and goes first so that the tab is destroyed while what the
  // base fixture set up is still there.
  void TearDown() override {
    FWindow.reset();
    GoodsTest::TearDown();
  }

  // Runs the event loop until no modal window is open, no worker lives and no completion is
  // pending, and gives false if that takes too long. Both counts are needed: a worker may have
  // ended while its completion still waits to run. It returns at once when the tab is already
  // idle, so the action has to have started its work before the call.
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

  // Counts from the start of the test or from the last ClearRequests, so the listings made by Open
  // are included unless cleared.
  std::size_t Requests(const char* aRoute) { return FStandin.Server().RequestsOf(aRoute).size(); }

  // The text of the newest box, or an empty string before the first one. An earlier box stays the
  // last until FPresenter->Requests is cleared or another shows.
  std::string LastBox() const {
    return FPresenter->Requests.empty() ? std::string() : FPresenter->Requests.back().Text;
  }

  void Check(int aRow) {
    // value() gives null for a row outside the list, which the assertion turns into a failure
    // instead of an access out of range.
    QCheckBox* check = FFrame->RowChecks().value(aRow);
    ASSERT_TRUE(check);
    check->setChecked(true);
  }

  // Null when the row's widget is no TGroupRow, so callers assert it. They fetch it again after
  // the list has changed, as a row may have been replaced.
  ui::TGroupRow* GroupRow(int aRow) const {
    return qobject_cast<ui::TGroupRow*>(FFrame->LsGroup->itemWidget(FFrame->LsGroup->item(aRow)));
  }

  // Opens the expander of a platform row and chooses its group row.
  void ChooseGroup(int aPlatform, int aGroup) {
    ui::TMyExpander* expander = FFrame->Expander(aPlatform);
    ASSERT_TRUE(expander);
    // Clicked only while closed, since the platform may be open from an earlier step. There is a
    // single LsGroup, which moves under the expander that opens; the assertion below makes sure
    // aGroup counts in the right platform's groups.
    if (!expander->IsExpanded()) {
      QTest::mouseClick(expander->Layout1, Qt::LeftButton);
      ASSERT_TRUE(WaitIdle());
    }
    ASSERT_EQ(FFrame->LsGroup->parentWidget(), expander);
    // A store chooses its row 0 by itself on opening. Asking for group 0 then changes nothing and
    // the wait ends at once.
    FFrame->LsGroup->setCurrentRow(aGroup);
    ASSERT_TRUE(WaitIdle());
  }

  // The rows' tags: a store product's state.
  QList<int> RowTags() const {
    QList<int> tags;
    for (int row = 0; row < FFrame->LSGoods->count(); ++row)
      tags << ui::TTags::Tag(FFrame->LSGoods->item(row));
    return tags;
  }

  void CheckOnly(std::initializer_list<int> aRows) {
    // Going through true first is what clears the rows. With rows 0 and 2 checked the box is
    // already unchecked, so setChecked(false) alone would signal no change and leave them checked.
    FFrame->ChkSelectAll->setChecked(true);
    FFrame->ChkSelectAll->setChecked(false);
    for (int row : aRows) Check(row);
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
  // Expander gives null past the last platform, which ends the loop.
  for (int row = 1; ui::TMyExpander* store = FFrame->Expander(row); ++row)
    EXPECT_FALSE(store->IsExpanded()) << row;
  EXPECT_EQ(FFrame->LsGroup->parentWidget(), library);
  EXPECT_EQ(FFrame->LsGroup->count(), 2);
  // No current group means that the whole library is listed.
  EXPECT_EQ(FFrame->LsGroup->currentRow(), -1);
  EXPECT_EQ(FFrame->LSGoods->count(), ui::TFreGoods::kPageSize);
  EXPECT_EQ(PageLabels(), Labels(1, 10, 1));
  EXPECT_FALSE(FFrame->BtnFirst->isEnabled());
  EXPECT_TRUE(FFrame->BtnLast->isEnabled());
  EXPECT_EQ(FFrame->Panel3->width(), 380);
  EXPECT_FALSE(FFrame->BtnRelevancyGoods->isHidden());
  EXPECT_TRUE(FFrame->BtnGoodsUpShelf->isHidden());
  EXPECT_TRUE(FFrame->NoProduct->isHidden());

  // A number opens its page; the checked one asks nothing.
  QTest::mouseClick(FFrame->PageButtons().at(2), Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(PageLabels(), Labels(1, 10, 3));
  // The count is taken after page 3 has come, so a second click on its checked button must leave
  // it as it is.
  const std::size_t asked = Requests(kListRoute);
  QTest::mouseClick(FFrame->PageButtons().at(2), Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Requests(kListRoute), asked);

  // Typed pages: above the count the last, below one the first.
  struct Typed {
    const char* Text;
    QStringList Labels;
    int Rows;
  };
  // 53 goods at 5 a page make 11 pages, the last with 3. So 12 becomes 11 and the bar's ten
  // numbers run from 2 to 11; 9 shows the same numbers with a full page; 0 becomes 1 and the bar
  // starts at 1 again.
  const Typed typed[] = {
      {"12", Labels(2, 11, 11), 3},
      {"9", Labels(2, 11, 9), 5},
      {"0", Labels(1, 10, 1), 5},
  };
  for (const Typed& t : typed) {
    FFrame->EdtPage->setText(t.Text);
    QTest::mouseClick(FFrame->BtnGo, Qt::LeftButton);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(PageLabels(), t.Labels) << t.Text;
    EXPECT_EQ(FFrame->LSGoods->count(), t.Rows) << t.Text;
    // The edit is emptied after each jump, ready for the next number.
    EXPECT_TRUE(FFrame->EdtPage->text().isEmpty()) << t.Text;
  }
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
  // The add button belongs to the open library, so opening a store takes it from view.
  EXPECT_FALSE(FFrame->Expander(0)->BtnGroupAdd->isVisible());
  EXPECT_EQ(FFrame->LsGroup->parentWidget(), store);
  ASSERT_EQ(FFrame->LsGroup->count(), 2);
  // The first group, the listed goods, is chosen at once.
  EXPECT_EQ(FFrame->LsGroup->currentRow(), 0);

  // Titles and toolbar of each view: the library, a store's goods to be
  // changed, its listed goods, and the distribution store's listed goods.
  struct View {
    int Platform, Group;
    const char* Text3;
    const char* Text4;
    const char* Text5;
    bool Text1;  // "下架时间" shows
    bool Publish, UpShelf;
    int Rows;
  };
  // {1, 1} stands before {1, 0} on purpose: opening the store already chooses group 0, so going
  // from 1 back to 0 makes the second view come from a real change of row.
  const View views[] = {
      {0, 0, ui::kTextCreateTime, ui::kTextOwnGroup, ui::kTextOwnPlatform, false, true, false, 5},
      {1, 1, ui::kTextCreateTime, ui::kTextGoodsState, ui::kTextGoodsOrigin, false, false, false,
       2},
      {1, 0, ui::kTextUpShelfTime, ui::kTextGoodsState, ui::kTextGoodsOrigin, true, false, true, 5},
      {2, 0, ui::kTextSupplyTime, ui::kTextGoodsState, ui::kTextGoodsOrigin, true, false, true, 3},
  };
  for (const View& v : views) {
    SCOPED_TRACE(std::to_string(v.Platform) + "/" + std::to_string(v.Group));
    ChooseGroup(v.Platform, v.Group);
    EXPECT_EQ(FFrame->Text3->text().toStdString(), v.Text3);
    EXPECT_EQ(FFrame->Text4->text().toStdString(), v.Text4);
    EXPECT_EQ(FFrame->Text5->text().toStdString(), v.Text5);
    // isHidden tells the widget's own state whatever its parents do, so the columns and buttons
    // are compared by what the view has set.
    EXPECT_EQ(!FFrame->Text1->isHidden(), v.Text1);
    EXPECT_EQ(!FFrame->BtnRelevancyGoods->isHidden(), v.Publish);
    // One flag covers two buttons in each pair: publishing and grouping go together, and so do
    // putting up and taking down.
    EXPECT_EQ(!FFrame->BtnGoodsToGroup->isHidden(), v.Publish);
    EXPECT_EQ(!FFrame->BtnGoodsUpShelf->isHidden(), v.UpShelf);
    EXPECT_EQ(!FFrame->BtnGoodsDownShelf->isHidden(), v.UpShelf);
    for (QPushButton* always : {FFrame->BtnAdd, FFrame->BtnEdit, FFrame->BtnDelete})
      EXPECT_FALSE(always->isHidden());
    EXPECT_EQ(FFrame->LSGoods->count(), v.Rows);
  }
}

TEST_F(FrameGoodsTest, AnEmptyViewOffersToAddGoodsAndTheCustomerService) {
  Open();
  auto opener = std::make_shared<RecordingOpener>();
  // The recording opener takes the address instead of a browser. It is shared by the whole
  // program, so it is taken out again before the check.
  ui::SetUrlOpener(opener);
  // The distribution store has no goods to be changed.
  ChooseGroup(2, 1);
  EXPECT_EQ(FFrame->LSGoods->count(), 0);
  EXPECT_TRUE(FFrame->NoProduct->isVisible());
  EXPECT_TRUE(FFrame->PageButtons().isEmpty());
  QTest::mouseClick(FFrame->Text8, Qt::LeftButton);
  ASSERT_TRUE(WaitIdle());
  ui::SetUrlOpener(nullptr);
  EXPECT_EQ(opener->Opened, (std::vector<std::string>{FStandin.RootUrl() + "service"}));
  // A view with goods hides it again.
  ChooseGroup(2, 0);
  EXPECT_TRUE(FFrame->NoProduct->isHidden());
}

TEST_F(FrameGoodsTest, StoreGoodsArePutUpAndTakenDownByTheirState) {
  Open();
  // The store's listed goods, page 1: H4001 to H4005 in the states 1 to 5;
  // H4003 cannot be listed.
  ChooseGroup(1, 0);
  ASSERT_EQ(FFrame->LSGoods->count(), 5);
  // Builds the text of a refusal from the state the action asks for and the action's name.
  auto refusal = [](const char* aState, const char* aAction) {
    return vostra::SafeSprintf(ui::kFormatNoProductForAction, aState, aAction);
  };
  struct Case {
    int Tag;
    std::initializer_list<int> Rows;
    std::string Box;  // a refusal; empty when the request goes
    const char* Ids;  // what the request names
    const char* Status;
  };
  // Rows 0 to 4 start in states 1 to 5. The three refusals change nothing, so the fourth case
  // still finds H4001 listed: {0, 2} sends H4001 alone and makes it 3. In the fifth, H4002 in
  // state 2 is left out and H4004 and H4005 become 6. Reordering the cases changes what the later
  // ones find.
  const Case cases[] = {
      {ui::TFreGoods::acUpShelf,
       {0, 1},
       refusal(ui::kTextStateListing, ui::kTextGoodsUpShelf),
       "",
       ""},
      {ui::TFreGoods::acDownShelf,
       {2, 3, 4},
       refusal(ui::kTextStateNotListed, ui::kTextGoodsDownShelf),
       "",
       ""},
      {ui::TFreGoods::acDelete,
       {0, 1},
       refusal(ui::kTextStateListing, ui::kTextGoodsDelete),
       "",
       ""},
      // Only the rows whose state allows it go.
      {ui::TFreGoods::acDownShelf, {0, 2}, "", "H4001", "3"},
      {ui::TFreGoods::acUpShelf, {1, 3, 4}, "", "H4004,H4005", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tag);
    // Cleared for each case, so that a size of 1 below means this case's request and not one from
    // before.
    FStandin.Server().ClearRequests();
    FPresenter->Requests.clear();
    CheckOnly(c.Rows);
    // One handler serves the toolbar's actions, and the tag says which is meant.
    FFrame->BtnGoodsDownShelfClick(c.Tag);
    ASSERT_TRUE(WaitIdle());
    const auto sent = FStandin.Server().RequestsOf(kPutawayRoute);
    if (!c.Box.empty()) {
      EXPECT_EQ(LastBox(), c.Box);
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FieldOf(sent[0], "productIds"), c.Ids);
    EXPECT_EQ(FieldOf(sent[0], "status"), c.Status);
    EXPECT_TRUE(FPresenter->Requests.empty());
    // The page comes again, with nothing checked.
    EXPECT_EQ(Requests(kListRoute), 1u);
    EXPECT_FALSE(FFrame->ChkSelectAll->isChecked());
  }
  // From 1, 2, 3, 4, 5: row 0 was taken down to 3, rows 3 and 4 were put up to 6, and rows 1 and 2
  // kept their state.
  EXPECT_EQ(RowTags(), (QList<int>{3, 2, 3, 6, 6}));

  // A good that cannot be listed fails with its reason; the word is "供货"
  // in the distribution store.
  struct Failure {
    int Platform;
    std::initializer_list<int> Rows;
    const char* Word;
  };
  // The store's row 2 is H4003. In the distribution store two rows are checked, yet the expected
  // count of failures is 1 there as well.
  const Failure failures[] = {{1, {2}, ui::kTextWordUpShelf}, {2, {0, 1}, ui::kTextWordSupply}};
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.Word);
    ChooseGroup(f.Platform, 0);
    // Cleared only after ChooseGroup, whose own listing would otherwise add to the count checked
    // at the end.
    FStandin.Server().ClearRequests();
    CheckOnly(f.Rows);
    FFrame->BtnGoodsDownShelfClick(ui::TFreGoods::acUpShelf);
    ASSERT_TRUE(WaitIdle());
    // Formatted with an empty reason, the message becomes the start that the real one must have;
    // rfind with position 0 compares just that start. This needs the reason to stay the last part
    // of the format.
    const std::string prefix = vostra::SafeSprintf(ui::kFormatPutawayFailed, 1, f.Word, "");
    EXPECT_EQ(LastBox().rfind(prefix, 0), 0u) << LastBox();
    // The reason in its detailed form: the text, then the code.
    EXPECT_NE(LastBox().find(" ！ ("), std::string::npos) << LastBox();
    // The page is listed again after a failure too.
    EXPECT_EQ(Requests(kListRoute), 1u);
  }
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
  // Nothing is checked, so each action is refused, and its box names the state and the action that
  // belong to it.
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
  // The answer has to be in place before the click, because the question is asked while the
  // handler runs.
  FPresenter->Answers = {ui::mrYes};
  FFrame->BtnGoodsDownShelfClick(ui::TFreGoods::acDelete);
  ASSERT_TRUE(WaitIdle());
  const auto deleted = FStandin.Server().RequestsOf(kDeleteRoute);
  ASSERT_EQ(deleted.size(), 1u);
  // Both checked goods go in one request, their ids joined by a comma.
  EXPECT_EQ(FieldOf(deleted[0], "productId"), "P3001,P3002");
  EXPECT_EQ(FPresenter->Requests.back().Text, ui::kTextDeleteDone);
  // The question comes before the closing message, so it is the last box but one.
  EXPECT_EQ(FPresenter->Requests.at(FPresenter->Requests.size() - 2).Text, ui::kTextAskDeleteGoods);
  EXPECT_EQ(PageLabels(), Labels(1, 10, 1));
  EXPECT_FALSE(FFrame->ChkSelectAll->isChecked());
}

TEST_F(FrameGoodsTest, EditingAListedProductIsRefusedWithItsName) {
  Open();
  struct Case {
    int Page, Row;
    std::string Box;
  };
  // Page and row lead to the product's number at 5 a page: page 2, row 0 is (2 - 1) * 5 + 0 + 1 =
  // 6, hence "Pro 06". The two ending texts show that listed goods and goods under review are
  // refused in different words.
  const Case cases[] = {
      // A name longer than 50 is cut to 49 and "...".
      {1, 0,
       "Velmora 超长续航主动降噪头戴式蓝牙耳机 专业版 附赠便携收纳包与双接口充电线套装 黑色款 ..." +
           std::string(ui::kTextListedNoEdit)},
      {1, 1, "LED 吸顶灯 Pro 02" + std::string(ui::kTextListedNoEdit)},
      {2, 0, "竹制收纳盒 Pro 06" + std::string(ui::kTextReviewingNoEdit)},
  };
  for (const Case& c : cases) {
    FFrame->EdtPage->setText(QString::number(c.Page));
    FFrame->BtnGoClick();
    ASSERT_TRUE(WaitIdle());
    // Editing goes by the current row and not by the checks, so no row is checked here.
    FFrame->LSGoods->setCurrentRow(c.Row);
    FFrame->BtnGoodsDownShelfClick(ui::TFreGoods::acEdit);
    EXPECT_EQ(LastBox(), c.Box);
  }
  // Without a row nothing is edited.
  FFrame->LSGoods->setCurrentRow(-1);
  FFrame->BtnGoodsDownShelfClick(ui::TFreGoods::acEdit);
  EXPECT_EQ(LastBox(), ui::kTextNoProductToEdit);
}

TEST_F(FrameGoodsTest, APlatformPictureShowsTheProductsPlatforms) {
  Open();
  QWidget* row = FFrame->LSGoods->itemWidget(FFrame->LSGoods->item(0));
  ASSERT_TRUE(row);
  auto* picture = row->findChild<QLabel*>("PlatformImage");
  ASSERT_TRUE(picture);
  QTest::mouseClick(picture, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return FFrame->PopupPlatform->isVisible(); }));
  // "1,2": the first kind with its coloured icon, the second without one.
  ASSERT_EQ(FFrame->Platforms->count(), 2);
  // True when the popup's row is a label that holds a picture.
  auto icon = [this](int aRow) {
    auto* label =
        qobject_cast<QLabel*>(FFrame->Platforms->itemWidget(FFrame->Platforms->item(aRow)));
    return label && !label->pixmap().isNull();
  };
  EXPECT_TRUE(icon(0));
  EXPECT_FALSE(icon(1));
  // At least two row heights and less than three: room for both platforms and the popup's edges,
  // but not for another row.
  EXPECT_GE(FFrame->PopupPlatform->height(), 2 * ui::TFreGoods::kPlatformRowHeight);
  EXPECT_LT(FFrame->PopupPlatform->height(), 3 * ui::TFreGoods::kPlatformRowHeight);
}

TEST_F(FrameGoodsTest, LibraryGroupsAreTypedInPlace) {
  Open();
  // Taken before the Esc and unchanged-name steps, so that the later asked + 1 also shows that
  // neither of them sent a request.
  const std::size_t asked = Requests(kAddGroupRoute);
  // Esc on a new row takes it away.
  FFrame->OnAddGroupClick();
  ASSERT_EQ(FFrame->LsGroup->count(), 3);
  ui::TGroupRow* row = GroupRow(2);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->EditName()->isVisible());
  QTest::keyClicks(row->EditName(), "abc");
  QTest::keyClick(row->EditName(), Qt::Key_Escape);
  // The row may go only after the key has been handled, so the count is waited for.
  ASSERT_TRUE(QTest::qWaitFor([this] { return FFrame->LsGroup->count() == 2; }));
  EXPECT_FALSE(FFrame->AddGroupListBoxItem());

  // An unchanged name saves nothing.
  FFrame->LsGroupDblClick(FFrame->LsGroup->item(0));
  row = GroupRow(0);
  ASSERT_TRUE(row && row->EditName()->isVisible());
  QTest::keyClick(row->EditName(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([row] { return row->EditName()->isHidden(); }));
  ASSERT_TRUE(WaitIdle());

  // A typed name makes the group.
  FFrame->OnAddGroupClick();
  row = GroupRow(2);
  ASSERT_TRUE(row);
  row->EditName()->setText(QStringLiteral("新分组"));
  QTest::keyClick(row->EditName(), Qt::Key_Return);
  // The count is already 3 while the name is being typed, so it cannot tell that the group was
  // made. The end of the edit, when AddGroupListBoxItem gives null, does.
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return FFrame->LsGroup->count() == 3 && !FFrame->AddGroupListBoxItem(); }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Requests(kAddGroupRoute), asked + 1);
  ASSERT_TRUE(GroupRow(2));
  QStringList names;
  for (int i = 0; i < FFrame->LsGroup->count(); ++i) names << GroupRow(i)->Text()->text();
  // Looks for the name anywhere in the list, so the place where the new group is put does not
  // matter.
  EXPECT_TRUE(names.contains("新分组")) << names.join(",").toStdString();

  // A taken name is refused: the edit opens again for six characters.
  FFrame->OnAddGroupClick();
  row = GroupRow(3);
  ASSERT_TRUE(row);
  row->EditName()->setText(QStringLiteral("照明灯具"));
  // Cleared so that the wait below ends on the refusal and not on an older box.
  FPresenter->Requests.clear();
  QTest::keyClick(row->EditName(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !FPresenter->Requests.empty(); }));
  // The taken name did go to the server: the refusal is its answer, with the code E0000014, and
  // not a check made before sending.
  EXPECT_EQ(Requests(kAddGroupRoute), asked + 2);
  EXPECT_NE(LastBox().find("E0000014"), std::string::npos) << LastBox();
  EXPECT_TRUE(row->EditName()->isVisible());
  EXPECT_FALSE(row->EditName()->isReadOnly());
  EXPECT_EQ(row->EditName()->maxLength(), ui::TFreGoods::kRetryNameLength);
  EXPECT_EQ(FFrame->AddGroupListBoxItem(), FFrame->LsGroup->item(3));
  // Still open once the overlay has gone, its text chosen for retyping.
  ASSERT_TRUE(WaitIdle());
  // Checked again after WaitIdle, since the overlay's going could have closed the edit or taken
  // its focus.
  EXPECT_TRUE(row->IsNameEditOpen());
  EXPECT_EQ(QApplication::focusWidget(), row->EditName());
  EXPECT_EQ(row->EditName()->selectedText(), QStringLiteral("照明灯具"));
  QTest::keyClick(row->EditName(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([this] { return FFrame->LsGroup->count() == 3; }));
}

TEST_F(FrameGoodsTest, AGroupIsDeletedAfterAQuestionThatNamesIt) {
  Open();
  // The delete button of a row shows once its group is chosen, so the row is made current first.
  FFrame->LsGroup->setCurrentRow(0);
  ASSERT_TRUE(WaitIdle());
  ui::TGroupRow* row = GroupRow(0);
  ASSERT_TRUE(row);
  // Copied before the deletion, as the row and its label go with the group.
  const QString name = row->Text()->text();
  ASSERT_TRUE(row->DeleteGroupLayout()->isVisible());
  // "否" keeps it.
  FPresenter->Answers = {ui::mrNo};
  QTest::mouseClick(row->BtnDeleteGroup(), Qt::LeftButton);
  EXPECT_EQ(LastBox(), vostra::SafeSprintf(ui::kFormatAskDeleteGroup, name.toStdString()));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Requests(kDeleteGroupRoute), 0u);

  FPresenter->Answers = {ui::mrYes};
  QTest::mouseClick(row->BtnDeleteGroup(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return FFrame->LsGroup->count() == 1; }));
  ASSERT_TRUE(WaitIdle());
  const auto sent = FStandin.Server().RequestsOf(kDeleteGroupRoute);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldOf(sent[0], "groupIds"), "G-DIGITAL");
  // With the chosen group gone no other takes its place, and the tab goes back to the whole
  // library.
  EXPECT_EQ(FFrame->LsGroup->currentRow(), -1);
  // The library's goods again, from the first page.
  EXPECT_EQ(PageLabels(), Labels(1, 10, 1));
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
  // The old page's request must have reached the server before Init asks for its own; otherwise
  // the hold could catch the new listing instead.
  ASSERT_TRUE(FStandin.Server().WaitHeld(kListRoute, 1, std::chrono::seconds(10)));
  FFrame->Init(FAccount);
  // The new listing comes in while the old one is still held. Only then is the old answer
  // released, so it arrives last, and page 4 would show if the tab took it.
  ASSERT_TRUE(QTest::qWaitFor([this] { return FFrame->ProductVisitor() != nullptr; }));
  FStandin.Server().Release(kListRoute);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(PageLabels(), Labels(1, 10, 1));
}

TEST_F(FrameGoodsTest, TheDialogsOpenOverTheRightPart) {
  Open();
  // Placed away from the screen's corner, so that a position that left out the window's own offset
  // would not match. The move may take effect later, hence the wait.
  FWindow->setGeometry(100, 50, ui::TFreBase::kDesignWidth, ui::TFreBase::kDesignHeight);
  ASSERT_TRUE(QTest::qWaitFor([this] { return FWindow->geometry().left() == 100; }));
  const ui::TFrmPosition position = FFrame->DialogPosition();
  // The tab fills the window without margins, so the right part starts at the window's left edge
  // plus the width of the left panel.
  EXPECT_EQ(position.X, 100 + FFrame->LeftPanel->width());
  EXPECT_EQ(position.Y, 50 + 72);
  EXPECT_EQ(position.Width, FFrame->ClientPanel->width() + 21);
  EXPECT_EQ(position.Height, FFrame->ClientPanel->height() + 20);
}

}  // namespace
}  // namespace orvane::test
