#include "ui/kit/adapter/AdapterListWorker.h"

#include <QListWidget>
#include <QScrollArea>

#include "framework/core/Exception.h"
#include "ui/UiTexts.h"
#include "ui/kit/adapter/ListImpls.h"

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
  // Keeps both alive while the rows' own code runs.
  const vostra::Ref<IAdapterList> list = FList;
  const IObjectAdapter adapter = FAdapter;
  list->BeginUpdate();
  try {
    list->Clear();
    const int rows = adapter->GetRowCount();
    for (int row = 0; row < rows; ++row) adapter->ReplaceItem(list, row);
  } catch (...) {
    list->EndUpdate();
    throw;
  }
  list->EndUpdate();
}

}  // namespace ui
