// List adapters: which rows they give, how the two list controls make and
// reuse them, and the tags a row carries.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <vector>

#include "biz/assistant/CustomsCodeInfo.h"
#include "framework/core/Exception.h"
#include "framework/manager/ResourceManager.h"
#include "framework/manager/support/ArrayResVisitor.h"
#include "tests/support/Raised.h"
#include "tests/support/TestResTypes.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/UiTexts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ListAdapter.h"
#include "ui/kit/adapter/ListImpls.h"
#include "ui/kit/adapter/MultipleAdapter.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"
#include "ui/kit/adapter/RowDelegate.h"
#include "ui/kit/adapter/RowWidgets.h"
#include "ui/kit/adapter/TagInterfaceObject.h"
#include "ui/kit/adapter/Tags.h"

namespace orvane::test {
namespace {

using ui::IAdapterList;
using vostra::IArcObject;
using vostra::IResPath;
using vostra::MakeRef;
using vostra::Ref;

// An object that names itself.
class TTitled : public vostra::TArcObject, public virtual vostra::ITitlePrintable {
 public:
  explicit TTitled(std::string aTitle) : FTitle(std::move(aTitle)) {}
  // The text a row shows for such an object, as it stands: 甲 gives 甲, while a resource path is
  // shown in brackets with its type, as in [产品:P3].
  std::string TitleString() override { return FTitle; }

 private:
  std::string FTitle;
};

class AdapterTest : public QtAppTest {
 protected:
  // The resource manager is built anew for each test, after the Qt fixture is up, and TearDown
  // releases it before that fixture goes, in the reverse order.
  void SetUp() override {
    QtAppTest::SetUp();
    vostra::TResourceManager::SingletonFactory().Build();
  }
  void TearDown() override {
    vostra::TResourceManager::SingletonFactory().Release();
    QtAppTest::TearDown();
  }

  // A page of products P0 ... P<aCount-1> of store S1.
  Ref<vostra::IResVisitor> Products(int aCount, bool aHasMore) {
    std::vector<vostra::IResId> ids;
    for (int i = 0; i < aCount; ++i)
      ids.push_back(MakeRef<vostra::TResId>(FTypes.Product, "P" + std::to_string(i)));
    // The more flag is only what the caller says; no further page stands behind it. That lets a
    // test ask for a more row with as few as two products.
    return MakeRef<vostra::TArrayResVisitor>(Store(), FTypes.Product, nullptr, aHasMore, -1, -1,
                                             ids);
  }
  IResPath Store() {
    return MakeRef<vostra::TResPath>(
        std::vector<vostra::IResId>{MakeRef<vostra::TResId>(FTypes.Store, "S1")});
  }
  // The texts of every row of an adapter, filled into a list box.
  static std::vector<QString> Fill(const ui::IObjectAdapter& aAdapter, QListWidget& aList) {
    // The worker ends with this function, but the rows belong to the list box and stay. Callers
    // can therefore still read roles and texts from aList afterwards.
    auto worker = MakeRef<ui::TAdapterListWorker>();
    worker->SetListControl(&aList);
    worker->SetAdapter(aAdapter);
    worker->FillList();
    std::vector<QString> texts;
    for (int i = 0; i < aList.count(); ++i) texts.push_back(aList.item(i)->text());
    return texts;
  }

