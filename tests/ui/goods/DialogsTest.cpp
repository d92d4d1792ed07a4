// The publish and group dialogs over the stand-in: every product to every
// ticked store with the failures counted, the select-all box, the count, and
// the group chosen, refused or left.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/product/ProductManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "tests/ui/goods/GoodsFixture.h"
#include "tools/standin/Faults.h"
#include "ui/UiTexts.h"
#include "ui/goods/ModifyGroup.h"
#include "ui/goods/RelevancyGoods.h"
#include "ui/kit/MessageBoxPresenter.h"

namespace orvane::test {
namespace {

using ui::TFrmModifyGroup;
using ui::TFrmRelevancyGoods;
using vostra::IResPath;

// The rows of a list that show, as the user sees them: the store's name
// (its tool tip) and whether it is ticked.
struct ShownStore {
  std::string Name;
  bool Checked;
  bool operator==(const ShownStore&) const = default;
  // gtest finds this friend by its argument type and prints an entry as "Velmora 旗舰店 [x]" when two
  // lists differ.
  friend void PrintTo(const ShownStore& aStore, std::ostream* aOut) {
    *aOut << aStore.Name << (aStore.Checked ? " [x]" : " [ ]");
  }
};

// Walks the list in row order and leaves out rows that are hidden or carry no widget, so an index
// in the result is a shown row and not a list row. It reads widgets directly, which is why the
// callers run it inside OnMain.
std::vector<ShownStore> ShownStores(TFrmRelevancyGoods* aForm) {
  std::vector<ShownStore> shown;
  for (int row = 0; row < aForm->LSPlatform->count(); ++row) {
    QListWidgetItem* item = aForm->LSPlatform->item(row);
    QWidget* widget = aForm->LSPlatform->itemWidget(item);
    if (item->isHidden() || !widget) continue;
    shown.push_back(
        {widget->toolTip().toStdString(), widget->findChild<QCheckBox*>("check")->isChecked()});
  }
  return shown;
}

// Ticks the shown row aIndex by a click on it, as a user does.
void Tick(UiDriver& aUi, TFrmRelevancyGoods* aForm, int aIndex) {
  QWidget* row = aUi.OnMain([&]() -> QWidget* {
    int shown = -1;
    for (int i = 0; i < aForm->LSPlatform->count(); ++i) {
      QListWidgetItem* item = aForm->LSPlatform->item(i);
      // Hidden rows do not advance the counter: with list row 0 hidden, aIndex 0 gives list row 1.
      if (!item->isHidden() && ++shown == aIndex) return aForm->LSPlatform->itemWidget(item);
    }
    return nullptr;
  });
  ASSERT_TRUE(row);
  aUi.Click(row);
}

// Products makes the list to publish, and Publish opens the dialog on it while aSteps works its
// controls. The steps have to close the dialog themselves, which they do here by BtnRelevancy or
// BtnCancel.
class DialogsTest : public GoodsTest {
 protected:
  // Keeps the order of aIds, which the first test relies on when it compares the order of the
  // requests.
  vostra::IListResPath Products(const std::vector<std::string>& aIds) {
    auto list = vostra::MakeListResPath(static_cast<int>(aIds.size()));
    for (const std::string& id : aIds) list->Obj().push_back(ProductPath(Library(), id));
    return list;
  }
  // Hands back the modal result of Placements. aSteps gets the open dialog already cast; a dialog
  // of another type makes the cast null and ends the callback before the steps run.
  int Publish(const vostra::IListResPath& aProducts,
              std::function<void(UiDriver&, TFrmRelevancyGoods*)> aSteps) {
    return RunModal([&] { return TFrmRelevancyGoods::Placements(aProducts, {}, FStores); },
                    [&](UiDriver& aUi, QWidget* aDialog) {
                      auto* form = qobject_cast<TFrmRelevancyGoods*>(aDialog);
                      ASSERT_TRUE(form);
                      aSteps(aUi, form);
                    });
  }
};

TEST_F(DialogsTest, EveryProductGoesToEveryTickedStoreAndFailuresAreCounted) {
  Start();
  // The two faults hit the first two requests. As both ticked stores of one product go before the
  // next product, these are P1004 to S-2001 and P1004 to S-2002.
  FStandin.Server().FailNext(kPublishRoute, 2, standin::TFault::ErrorCode("E0000016"));
  const int result =
      Publish(Products({"P1004", "P1005", "P1006"}), [&](UiDriver& aUi, TFrmRelevancyGoods* aForm) {
        aUi.OnMain([&] {
          EXPECT_EQ(aForm->tCount->text(), "3");
          EXPECT_EQ(aForm->tCount->width(), TFrmRelevancyGoods::kCountWidth);
          // The library's row is hidden; the stores show, none ticked.
          EXPECT_EQ(ShownStores(aForm), (std::vector<ShownStore>{{"Velmora 旗舰店", false},
                                                                 {"Velmora 海外专营店", false},
                                                                 {"Velmora 分销店", false}}));
        });
        Tick(aUi, aForm, 0);
        Tick(aUi, aForm, 1);
        EXPECT_FALSE(aUi.OnMain([&] { return aForm->ChkSelectAll->isChecked(); }));
        aUi.Click(aUi.OnMain([&] { return aForm->BtnRelevancy; }));
      });
  // Failed requests do not change the modal result; they show in the message boxes.
  EXPECT_EQ(result, ui::mrOk);
  const auto sent = FStandin.Server().RequestsOf(kPublishRoute);
  ASSERT_EQ(sent.size(), 6u);
  // Products outside, stores inside.
  std::vector<std::string> pairs;
  // Joins the two fields in the order they were sent, so an expected string such as "P1004 S-2001
  // " needs productId ahead of platformId and keeps its trailing blank.
  for (const auto& request : sent) {
    std::string pair;
    for (const auto& [name, value] : request.Fields)
      if (name == "productId" || name == "platformId") pair += value + " ";
    pairs.push_back(pair);
  }
  EXPECT_EQ(pairs, (std::vector<std::string>{"P1004 S-2001 ", "P1004 S-2002 ", "P1005 S-2001 ",
                                             "P1005 S-2002 ", "P1006 S-2001 ", "P1006 S-2002 "}));
  // The two failed requests account for two boxes, and the count of failures comes last.
  ASSERT_EQ(FPresenter->Requests.size(), 3u);
  EXPECT_EQ(FPresenter->Requests[0].Text, "平台库中已经存在该商品 (81000000:E0000016) ！");
  EXPECT_EQ(FPresenter->Requests[2].Title, ui::kTitleError);
  EXPECT_EQ(FPresenter->Requests[2].Text, "您有 2 个商品未铺货成功！");
}

TEST_F(DialogsTest, PublishingWithoutFailuresSaysWhereToCompleteTheGoods) {
  Start();
  const int result = Publish(Products({"P1008"}), [&](UiDriver& aUi, TFrmRelevancyGoods* aForm) {
    // Space ticks the current row.
    aUi.OnMain([&] {
      // The library's row is hidden, so the first shown row is looked up rather than taken to be
      // row 0.
      for (int row = 0; row < aForm->LSPlatform->count(); ++row)
        if (!aForm->LSPlatform->item(row)->isHidden()) {
          aForm->LSPlatform->setCurrentRow(row);
          break;
        }
    });
    aUi.Key(aForm->LSPlatform, Qt::Key_Space);
    aUi.Click(aUi.OnMain([&] { return aForm->BtnRelevancy; }));
  });
  EXPECT_EQ(result, ui::mrOk);
  ASSERT_EQ(FStandin.Server().RequestsOf(kPublishRoute).size(), 1u);
  ASSERT_EQ(FPresenter->Requests.size(), 1u);
  EXPECT_EQ(FPresenter->Requests[0].Title, ui::kTitleInformation);
  EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextPublished);
}

TEST_F(DialogsTest, NothingTickedSendsNothingAndSelectAllTicksTheShownRows) {
  Start();
  std::vector<std::string> ids;
  // P5000 to P5099: a count of three digits, for which the label has its wide width instead of the
  // one it has for a count of 3.
  for (int i = 0; i < 100; ++i) ids.push_back("P" + std::to_string(5000 + i));
  const int result = Publish(Products(ids), [&](UiDriver& aUi, TFrmRelevancyGoods* aForm) {
    aUi.OnMain([&] {
      EXPECT_EQ(aForm->tCount->text(), "100");
      EXPECT_EQ(aForm->tCount->width(), TFrmRelevancyGoods::kWideCountWidth);
    });
    aUi.Click(aUi.OnMain([&] { return aForm->BtnRelevancy; }));
    aUi.OnMain([&] {
      ASSERT_EQ(FPresenter->Requests.size(), 1u);
      EXPECT_EQ(FPresenter->Requests[0].Text,
                "未选择任何平台，无法完成铺货\n\r请先选择需要铺货的平台。然后进行铺货");
      EXPECT_TRUE(aForm->isVisible());
    });
    aUi.Click(aUi.OnMain([&] { return aForm->ChkSelectAll; }));
    EXPECT_EQ(
        aUi.OnMain([&] { return ShownStores(aForm); }),
        (std::vector<ShownStore>{
            {"Velmora 旗舰店", true}, {"Velmora 海外专营店", true}, {"Velmora 分销店", true}}));
    // Unticking one row unticks "全选" and leaves the others ticked.
    Tick(aUi, aForm, 1);
    aUi.OnMain([&] {
      EXPECT_FALSE(aForm->ChkSelectAll->isChecked());
      // Three shown stores less the unticked one leave two; the hidden library row is not among
      // them.
      EXPECT_EQ(aForm->CheckedPlatforms().size(), 2u);
    });
    // A second click on the same row ticks it again, and with the shown rows all ticked the
    // select-all box follows.
    Tick(aUi, aForm, 1);
    EXPECT_TRUE(aUi.OnMain([&] { return aForm->ChkSelectAll->isChecked(); }));
    aUi.Click(aUi.OnMain([&] { return aForm->BtnCancel; }));
  });
  EXPECT_EQ(result, ui::mrCancel);
  EXPECT_TRUE(FStandin.Server().RequestsOf(kPublishRoute).empty());
  // Nothing to publish, nothing shown.
  EXPECT_EQ(TFrmRelevancyGoods::Placements(nullptr, {}, FStores), 0);
  // Called without RunModal and its steps: for a null or an empty list Placements gives 0 and no
  // dialog waits for an answer.
  EXPECT_EQ(TFrmRelevancyGoods::Placements(vostra::MakeListResPath(0), {}, FStores), 0);
}

TEST_F(DialogsTest, TheGroupDialogGivesTheChosenGroupOrNothing) {
  Start();
  // Starts as a real path, so that the null after the first dialog can only have come from
  // DoModifyGroup.
  IResPath chosen = ProductPath(Library(), "unset");
  // DoModifyGroup returns a path while RunModal works with a modal result, so the lambda stores
  // the path in chosen and turns it into mrOk or mrCancel. Each run overwrites chosen, and the
  // checks after it speak of that run.
  auto choose = [&](std::function<void(UiDriver&, TFrmModifyGroup*)> aSteps) {
    return RunModal(
        [&] {
          chosen = TFrmModifyGroup::DoModifyGroup(FGroups, {});
          return chosen ? ui::mrOk : ui::mrCancel;
        },
        [&](UiDriver& aUi, QWidget* aDialog) {
          auto* form = qobject_cast<TFrmModifyGroup*>(aDialog);
          ASSERT_TRUE(form);
          aSteps(aUi, form);
        });
  };
  // The title bar's close button: nothing.
  choose([](UiDriver& aUi, TFrmModifyGroup* aForm) {
    aUi.OnMain([&] {
      std::vector<std::string> names;
      for (int row = 0; row < aForm->LsGroup->count(); ++row) {
        QWidget* widget = aForm->LsGroup->itemWidget(aForm->LsGroup->item(row));
        names.push_back(widget->findChild<QLabel*>("textstyle")->text().toStdString());
        EXPECT_EQ(aForm->LsGroup->visualItemRect(aForm->LsGroup->item(row)).height(),
                  TFrmModifyGroup::kRowHeight);
      }
      // Row 0 is the group G-DIGITAL and row 1 is G-LIGHT, which the ids checked below depend on.
      EXPECT_EQ(names, (std::vector<std::string>{"数码精选", "照明灯具"}));
    });
    aUi.Click(aForm->BtnClose);
  });
  EXPECT_FALSE(chosen);

  // OK without a row is refused; then the second row by Enter.
  choose([&](UiDriver& aUi, TFrmModifyGroup* aForm) {
    aUi.Click(aUi.OnMain([&] { return aForm->BtnOk; }));
    aUi.OnMain([&] {
      ASSERT_EQ(FPresenter->Requests.size(), 1u);
      EXPECT_EQ(FPresenter->Requests[0].Text, ui::kTextNoGroupChosen);
      EXPECT_TRUE(aForm->isVisible());
      aForm->LsGroup->setCurrentRow(1);
    });
    aUi.Key(aForm->LsGroup, Qt::Key_Return);
  });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(biz::TResPathUtils::LastId(chosen), "G-LIGHT");

  // A double click on a row chooses it at once; Esc leaves.
  choose([&](UiDriver& aUi, TFrmModifyGroup* aForm) {
    // visualItemRect is in viewport coordinates, so the double click has to go to viewport() and
    // not to the list itself.
    const QRect first =
        aUi.OnMain([&] { return aForm->LsGroup->visualItemRect(aForm->LsGroup->item(0)); });
    aUi.DoubleClick(aForm->LsGroup->viewport(), first.center());
  });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(biz::TResPathUtils::LastId(chosen), "G-DIGITAL");
  // chosen still holds G-DIGITAL here, so the null after Esc shows that leaving gives no group.
  choose([](UiDriver& aUi, TFrmModifyGroup* aForm) { aUi.Key(aForm->LsGroup, Qt::Key_Escape); });
  EXPECT_FALSE(chosen);
}

}  // namespace
}  // namespace orvane::test
