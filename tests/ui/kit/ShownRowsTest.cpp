// Lists that cost what they show: a list box of thousands of rows fills in
// slices and makes widgets only for the rows near its view; what a row keeps
// (selection, check) survives its widget going and coming back; a scroll box
// makes its rows as they come near.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <string>

#include "framework/manager/TitlePrintable.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/core/Timings.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ListAdapter.h"
#include "ui/kit/adapter/ListImpls.h"
#include "ui/kit/adapter/RowWidgets.h"
#include "ui/kit/adapter/ShownRows.h"

namespace orvane::test {
namespace {

using ui::TShownRows;
using vostra::IArcObject;
using vostra::MakeRef;
using vostra::Ref;

constexpr const char* kStyle = "test.shown";
constexpr int kRowHeight = 40;

class TNamed : public vostra::TArcObject, public virtual vostra::ITitlePrintable {
 public:
  explicit TNamed(std::string aTitle) : FTitle(std::move(aTitle)) {}
  std::string TitleString() override { return FTitle; }

 private:
  std::string FTitle;
};

// A row with its text and a check box.
QWidget* MakeRow() {
  auto* row = new QWidget();
  auto* layout = new QVBoxLayout(row);
  auto* check = new QCheckBox(row);
  check->setObjectName("check");
  layout->addWidget(check);
  auto* text = new QLabel(row);
  text->setObjectName("text");
  layout->addWidget(text);
  return row;
}

using namespace std::chrono_literals;

class ShownRowsTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    ui::TAdapterRowWidgets::Register(kStyle, MakeRow);
    FList = std::make_unique<QListWidget>();
  }
  void TearDown() override {
    FList.reset();
    ui::TAdapterRowWidgets::Unregister(kStyle);
    QtAppTest::TearDown();
  }

  // An adapter of aCount rows "row 0" ... of the test style.
  static Ref<ui::TListAdapter<Ref<IArcObject>>> Rows(int aCount) {
    auto adapter = MakeRef<ui::TListAdapter<Ref<IArcObject>>>();
    adapter->SetItemType(ui::aitCustomStyle);
    adapter->SetItemStyleName(kStyle);
    adapter->SetItemHeight(kRowHeight);
    for (int i = 0; i < aCount; ++i) adapter->AddT(MakeRef<TNamed>("row " + std::to_string(i)));
    return adapter;
  }

  // The rows whose widgets exist now.
  static std::vector<int> Made(QListWidget& aList) {
    std::vector<int> made;
    for (int row = 0; row < aList.count(); ++row)
      if (aList.itemWidget(aList.item(row))) made.push_back(row);
    return made;
  }
  static QString TextOf(QListWidget& aList, int aRow) {
    QWidget* widget = aList.itemWidget(aList.item(aRow));
    auto* text = widget ? widget->findChild<QLabel*>("text") : nullptr;
    return text ? text->text() : QString();
  }
  // The list, shown 300 x 400, bound to a worker with aCount rows.
  void ShowList(int aCount) {
    FList->resize(300, 400);
    FList->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FList.get()));
    FWorker->SetListControl(FList.get());
    FWorker->SetAdapter(Rows(aCount));
  }

  // Runs the slices already asked for, each a zero timer.
  static void RunPendingSlices() {
    for (int round = 0; round < 10; ++round) QCoreApplication::processEvents();
  }
  static QCheckBox* CheckOf(QListWidget& aList, int aRow) {
    QWidget* widget = aList.itemWidget(aList.item(aRow));
    return widget ? widget->findChild<QCheckBox*>("check") : nullptr;
  }

  std::unique_ptr<QListWidget> FList;
  Ref<ui::TAdapterListWorker> FWorker = MakeRef<ui::TAdapterListWorker>();
};

TEST_F(ShownRowsTest, AListOfThousandsFillsInSlicesAndMakesOnlyTheRowsNearItsView) {
  // Slices of the least number of rows.
  const ui::TTimingsScope timings(&ui::TTimings::ListSlice, 0ms);
  QListWidget& list = *FList;
  ShowList(5000);
  const Ref<ui::TAdapterListWorker>& worker = FWorker;
  TShownRows* shown = TShownRows::Of(&list);
  int shownRows = 0;
  QObject::connect(shown, &TShownRows::RowShown, &list, [&](int, QWidget*) { ++shownRows; });
  worker->FillList();

  // The first slice is there and its rows in view are filled; the rest
  // follows between events.
  EXPECT_EQ(list.count(), TShownRows::kSliceRows);
  EXPECT_TRUE(shown->IsFilling());
  EXPECT_EQ(TextOf(list, 0), "row 0");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->IsFilling(); })) << list.count();
  EXPECT_EQ(list.count(), 5000);
  QCoreApplication::processEvents();

  // Ten rows show in 400 pixels: their widgets and half a view more.
  const std::vector<int> made = Made(list);
  EXPECT_EQ(made.front(), 0);
  EXPECT_LE(made.back(), 16);
  EXPECT_GE(made.back(), 9);
  EXPECT_EQ(shownRows, static_cast<int>(made.size()));

  // At the end the rows there are made, those at the top let go.
  list.scrollToBottom();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TextOf(list, 4999), "row 4999");
  EXPECT_FALSE(list.itemWidget(list.item(0)));
  EXPECT_LE(shown->MadeCount(), 40);
}