  TestResTypes FTypes;
};

// Ten products give 11 rows only when both flags are true, and 10 when either one is missing. The
// more row then has number 10, right behind P9 in row 9, and it has no path because it stands for
// no product.
TEST_F(AdapterTest, AVisitorGivesItsItemsAndAMoreRowOnlyWhenItHasMoreAndOneIsAskedFor) {
  struct Case {
    bool HasMore;
    bool UseMore;
    int Rows;
  };
  for (const Case c : {Case{true, true, 11}, Case{false, true, 10}, Case{true, false, 10}}) {
    SCOPED_TRACE(testing::Message() << "has more " << c.HasMore << ", use more " << c.UseMore);
    auto adapter = MakeRef<ui::TResVisitorAdapter>();
    adapter->SetVisitor(Products(10, c.HasMore), c.UseMore);
    QListWidget list;
    const std::vector<QString> texts = Fill(adapter, list);
    ASSERT_EQ(adapter->GetRowCount(), c.Rows);
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(c.Rows));
    EXPECT_EQ(texts[3], "[产品:P3]");
    // The detail role holds the same type and id as the row's text, without the brackets.
    EXPECT_EQ(list.item(3)->data(ui::TAdapterRowDelegate::DetailRole).toString(), "产品:P3");
    EXPECT_EQ(adapter->GetPath(9)->Last()->Id(), "P9");
    if (c.Rows == 11) {
      EXPECT_EQ(texts[10], QString::fromUtf8(ui::kTextMoreRow));
      EXPECT_FALSE(adapter->GetPath(10));
      EXPECT_EQ(list.item(10)->data(ui::TAdapterRowDelegate::StyleRole).toString(), ui::kStyleLabel)
          << "the more row is centred";
    }
    EXPECT_FALSE(adapter->GetPath(c.Rows));
  }
  // An adapter that was never given a visitor counts as empty and answers a null path.
  auto empty = MakeRef<ui::TResVisitorAdapter>();
  EXPECT_EQ(empty->GetRowCount(), 0);
  EXPECT_FALSE(empty->GetPath(0));
}

// Three objects spread over six rows: 甲 is row 0, P0 to P2 are rows 1 to 3, the more row is 4 and
// 乙 is 5. Rows and objects are thus numbered differently, and ObjectCount stays at 3.
TEST_F(AdapterTest, MultipleAdapterShowsItsObjectsInOrderAndCountsAgainAfterAnAddition) {
  auto adapter = MakeRef<ui::TMultipleAdapter>();
  Ref<vostra::IResVisitor> visitor = Products(3, true);
  adapter->AddObject(MakeRef<TTitled>("甲"), true);
  adapter->AddObject(visitor, true);
  adapter->AddObject(MakeRef<TTitled>("乙"), true);
  QListWidget list;
  EXPECT_EQ(Fill(adapter, list), (std::vector<QString>{"甲", "[产品:P0]", "[产品:P1]", "[产品:P2]",
                                                       QString::fromUtf8(ui::kTextMoreRow), "乙"}));
  EXPECT_EQ(adapter->ObjectCount(), 3);
  EXPECT_EQ(adapter->ObjectAt(1), visitor) << "a more object stands for its visitor";
  // Row 2 lies in the visitor's part, which starts at row 1, so it is the visitor's item 2 - 1 =
  // 1, which is P1. Rows 0 and 4 exist but stand for no resource, so their paths are null.
  EXPECT_EQ(adapter->GetPath(2)->Last()->Id(), "P1");
  EXPECT_FALSE(adapter->GetPath(0));
  EXPECT_FALSE(adapter->GetPath(4));
  // Both ends are checked: -1 lies before the first row and 6 just behind the last, and each gives
  // null.
  EXPECT_FALSE(adapter->GetItem(-1));
  EXPECT_FALSE(adapter->GetItem(6));

  adapter->AddObject(Products(2, true), false);
  // The six rows from before and two products make 8. A count kept from the first fill would still
  // say 6.
  EXPECT_EQ(adapter->GetRowCount(), 8) << "the count is made again, no more row this time";
  adapter->ClearObject();
  EXPECT_EQ(adapter->GetRowCount(), 0);
}

// A height of -1 means that none is given: the default kind is then 19 high and the other kinds
// tried that way are 40. A given 55 wins over the kind, also for the default one.
TEST_F(AdapterTest, RowHeightsFollowTheKindUnlessOneIsGiven) {
  struct Case {
    ui::TAdapterItemType Type;
    int Given;
    int Height;
  };
  QListWidget list;
  auto adapterList = MakeRef<ui::TListBoxAdapterList>(&list);
  const Case cases[] = {{ui::aitDefalut, -1, 19},
                        {ui::aitSingleText, -1, 40},
                        {ui::aitLeftRightMiddleText, -1, 40},
                        {ui::aitCustomStyle, -1, 40},
                        {ui::aitTopButtomText, 55, 55},
                        {ui::aitDefalut, 55, 55}};
  for (const Case& c : cases) adapterList->AddItem({}, c.Type, "", c.Given);
  list.resize(300, 400);
  list.show();
  // The list has to be on screen before its rows are measured, since the rectangles below come
  // from a finished layout.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    EXPECT_EQ(list.visualItemRect(list.item(i)).height(), cases[i].Height) << "row " << i;
    EXPECT_EQ(list.visualItemRect(list.item(i)).width(), list.viewport()->width()) << "row " << i;
  }

