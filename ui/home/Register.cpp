#include "ui/home/Register.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/log/Log.h"
#include "ui/UiTexts.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/WebModule.h"

namespace ui {

namespace {

bool IsWebPage(const QUrl& aUrl) {
  const QString scheme = aUrl.scheme().toLower();
  return aUrl.isValid() && (scheme == "http" || scheme == "https") && !aUrl.host().isEmpty();
}

}  // namespace

TFrmRegister::TFrmRegister(const std::string& aUrl, QWidget* aParent)
    : TFrmPopupBase(aParent, false), FUrl(QString::fromStdString(aUrl), QUrl::StrictMode) {
  setObjectName("FrmRegister");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowTitle(QString::fromUtf8(kTextRegisterTitle));
  resize(kClientWidth + 2 * kOpaqueInset, kClientHeight + 2 * kOpaqueInset);

  auto* title = new QLabel(QString::fromUtf8(kTextRegisterTitle), Panel1);
  title->setObjectName("RegisterTitle");
  TitleLayout()->insertWidget(0, title);

  // The page stands kViewInset in from Panel3's corner, as large as Panel3;
  // the client area keeps that much room at its right and bottom.
  auto* client = new QWidget(Panel2);
  client->setObjectName("RegisterClient");
  ClientLayout()->addWidget(client, 1);
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, kViewInset, kViewInset);
  Panel3 = new QWidget(client);
  Panel3->setObjectName("Panel3");
  clientLayout->addWidget(Panel3);
  Panel3->installEventFilter(this);

  IWebModule* web = TWebModule::Instance();
  if (!web) return;
  FView = web->CreateRegisterView(
      FUrl, [this](const QString& aText) { DocumentComplete(aText); },
      [](const QUrl& aOutside) {
        TUiUtils::OpenUrl(aOutside.toString(QUrl::FullyEncoded).toStdString());
      },
      client);
  EmbeddedWB = FView->Widget();
  // The page starts loading before the window shows: the browser view then
  // sets up its drawing surface with the window, instead of remaking the
  // shown window, which would drop it from the modal windows.
  FView->Open();
  Panel3Resize();
}

TFrmRegister::~TFrmRegister() = default;

bool TFrmRegister::DoneRegister(const std::string& aUrl) {
  const QUrl url(QString::fromStdString(aUrl), QUrl::StrictMode);
  if (!IsWebPage(url)) {
    vostra::TLog::OFmt(vostra::lolWorn, "sign-up page not shown: scheme '%s', host '%s'",
                       url.scheme().toStdString(), url.host().toStdString());
    return false;
  }
  // The page needs the web module beside the program.
  vostra::Ref<vostra::IError> error;
  if (!TWebModule::Instance(&error)) {
    TUiUtils::AlertErrorMsgDlg(vostra::TError::MessageOf(error));
    return false;
  }
  TFrmRegister form(aUrl, QApplication::activeWindow());
  return form.exec() == 1;
}

void TFrmRegister::showEvent(QShowEvent* aEvent) {
  TFrmPopupBase::showEvent(aEvent);
  if (FShown) return;
  FShown = true;
  FormShow();
}

void TFrmRegister::FormShow() { btnMin->hide(); }

bool TFrmRegister::eventFilter(QObject* aObject, QEvent* aEvent) {
  if (aObject == Panel3 && (aEvent->type() == QEvent::Resize || aEvent->type() == QEvent::Move))
    Panel3Resize();
  return TFrmPopupBase::eventFilter(aObject, aEvent);
}

void TFrmRegister::Panel3Resize() {
  if (!EmbeddedWB) return;
  EmbeddedWB->setGeometry(Panel3->geometry().translated(kViewInset, kViewInset));
  EmbeddedWB->raise();
}

void TFrmRegister::DocumentComplete(const QString& aText) {
  if (FDone || !aText.contains(QString::fromUtf8(kTextRegisterDoneMarker))) return;
  // One box, however often the page loads while it shows.
  FDone = true;
  QPointer<TFrmRegister> self(this);
  TUiUtils::AlertInformationMsgDlg(kTextRegisterDone);
  if (self) self->done(1);
}

}  // namespace ui
