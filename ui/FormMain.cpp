#include "ui/FormMain.h"

#include <QCloseEvent>

#include "ui/OrvaneApplication.h"
#include "ui/UiManager.h"
#include "ui/UiTexts.h"
#include "ui/kit/UiUtils.h"

namespace ui {

TfrmMain::TfrmMain(QWidget* aParent) : QWidget(aParent), FMsgSys(new TMessageDispatcher(this)) {
  setObjectName("frmMain");
  setWindowTitle(QString::fromUtf8(kAppTitle));
  // Exceptions that escape a handler are shown in the error box.
  if (auto* app = TOrvaneApplication::Instance())
    app->SetExceptionHandler([](const std::exception& e) { TUiUtils::AlertErrorMsgDlg(e.what()); });
  TUiManager::AppUpdateCheckAndDownloadInBackground();
  // The window keeps its position; only the size is set.
  resize(kWidth, kHeight);
}

TfrmMain::~TfrmMain() {
  if (auto* app = TOrvaneApplication::Instance()) app->SetExceptionHandler(nullptr);
}

void TfrmMain::BtnCloseClick() { close(); }

void TfrmMain::UnInit() {}

void TfrmMain::closeEvent(QCloseEvent* aEvent) {
  if (TUiUtils::AlertConfirmationMsgDlg(kTextAskQuit, mbtYesNO) != mrYes) {
    aEvent->ignore();
    return;
  }
  aEvent->accept();
  emit Closed();
}

}  // namespace ui