  // A scroll box gives a given height to its own button only.
  QScrollArea box;
  auto rows = MakeRef<ui::TVertScrollBoxAdapterList>(&box);
  // An empty item class leaves the choice of control to the list, which makes a push button in a
  // scroll box; the next call names QLabel instead.
  rows->AddItem({}, ui::aitDefalut, "", 55);
  rows->AddItem(ui::TAdapterItemClass::Of<QLabel>(), ui::aitSingleText, "", 55);
  rows->AddItem({}, ui::aitCustomStyle, "DefaultRedButton", -1);
  // No MoveTo is needed here: after AddItem the current row is the one just added.
  EXPECT_EQ(rows->GetItem()->property(ui::kStyleLookupProperty).toString(), "DefaultRedButton");
  box.resize(300, 400);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  rows->MoveTo(0);
  ASSERT_TRUE(qobject_cast<QPushButton*>(rows->GetItem()));
  EXPECT_EQ(rows->GetItem()->height(), 55);
  rows->MoveTo(1);
  ASSERT_TRUE(qobject_cast<QLabel*>(rows->GetItem()));
  // The label was given 55 as well, but a control of the caller's own class keeps its own height.
  EXPECT_NE(rows->GetItem()->height(), 55);
  EXPECT_EQ(qobject_cast<QLabel*>(rows->GetItem())->alignment(),
            Qt::AlignLeading | Qt::AlignVCenter);
  EXPECT_EQ(rows->Count(), 3);
}

TEST_F(AdapterTest, AWorkerBindsListBoxesAndScrollBoxesOnly) {
  auto worker = MakeRef<ui::TAdapterListWorker>();
  QLabel label;
  // A plain label is neither kind of list, so binding raises, and the worker stays without a list
  // instead of being half bound.
  EXPECT_EQ(RaisedText([&] { worker->SetListControl(&label); }), ui::kTextUnsupportedControl);
  EXPECT_FALSE(worker->List());

  // Unbound, or without adapter, filling does nothing.
  auto adapter = MakeRef<ui::TListAdapter<Ref<IArcObject>>>();
  adapter->AddT(MakeRef<TTitled>("甲"));
  worker->SetAdapter(adapter);
  // The adapter already has a row here, but there is no list to put it into.
  EXPECT_NO_THROW(worker->FillList());
  QListWidget list;
  list.addItem("old");
  worker->SetListControl(&list);
  worker->SetAdapter(nullptr);
  worker->FillList();
  // The old row is still there, so a fill without an adapter returns before it clears anything.
  EXPECT_EQ(list.count(), 1);

  // A scroll box gets one control per row, its index as its tag.
  QScrollArea box;
  // The same worker moves from the list box to the scroll box; binding again replaces the earlier
  // control.
  worker->SetListControl(&box);
  worker->SetAdapter(adapter);
  // The second object comes after SetAdapter and is still shown, because a fill asks the adapter
  // for its rows at that moment. That makes 2 rows.
  adapter->AddT(MakeRef<TTitled>("乙 & 丙"));
  worker->FillList();
  ASSERT_EQ(worker->List()->Count(), 2);
  worker->List()->MoveTo(1);
  auto* button = qobject_cast<QPushButton*>(worker->List()->GetItem());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "乙 && 丙") << "an & of a title is shown, not a shortcut";
  // Tags count from 0, so the second row carries 1.
  EXPECT_EQ(ui::TTags::Tag(button), 1);

  // Filling again frees the old controls once the event under way is done.
  QPointer<QWidget> old = button;
  worker->FillList();
  // No event loop runs in this test, so the pending deletions are delivered by hand. Without this
  // call the old button would still exist and the next check would fail.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(old);
  EXPECT_EQ(worker->List()->Count(), 2);
}

// A row widget with the two elements that show a row's texts.
QWidget* MakeCardRow() {
  auto* row = new QWidget();
  auto* text = new QLabel(row);
  // The object names are what a fill looks for: the row's text goes into "text" and the type with
  // the id into "detail". A renamed label would stay empty.
  text->setObjectName("text");
  auto* detail = new QLabel(row);
  detail->setObjectName("detail");
  auto* layout = new QVBoxLayout(row);
  layout->addWidget(text);
  layout->addWidget(detail);
  return row;
}

