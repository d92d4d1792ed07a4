#pragma once

#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "ui/goods/GoodsDialog.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QListWidget;
class QPushButton;

namespace ui {

// Asks for the library group into which the checked goods move.
class TFrmModifyGroup : public TGoodsDialog {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 35;

  // Shows the groups of aVisitor; the chosen group's path, or nil when the
  // user left the dialog without one.
  static vostra::IResPath DoModifyGroup(const vostra::Ref<vostra::IResVisitor>& aVisitor,
                                        const TFrmPosition& aPosition);

  ~TFrmModifyGroup() override;

  QListWidget* LsGroup = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  class TDelegate;

  TFrmModifyGroup(const vostra::Ref<vostra::IResVisitor>& aVisitor, const TFrmPosition& aPosition);

  void FormShow() override;
  void BtnOkClick();
  // The selected row's group; nil without one.
  vostra::IResPath SelectedGroup() const;

  IResVisitorAdapter FAdapter;
  vostra::Ref<TDelegate> FDelegate;
  IAdapterListWorker FWorker;
};

}  // namespace ui
