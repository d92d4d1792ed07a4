#include "ui/kit/MessageBoxPresenter.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/UiTexts.h"

namespace ui {

namespace {

std::shared_ptr<IMessageBoxPresenter>& CurrentPresenter() {
  static std::shared_ptr<IMessageBoxPresenter> presenter =
      std::make_shared<TQtMessageBoxPresenter>();
  return presenter;
}

QMessageBox::Icon IconOf(TMsgDlgType aType) {
  switch (aType) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

int TQtMessageBoxPresenter::Show(const TMessageBoxRequest& aRequest) {
  QMessageBox box;
  box.setWindowTitle(QString::fromStdString(aRequest.Title));
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(aRequest.Text));
  box.setIcon(IconOf(aRequest.Type));

  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  int okResult = mrOk;
  int cancelResult = mrCancel;
  switch (aRequest.Buttons) {
    case mbsYesNo:
      ok = box.addButton(QString::fromUtf8(kTextButtonYes), QMessageBox::YesRole);
      cancel = box.addButton(QString::fromUtf8(kTextButtonNo), QMessageBox::NoRole);
      okResult = mrYes;
      cancelResult = mrNo;
      break;
    case mbsOKCancel:
      ok = box.addButton(QString::fromUtf8(kTextButtonOk), QMessageBox::AcceptRole);
      cancel = box.addButton(QString::fromUtf8(kTextButtonCancel), QMessageBox::RejectRole);
      break;
    case mbsOK:
      cancel = box.addButton(QString::fromUtf8(kTextButtonOk), QMessageBox::RejectRole);
      break;
  }
  box.setEscapeButton(cancel);
  bool focusCancel = !ok || aRequest.DefaultButton == mbNo || aRequest.DefaultButton == mbCancel;
  box.setDefaultButton(focusCancel ? cancel : ok);
  box.exec();
  return (ok && box.clickedButton() == ok) ? okResult : cancelResult;
}

IMessageBoxPresenter& MessageBoxPresenter() { return *CurrentPresenter(); }

void SetMessageBoxPresenter(std::shared_ptr<IMessageBoxPresenter> aPresenter) {
  CurrentPresenter() =
      aPresenter ? std::move(aPresenter) : std::make_shared<TQtMessageBoxPresenter>();
}

}  // namespace ui