// The row is filled with a store, then the adapter's object is exchanged and only that row is
// filled again. The widget, its labels and the list's version have to survive this.
TEST_F(AdapterTest, ReplacingAnExistingRowKeepsItsRowWidgetAndFillsItAgain) {
  ui::TAdapterRowWidgets::Register("test.card", MakeCardRow);
  auto adapter = MakeRef<ui::TMultipleAdapter>();
  // The custom kind together with the style name selects the factory registered above; the name
  // has to be known before the list is filled.
  adapter->SetItemType(ui::aitCustomStyle);
  adapter->SetItemStyleName("test.card");
  adapter->AddObject(Store(), false);
  QListWidget list;
  auto worker = MakeRef<ui::TAdapterListWorker>();
  worker->SetListControl(&list);
  worker->SetAdapter(adapter);
  worker->FillList();

  const Ref<IAdapterList> rows = worker->List();
  rows->MoveTo(0);
  QWidget* rowWidget = rows->GetItem();
  ASSERT_TRUE(rowWidget);
  auto* text = rowWidget->findChild<QLabel*>("text");
  EXPECT_EQ(text->text(), "[Store:S1]");
  EXPECT_EQ(rowWidget->findChild<QLabel*>("detail")->text(), "Store:S1");
  // Plain text is set on purpose: a QLabel guesses the format by default and would show the title
  // used below as a bold 新 without its tags.
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  rows->SetVersion(7);

  adapter->ClearObject();
  adapter->AddObject(MakeRef<TTitled>("<b>新</b>"), false);
  // The adapter's row 0 now stands for the new title. ReplaceItem writes it into the existing row
  // and adds none, so the count stays at 1.
  adapter->ReplaceItem(rows, 0);
  rows->MoveTo(0);
  // The same widget is still in place, which also keeps the label pointer taken earlier valid for
  // the next check.
  EXPECT_EQ(rows->GetItem(), rowWidget);
  EXPECT_EQ(text->text(), "<b>新</b>");
  EXPECT_EQ(rows->GetVersion(), 7);
  EXPECT_EQ(list.count(), 1);
  // Styles are registered by name outside the fixture, so the test takes its own name back.
  ui::TAdapterRowWidgets::Unregister("test.card");
}

// Describes rows of one widget class, and fills them itself when asked to.
class TLabelRows : public ui::TObjectAdapter::TItemDelegateBase {
 public:
  bool Describe = true;
  bool Raise = false;
  // Fills a row through the base class unless Raise is set; then it throws in the middle of a
  // fill, which is how the test looks at the failure path.
  bool UpdateItem(const Ref<IArcObject>& aObject, const Ref<ui::IAdapterItem>& aItem) override {
    if (Raise) throw vostra::Exception("no row");
    return TItemDelegateBase::UpdateItem(aObject, aItem);
  }
  // Writes its answers into the reference parameters in either case; the result decides whether
  // they count. On false the adapter describes the row itself, so the QLabel class set here has no
  // effect.
  bool DescribeItem(const Ref<IArcObject>&, ui::TAdapterItemClass& aItemClass, int& aItemHeight,
                    QString& aItemStyleName, ui::TAdapterItemType& aItemType) override {
    aItemClass = ui::TAdapterItemClass::Of<QLabel>();
    aItemHeight = 30;
    aItemStyleName.clear();
    aItemType = ui::aitSingleMiddleText;
    return Describe;
  }
};

TEST_F(AdapterTest, ADelegateMakesTheRowsItDescribesAndLeavesTheOthersToTheAdapter) {
  auto delegate = MakeRef<TLabelRows>();
  auto adapter = MakeRef<ui::TListAdapter<Ref<IArcObject>>>();
  adapter->SetItemDelegate(delegate);
  adapter->AddT(MakeRef<TTitled>("甲"));
  QScrollArea box;
  auto worker = MakeRef<ui::TAdapterListWorker>();
  worker->SetListControl(&box);
  worker->SetAdapter(adapter);
  worker->FillList();
  worker->List()->MoveTo(0);
  // A scroll box makes push buttons by default, so finding a label proves that the delegate's
  // description was used.
  auto* label = qobject_cast<QLabel*>(worker->List()->GetItem());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "甲");
  // The middle text kind centres the label both ways, while aitSingleText starts at the leading
  // edge.
  EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);

  // A delegate that describes nothing only fills: the row is the adapter's own.
  delegate->Describe = false;
  worker->FillList();
  worker->List()->MoveTo(0);
  auto* button = qobject_cast<QPushButton*>(worker->List()->GetItem());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "甲");

  delegate->Raise = true;
  // The exception leaves FillList and reaches the caller with its text unchanged. On the way out
  // the update still has to end, or the box would stay frozen.
  EXPECT_EQ(RaisedText([&] { worker->FillList(); }), "no row");
  EXPECT_EQ(worker->List()->Count(), 1) << "the failed fill ended its update";
  EXPECT_TRUE(box.updatesEnabled());
}

