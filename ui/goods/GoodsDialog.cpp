/*
 * Places a dialog at its given position and runs FormShow, both on the first show only.
 */
#include "ui/goods/GoodsDialog.h"

#include "ui/kit/MessageBoxPresenter.h"

namespace ui {

TGoodsDialog::TGoodsDialog(const TFrmPosition& aPosition) : FPos(aPosition) {}

void TGoodsDialog::showEvent(QShowEvent* aEvent) {
  TFrmPopupBase::showEvent(aEvent);
  if (FShown) return;
  // Set before FormShow, so a nested show event returns early.
  FShown = true;
  if (!FPos.IsEmpty()) setGeometry(FPos.X, FPos.Y, FPos.Width, FPos.Height);
  FormShow();
}

void TGoodsDialog::reject() { done(mrCancel); }

}  // namespace ui
