#pragma once

#include "ui/goods/FrmPosition.h"
#include "ui/kit/FormPopupBase.h"

namespace ui {

// The base of the goods area's dialogs: each opens over the goods tab's right
// part (an empty position leaves it where the base puts it), does its
// first-show work once it stands there, and ends with mrCancel on Esc and on
// the title bar's close button.
class TGoodsDialog : public TFrmPopupBase {
  Q_OBJECT

 protected:
  explicit TGoodsDialog(const TFrmPosition& aPosition);

  // Runs on the first show, after the dialog took its place.
  virtual void FormShow() = 0;

  void showEvent(QShowEvent* aEvent) override;
  void reject() override;

 private:
  TFrmPosition FPos;
  bool FShown = false;
};

}  // namespace ui
