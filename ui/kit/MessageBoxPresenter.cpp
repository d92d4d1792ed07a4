/*
 * Routes message boxes to one replaceable presenter, held in a function's static and made on first
 * use.
 */
#include "ui/kit/MessageBoxPresenter.h"

#include "ui/kit/MessageDlg.h"

namespace ui {

namespace {

std::shared_ptr<IMessageBoxPresenter>& CurrentPresenter() {
  static std::shared_ptr<IMessageBoxPresenter> presenter =
      std::make_shared<TQtMessageBoxPresenter>();
  return presenter;
}

}  // namespace

int TQtMessageBoxPresenter::Show(const TMessageBoxRequest& aRequest) {
  return TFrmMsgDlg::DoMessageDlag(aRequest.Title, aRequest.Text, aRequest.Type, aRequest.Buttons,
                                   aRequest.DefaultButton);
}

// The reference is sure to hold only until SetMessageBoxPresenter puts another presenter in place,
// so fetch it anew for each box.
IMessageBoxPresenter& MessageBoxPresenter() { return *CurrentPresenter(); }

void SetMessageBoxPresenter(std::shared_ptr<IMessageBoxPresenter> aPresenter) {
  CurrentPresenter() =
      aPresenter ? std::move(aPresenter) : std::make_shared<TQtMessageBoxPresenter>();
}

}  // namespace ui