TEST_F(ShownRowsTest, SelectionAndChecksSurviveScrollingAway) {
  QListWidget& list = *FList;
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  ShowList(5000);
  const Ref<ui::TAdapterListWorker>& worker = FWorker;
  TShownRows* shown = TShownRows::Of(&list);
  // As a screen does: every row's check box shows and changes its item's check.
  QObject::connect(shown, &TShownRows::RowShown, &list, [&](int aRow, QWidget* aWidget) {
    TShownRows::BindCheck(list.item(aRow), aWidget->findChild<QCheckBox*>("check"));
  });
  worker->FillList();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->IsFilling(); }));

  // The user checks rows 2 and 3 and selects rows 3 and 4, 4 the current one.
  CheckOf(list, 2)->click();
  CheckOf(list, 3)->click();
  list.setCurrentRow(3);
  list.setCurrentRow(4, QItemSelectionModel::Select);
  ASSERT_TRUE(TShownRows::IsChecked(list.item(2)));

  // Far away and back.
  list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(list.itemWidget(list.item(2))) << "its widget went";
  EXPECT_TRUE(list.itemWidget(list.item(4))) << "the current row keeps its own";
  list.verticalScrollBar()->setValue(0);

  ASSERT_TRUE(CheckOf(list, 2) && CheckOf(list, 3) && CheckOf(list, 1));
  EXPECT_TRUE(CheckOf(list, 2)->isChecked());
  EXPECT_TRUE(CheckOf(list, 3)->isChecked());
  EXPECT_FALSE(CheckOf(list, 1)->isChecked());
  EXPECT_EQ(list.currentRow(), 4);
  EXPECT_TRUE(list.item(3)->isSelected());
  EXPECT_TRUE(list.item(4)->isSelected());
  EXPECT_EQ(list.selectedItems().size(), 2);

  // A check set from outside (a "select all") reaches rows made or not.
  TShownRows::SetChecked(list.item(1), true);
  TShownRows::SetChecked(list.item(4000), true);
  EXPECT_TRUE(CheckOf(list, 1)->isChecked());
  list.scrollToItem(list.item(4000));
  ASSERT_TRUE(CheckOf(list, 4000));
  EXPECT_TRUE(CheckOf(list, 4000)->isChecked());
}

TEST_F(ShownRowsTest, ANewFillEndsTheOneUnderWayAndAnEmptiedListToo) {
  const ui::TTimingsScope timings(&ui::TTimings::ListSlice, 0ms);
  QListWidget& list = *FList;
  ShowList(5000);
  const Ref<ui::TAdapterListWorker>& worker = FWorker;
  worker->FillList();
  TShownRows* shown = TShownRows::Find(&list);
  ASSERT_TRUE(shown && shown->IsFilling());

  worker->SetAdapter(Rows(3));
  worker->FillList();
  EXPECT_FALSE(shown->IsFilling());
  RunPendingSlices();
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(TextOf(list, 2), "row 2");

  worker->SetAdapter(Rows(5000));
  worker->FillList();
  list.clear();
  EXPECT_FALSE(shown->IsFilling());
  RunPendingSlices();
  EXPECT_EQ(list.count(), 0);
}

TEST_F(ShownRowsTest, AScrollBoxMakesItsRowsAsTheyComeNear) {
  QScrollArea box;
  box.setWidgetResizable(true);
  box.resize(300, 400);
  TShownRows* shown = TShownRows::Of(&box);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  auto worker = MakeRef<ui::TAdapterListWorker>();
  worker->SetListControl(&box);
  // The box's own rows: buttons of the given height.
  auto adapter = Rows(500);
  adapter->SetItemType(ui::aitDefalut);
  adapter->SetItemStyleName("");
  worker->SetAdapter(adapter);
  worker->FillList();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown->IsFilling(); }));
  QCoreApplication::processEvents();

  // Ten rows show in 400 pixels: their widgets and half a view more.
  EXPECT_EQ(worker->List()->Count(), 500);
  EXPECT_LE(shown->MadeCount(), 17);
  EXPECT_FALSE(shown->Waits(0));
  EXPECT_TRUE(shown->Waits(499));
  // A row asked for is made and filled with the rest of its kind.
  worker->List()->MoveTo(0);
  auto* first = qobject_cast<QPushButton*>(worker->List()->GetItem());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text(), "row 0");

  box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
  EXPECT_FALSE(shown->Waits(499));
  worker->List()->MoveTo(499);
  auto* last = qobject_cast<QPushButton*>(worker->List()->GetItem());
  ASSERT_TRUE(last);
  EXPECT_EQ(last->text(), "row 499");
  EXPECT_LE(shown->MadeCount(), 34) << "made rows stay made";
}

}  // namespace
}  // namespace orvane::test