TEST_F(AdapterTest, AListAdapterShowsCustomsRecords) {
  ui::TListAdapter<Ref<biz::ICustomsCodeInfo>> adapter;
  auto info = MakeRef<biz::TCustomsCodeInfo>();
  info->HS = "8517120000";
  adapter.AddT(info);
  EXPECT_EQ(adapter.GetRowCount(), 1);
  // The typed getter gives back the record under its own interface, so no cast is needed; GetItem
  // below wraps the same object in a row item.
  EXPECT_EQ(adapter.GetItemT(0), Ref<biz::ICustomsCodeInfo>(info));
  EXPECT_EQ(adapter.GetItem(0).get()->GetObject(), info.get());
  // With one record only index 0 is valid. The typed getter throws for 1, where GetItem of the
  // multiple adapter answers null.
  EXPECT_THROW(adapter.GetItemT(1), std::out_of_range);
  adapter.Clear();
  EXPECT_EQ(adapter.GetRowCount(), 0);
}

// An interface is kept in a holder that sits in the tag object of a control or row. Reading an
// untagged control gives null, but a tag object that is no holder, or the holder of another
// control, is refused for reading as well as for writing.
TEST_F(AdapterTest, TheTagInterfaceHolderBelongsToItsControlOrRow) {
  auto first = MakeRef<TTitled>("甲");
  QWidget a;
  QWidget b;
  ui::TTagInterfaceObject::SetTagInterface(&a, first);
  EXPECT_EQ(ui::TTagInterfaceObject::GetTagInterface(&a), Ref<IArcObject>(first));
  EXPECT_FALSE(ui::TTagInterfaceObject::GetTagInterface(&b));

  QObject foreign;
  QWidget c;
  // A plain QObject takes the tag place of c, so there is no room for a holder and both calls on c
  // are refused as in use.
  ui::TTags::SetTagObject(&c, &foreign);
  QWidget d;
  // d now carries the holder made for a. It is of the right kind, but its owner is a, so using it
  // through d is refused.
  ui::TTags::SetTagObject(&d, ui::TTags::TagObject(&a));

  QListWidget list;
  auto* row = new QListWidgetItem("row", &list);
  ui::TTagInterfaceObject::SetTagInterface(row, first);
  EXPECT_EQ(ui::TTagInterfaceObject::GetTagInterface(row), Ref<IArcObject>(first));
  // A copy of a row copies its tag object, which stays the first row's.
  QListWidgetItem* copy = row->clone();
  list.addItem(copy);

  // Each call stands with the text it has to raise. The casts of nullptr pick the overload, since
  // a bare null would fit both the control and the row version.
  const std::vector<std::pair<std::function<void()>, const char*>> refusals = {
      {[] { ui::TTagInterfaceObject::SetTagInterface(static_cast<QObject*>(nullptr), nullptr); },
       ui::kTextTagTargetIsNil},
      {[] { ui::TTagInterfaceObject::GetTagInterface(static_cast<QListWidgetItem*>(nullptr)); },
       ui::kTextTagTargetIsNil},
      {[&] { ui::TTagInterfaceObject::SetTagInterface(&c, first); }, ui::kTextTagObjectInUse},
      {[&] { ui::TTagInterfaceObject::GetTagInterface(&c); }, ui::kTextTagObjectInUse},
      {[&] { ui::TTagInterfaceObject::SetTagInterface(&d, first); },
       ui::kTextTagObjectOwnerIsOther},
      {[&] { ui::TTagInterfaceObject::GetTagInterface(copy); }, ui::kTextTagObjectOwnerIsOther},
  };
  for (const auto& [call, text] : refusals) EXPECT_EQ(RaisedText(call), text);

  // A list's current row: none at first, then the row just added.
  auto rows = MakeRef<ui::TListBoxAdapterList>(&list);
  // The box already has two rows, but a new list object starts without a current one, so there is
  // nothing to tag yet.
  EXPECT_EQ(RaisedText([&] { rows->SetTagInterface(first); }), ui::kTextTagTargetIsNil);
  rows->AddItem({}, ui::aitDefalut, "", -1);
  rows->SetTagInterface(first);
  EXPECT_EQ(rows->GetTagInterface(), Ref<IArcObject>(first));
  // The row named "row" is 0, its copy is 1 and the added one is 2.
  EXPECT_EQ(rows->CurrentIndex(), 2);
}

}  // namespace
}  // namespace orvane::test
