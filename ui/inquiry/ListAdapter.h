#pragma once

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "framework/rc/RcObject.h"
#include "inquiry/observer/Observable.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"

class QListWidget;
class QListWidgetItem;

namespace ui {

// Told when the list behind an adapter changed.
class IListListener : public virtual vostra::IRcInterface {
 public:
  virtual void OnListChanged() = 0;
};

// The listeners an adapter offers.
class TRcListListenerManager : public vostra::TRcObject {
 public:
  void RegeditListener(const vostra::Ref<IListListener>& aListener);
  void UnRegeditListener(const vostra::Ref<IListListener>& aListener);
  // Tells every registered listener, in registration order.
  void NotifyChanged();

 protected:
  ~TRcListListenerManager() override = default;

 private:
  class TListeners : public inquiry::TRcObservable<IListListener> {
   public:
    void NotifyAll() {
      Notify([](IListListener& aListener) { aListener.OnListChanged(); });
    }

   protected:
    ~TListeners() override = default;
  };

  TListeners& Listeners();

  vostra::Ref<TListeners> FBeListener;
};

class IListAdapter : public virtual vostra::IRcInterface {
 public:
  virtual TRcListListenerManager* ListenerManager() = 0;
  virtual void Clear() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
};

// Fills a list box with one row per id of an id list below a base path,
// optionally with ids pinned before and after them. Row i stands for the
// i-th id of the id list, whose path is the base path plus that id.
// Main thread only.
class TRcListAdapter : public vostra::TRcObject, public virtual IListAdapter {
 public:
  using TResIdList = vostra::TRcList<inquiry::TRcResId>;

  explicit TRcListAdapter(QListWidget* aListBox) : FListBox(aListBox) {}

  TRcListListenerManager* ListenerManager() override;
  // Empties the list box.
  void Clear() override;
  void BeginUpdate() override;
  void EndUpdate() override;

  // Empties the list box and adds a row per id. The pinned ids are put into
  // the id list itself (the top ones at its front, the bottom ones at its
  // end), so the id list grows on every fill: set a fresh one before each.
  // The update ends and AfterloadData runs even when a row fails. Rows come
  // in slices between events (TShownRows): AfterloadData runs once the
  // first slice stands, and a row whose widget is made later (AddItem gave
  // it a maker) is filled by UpdateItem only then.
  void FillList();
  // The rows of the fill: one per id of the id list, also those still to be
  // added to the list box.
  int RowCount() const;

  // The base path plus the id of row aIndex; nil outside the id list.
  vostra::Ref<inquiry::TRcResPath> GetPath(int aIndex) const;
  // The first row whose path equals aResPath, or whose last id equals
  // aResid; -1 when none.
  int GetItemIndex(const inquiry::TRcResPath* aResPath) const;
  int GetItemIndex(const inquiry::TRcResId* aResid) const;

  QListWidget* ListBox() const { return FListBox; }
  const vostra::Ref<vostra::TRcObject>& ListOpertion() const { return FListOpertion; }
  void SetListOpertion(vostra::Ref<vostra::TRcObject> aValue) { FListOpertion = std::move(aValue); }
  const vostra::Ref<vostra::TRcObject>& Visitor() const { return FVisitor; }
  void SetVisitor(vostra::Ref<vostra::TRcObject> aValue) { FVisitor = std::move(aValue); }
  inquiry::TResType ResType() const { return FResType; }
  void SetResType(inquiry::TResType aValue) { FResType = aValue; }
  const vostra::Ref<inquiry::TRcResPath>& ResPath() const { return FResPath; }
  void SetResPath(vostra::Ref<inquiry::TRcResPath> aValue) { FResPath = std::move(aValue); }
  const vostra::Ref<TResIdList>& ResidList() const { return FResIdList; }
  void SetResidList(vostra::Ref<TResIdList> aValue) { FResIdList = std::move(aValue); }
  const vostra::Ref<TResIdList>& TopResIdList() const { return FTopResIdList; }
  void SetTopResIdList(vostra::Ref<TResIdList> aValue) { FTopResIdList = std::move(aValue); }
  const vostra::Ref<TResIdList>& BottomResIdList() const { return FBottomResIdList; }
  void SetBottomResIdList(vostra::Ref<TResIdList> aValue) { FBottomResIdList = std::move(aValue); }

 protected:
  ~TRcListAdapter() override = default;

  virtual void BeforeloadData() {}
  // Selects row 0 when none is selected and there are rows.
  virtual void AfterloadData();
  // A new row, not yet in the list box; one whose widget is made later
  // carries its maker (TShownRows::SetRowMaker).
  virtual QListWidgetItem* AddItem() = 0;
  // Fills a row that stands in the list box; a row with a maker once its
  // widget was made.
  virtual void UpdateItem(QListWidgetItem* aListboxItem) = 0;

 private:
  vostra::Ref<TRcListListenerManager> FListenerManager;
  QListWidget* FListBox;
  vostra::Ref<vostra::TRcObject> FListOpertion;
  vostra::Ref<vostra::TRcObject> FVisitor;
  inquiry::TResType FResType = inquiry::rtCloudAccount;
  vostra::Ref<inquiry::TRcResPath> FResPath;
  vostra::Ref<TResIdList> FResIdList;
  vostra::Ref<TResIdList> FTopResIdList;
  vostra::Ref<TResIdList> FBottomResIdList;
  int FUpdateCount = 0;
};

}  // namespace ui
