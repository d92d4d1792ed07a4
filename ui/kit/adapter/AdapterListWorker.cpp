#include "ui/kit/adapter/AdapterListWorker.h"

#include <QListWidget>
#include <QScrollArea>

#include "framework/core/Exception.h"
#include "ui/UiTexts.h"
#include "ui/kit/adapter/ListImpls.h"
#include "ui/kit/adapter/ShownRows.h"

namespace ui {

void TAdapterListWorker::SetListControl(QWidget* aListControl) {
  if (!aListControl) {
    FList = nullptr;
  } else if (auto* listBox = qobject_cast<QListWidget*>(aListControl)) {
    FList = vostra::MakeRef<TListBoxAdapterList>(listBox);
  } else if (auto* scrollBox = qobject_cast<QScrollArea*>(aListControl)) {
    FList = vostra::MakeRef<TVertScrollBoxAdapterList>(scrollBox);
  } else {
    throw vostra::Exception(kTextUnsupportedControl);
  }
}

void TAdapterListWorker::FillList() {
  if (!FList || !FAdapter) return;
  // Both stay alive while the rows' own code runs, and with the rows that
  // are filled later.
  const vostra::Ref<IAdapterList> list = FList;
  const IObjectAdapter adapter = FAdapter;
  QWidget* control = list->GetList();
  auto* listBox = qobject_cast<QListWidget*>(control);
  TShownRows* shown = listBox ? TShownRows::Of(listBox) : TShownRows::Find(control);
  list->BeginUpdate();
  try {
    list->Clear();
    if (!shown) {
      const int rows = adapter->GetRowCount();
      for (int row = 0; row < rows; ++row) adapter->ReplaceItem(list, row);
    }
  } catch (...) {
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
  if (!shown) return;
  // A row with a widget is filled when the widget is made; a plain one
  // once it stands in the list.
  shown->Fill(
      adapter->GetRowCount(), [list, adapter](int aRow) { adapter->AddRowItem(list, aRow); },
      [list, adapter](int aRow) { adapter->ReplaceItem(list, aRow); });
}

}  // namespace ui
