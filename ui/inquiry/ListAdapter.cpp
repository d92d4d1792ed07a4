/*
 * Keeps a list box in step with a list of resource ids and tells listeners of changes. FillList
 * drives the work: it empties the box, merges the pinned ids into the id list and hands TShownRows
 * two callbacks that add and fill rows through the subclass. Lookups go by the id list and not by
 * the box, so they also cover rows that are not added yet.
 */
#include "ui/inquiry/ListAdapter.h"

#include <QListWidget>

#include "ui/kit/adapter/ShownRows.h"

namespace ui {

using inquiry::TRcResId;
using inquiry::TRcResPath;
using vostra::MakeRef;
using vostra::Ref;

TRcListListenerManager::TListeners& TRcListListenerManager::Listeners() {
  // Made on first use, by a registration or a notification alike.
  if (!FBeListener) FBeListener = MakeRef<TListeners>();
  return *FBeListener;
}

void TRcListListenerManager::RegeditListener(const Ref<IListListener>& aListener) {
  Listeners().RegisterObserver(aListener);
}

void TRcListListenerManager::UnRegeditListener(const Ref<IListListener>& aListener) {
  Listeners().UnRegisterObserver(aListener);
}

void TRcListListenerManager::NotifyChanged() { Listeners().NotifyAll(); }

// The adapter keeps ownership; the caller gets a plain pointer.
TRcListListenerManager* TRcListAdapter::ListenerManager() {
  if (!FListenerManager) FListenerManager = MakeRef<TRcListListenerManager>();
  return FListenerManager.get();
}

void TRcListAdapter::Clear() {
  if (FListBox) FListBox->clear();
}

void TRcListAdapter::BeginUpdate() {
  // Calls nest: after two begins, the first end leaves painting off and the second turns it on
  // again.
  if (FListBox && FUpdateCount++ == 0) FListBox->setUpdatesEnabled(false);
}

void TRcListAdapter::EndUpdate() {
  // An end without a begin is ignored, so the count stays at 0 or above.
  if (FListBox && FUpdateCount > 0 && --FUpdateCount == 0) FListBox->setUpdatesEnabled(true);
}

void TRcListAdapter::FillList() {
  Clear();
  BeginUpdate();
  struct TEnd {
    TRcListAdapter* Self;
    ~TEnd() {
      // Runs on the early return below too. Painting is back on before AfterloadData selects a
      // row.
      Self->EndUpdate();
      Self->AfterloadData();
    }
  } end{this};
  BeforeloadData();
  if (!FResIdList || !FListBox) return;
  // Inserting at i keeps the pinned order: a, b put into x, y gives a, b, x, y.
  if (FTopResIdList)
    for (int i = 0; i < FTopResIdList->GetCount(); ++i)
      FResIdList->Insert(i, FTopResIdList->GetItem(i));
  if (FBottomResIdList)
    for (int i = 0; i < FBottomResIdList->GetCount(); ++i)
      FResIdList->Add(FBottomResIdList->GetItem(i));
  // Rows come in slices; a row whose widget is made later is filled then.
  QListWidget* list = FListBox;
  // The callbacks can run after this call has returned, so they hold a reference that keeps the
  // adapter alive.
  const Ref<TRcListAdapter> self(this);
  TShownRows::Of(list)->Fill(
      FResIdList->GetCount(), [self, list](int) { TShownRows::Place(list, self->AddItem()); },
      [self, list](int aRow) {
        // The item is null when the box no longer has that row.
        if (QListWidgetItem* row = list->item(aRow)) self->UpdateItem(row);
      });
}

void TRcListAdapter::AfterloadData() {
  // A current row that is already set stays as it is.
  if (FListBox && FListBox->currentRow() < 0 && FListBox->count() > 0) FListBox->setCurrentRow(0);
}

Ref<TRcResPath> TRcListAdapter::GetPath(int aIndex) const {
  if (!FResIdList || aIndex < 0 || aIndex >= FResIdList->GetCount()) return nullptr;
  return TRcResPath::CreateByPath(FResPath.get(), {Ref<TRcResId>(FResIdList->GetItem(aIndex))});
}

int TRcListAdapter::RowCount() const { return FResIdList ? FResIdList->GetCount() : 0; }

// Builds a path per row until one matches, so the cost grows with the list. The row found may
// still be waiting to be added to the box.
int TRcListAdapter::GetItemIndex(const TRcResPath* aResPath) const {
  if (!aResPath || !FListBox) return -1;
  for (int row = 0; row < RowCount(); ++row) {
    const Ref<TRcResPath> path = GetPath(row);
    if (path && path->Equals(aResPath)) return row;
  }
  return -1;
}

int TRcListAdapter::GetItemIndex(const TRcResId* aResid) const {
  if (!aResid || !FListBox) return -1;
  for (int row = 0; row < RowCount(); ++row) {
    const Ref<TRcResPath> path = GetPath(row);
    if (path && path->Last() && path->Last()->Equals(aResid)) return row;
  }
  return -1;
}

}  // namespace ui
