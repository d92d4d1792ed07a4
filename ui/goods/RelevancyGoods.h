#pragma once

#include <vector>

#include "framework/manager/ResVisitor.h"
#include "framework/typ/ResPath.h"
#include "ui/goods/GoodsDialog.h"
#include "ui/kit/adapter/AdapterListWorker.h"
#include "ui/kit/adapter/ResVisitorAdapter.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ui {

// Publishes ("铺货") goods of the product library to the stores the user
// ticks: every product to every ticked store, in the background, then says
// how many pairs failed. The form frees itself when it closes.
class TFrmRelevancyGoods : public TGoodsDialog {
  Q_OBJECT

 public:
  // The count field's widths: up to two digits, and wider ones.
  static constexpr int kCountWidth = 30;
  static constexpr int kWideCountWidth = 45;
  static constexpr int kRowHeight = 50;
  static constexpr int kImageWidth = 74;

  // Offers the stores of aVisitor for the product paths aProductList;
  // nothing for a nil or empty list. The dialog's result: mrOk (1) once it
  // published (also when some pairs failed), mrCancel (2) when the user left
  // it, 0 when nothing was offered.
  static int Placements(const vostra::IListResPath& aProductList, const TFrmPosition& aPosition,
                        const vostra::Ref<vostra::IResVisitor>& aVisitor);

  ~TFrmRelevancyGoods() override;

  QLabel* TitleText = nullptr;
  QLabel* SelectedText = nullptr;
  QLabel* tCount = nullptr;
  QLabel* UnitText = nullptr;
  QCheckBox* ChkSelectAll = nullptr;
  QListWidget* LSPlatform = nullptr;
  QPushButton* BtnRelevancy = nullptr;
  QPushButton* BtnCancel = nullptr;

  // The stores whose rows are ticked, in list order.
  std::vector<vostra::IResPath> CheckedPlatforms() const;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  class TPDelegate;

  TFrmRelevancyGoods(vostra::IListResPath aProductList, const TFrmPosition& aPosition);

  void FormShow() override;
  void ChkSelectAllChange(bool aChecked);
  // A row was ticked or unticked: "全选" follows without running its handler.
  void RowChecked();
  void BtnRelevancyClick();
  // The tick box of a row; nil for a row without one ("more", hidden rows too).
  QCheckBox* CheckOf(int aRow) const;

  vostra::IListResPath FProductList;
  IResVisitorAdapter FAdapter;
  vostra::Ref<TPDelegate> FDelegate;
  IAdapterListWorker FWorker;
};

}  // namespace ui
