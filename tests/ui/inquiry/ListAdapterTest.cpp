// The list adapter of the inquiry tab: pinned ids, the hooks around a fill,
// the paths of rows.

#include <gtest/gtest.h>

#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"
#include "tests/support/ui/QtAppFixture.h"
#include "ui/inquiry/ListAdapter.h"

namespace orvane::test {
namespace {

using inquiry::TRcResId;
using inquiry::TRcResPath;
using vostra::MakeRef;
using vostra::Ref;
using TIds = ui::TRcListAdapter::TResIdList;

// Fills a QListWidget through an adapter subclass and reads the rows back as texts. Ids turns
// plain strings into an id list, TextAdapter writes each id into its row and counts the hooks, and
// the fixture holds the box, the adapter and a base path. Setters only hand over lists and a path,
// so a test calls FillList before it looks at the box. Row numbers are then turned into paths and
// back, with a path being the base path plus the id of the row. The last test covers change
// listeners and needs no fill.
Ref<TIds> Ids(const std::vector<std::string>& aIds) {
  auto list = MakeRef<TIds>();
  for (const std::string& id : aIds) list->Add(TRcResId::Create(inquiry::rtInquiry, id).get());
  return list;
}

// Rows show their id; the hooks are counted.
class TextAdapter : public ui::TRcListAdapter {
 public:
  using TRcListAdapter::TRcListAdapter;
  int Before = 0;
  int After = 0;

 protected:
  // Protected, so an adapter cannot be a local variable or be deleted by hand; it goes with its
  // last Ref.
  ~TextAdapter() override = default;
  void BeforeloadData() override { ++Before; }
  void AfterloadData() override {
    ++After;
    // The base still gets its turn after the count, so whatever it does at the end of a fill is
    // not lost by this override.
    TRcListAdapter::AfterloadData();
  }
  QListWidgetItem* AddItem() override { return new QListWidgetItem(); }
  void UpdateItem(QListWidgetItem* aItem) override {
    // The row number picks the id, so the item must already be in the box: row() answers -1 for an
    // item that is not. Row 0 showing t1 below also means that ResidList() covers the pinned ids
    // during a fill.
    aItem->setText(QString::fromStdString(ResidList()->GetItem(ListBox()->row(aItem))->Id()));
  }
};

class ListAdapter : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    FList = std::make_unique<QListWidget>();
    FAdapter = MakeRef<TextAdapter>(FList.get());
  }
  void TearDown() override {
    FAdapter = nullptr;
    FList->reset();
    QtAppTest::TearDown();
  }

  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < FList->count(); ++i) rows << FList->item(i)->text();
    return rows;
  }
  std::unique_ptr<QListWidget> FList;
  Ref<TextAdapter> FAdapter;
  Ref<TRcResPath> FBase = TRcResPath::Create({TRcResId::Create(inquiry::rtCloudAccount, "a")});
};

TEST_F(ListAdapter, PinnedIdsStandBeforeAndAfterTheListAndTheFirstRowIsChosen) {
  FAdapter->SetResPath(FBase);
  FAdapter->SetResidList(Ids({"l1", "l2", "l3"}));
  FAdapter->SetTopResIdList(Ids({"t1", "t2"}));
  FAdapter->SetBottomResIdList(Ids({"b1"}));
  FAdapter->FillList();
  EXPECT_EQ(Rows(), (QStringList{"t1", "t2", "l1", "l2", "l3", "b1"}));
  EXPECT_EQ(FList->currentRow(), 0);
  EXPECT_EQ(FAdapter->Before, 1);
  EXPECT_EQ(FAdapter->After, 1);
  EXPECT_TRUE(FList->updatesEnabled()) << "the update ended";

  // Row 4 is the third id of the middle list: two pinned ids stand before it, so 4 - 2 = 2, which
  // is l3.
  const Ref<TRcResPath> path = FAdapter->GetPath(4);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->Equals(FBase->Append(TRcResId::Create(inquiry::rtInquiry, "l3").get()).get()));
  EXPECT_EQ(FAdapter->GetItemIndex(path.get()), 4);
  EXPECT_EQ(FAdapter->GetItemIndex(path->Last()), 4);
  const auto unlisted = TRcResId::Create(inquiry::rtInquiry, "zz");
  EXPECT_EQ(FAdapter->GetItemIndex(FBase->Append(unlisted.get()).get()), -1);
  EXPECT_EQ(FAdapter->GetItemIndex(unlisted.get()), -1);
  // Six rows are numbered 0 to 5, so 6 is the first number without a path.
  EXPECT_FALSE(FAdapter->GetPath(6));
}

TEST_F(ListAdapter, WithoutAnIdListTheBoxIsEmptiedAndBothHooksRun) {
  FAdapter->SetResidList(Ids({"x"}));
  FAdapter->FillList();
  ASSERT_EQ(FList->count(), 1);
  FAdapter->SetResidList(nullptr);
  FAdapter->FillList();
  EXPECT_EQ(FList->count(), 0);
  EXPECT_EQ(FList->currentRow(), -1);
  EXPECT_EQ(FAdapter->Before, 2);
  EXPECT_EQ(FAdapter->After, 2);
  // With no id list a lookup answers -1 instead of failing.
  EXPECT_EQ(FAdapter->GetItemIndex(FBase.get()), -1);
}

// Listeners hear of a change until they leave.
class CountingListener : public vostra::TRcObject, public virtual ui::IListListener {
 public:
  int Calls = 0;
  void OnListChanged() override { ++Calls; }

 protected:
  ~CountingListener() override = default;
};

TEST_F(ListAdapter, ListenersAreToldUntilTheyLeave) {
  auto listener = MakeRef<CountingListener>();
  ui::TRcListListenerManager* listeners = FAdapter->ListenerManager();
  listeners->RegeditListener(listener);
  listeners->NotifyChanged();
  listeners->UnRegeditListener(listener);
  listeners->NotifyChanged();
  // The first notice counts and the one after leaving does not, which makes 1 of 2.
  EXPECT_EQ(listener->Calls, 1);
}

}  // namespace
}  // namespace orvane::test
