#pragma once

#include "framework/arc/ArcObject.h"
#include "ui/kit/adapter/List.h"
#include "ui/kit/adapter/ObjectAdapter.h"

class QWidget;

namespace ui {

// Binds one adapter to one list control and fills the control from it.
// Main thread only.
//
//   auto worker = vostra::MakeRef<TAdapterListWorker>();
//   worker->SetListControl(ui->lstGoods);
//   worker->SetAdapter(adapter);
//   worker->FillList();
class TAdapterListWorker : public vostra::TArcObject {
 public:
  // A list box (QListWidget) or a vertical scroll box (QScrollArea); nil
  // unbinds. Any other control raises "不支持的控件".
  void SetListControl(QWidget* aListControl);
  // The bound control as an adapter list; nil when unbound.
  const vostra::Ref<IAdapterList>& List() const { return FList; }

  const IObjectAdapter& Adapter() const { return FAdapter; }
  void SetAdapter(IObjectAdapter aAdapter) { FAdapter = std::move(aAdapter); }

  // Rebuilds the control from the adapter, one row after the other; does
  // nothing unless both are set.
  void FillList();

 private:
  vostra::Ref<IAdapterList> FList;
  IObjectAdapter FAdapter;
};

using IAdapterListWorker = vostra::Ref<TAdapterListWorker>;

}  // namespace ui
