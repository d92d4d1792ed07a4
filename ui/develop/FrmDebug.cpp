/*
 * Builds a grid of six buttons and ties each to a handler that sets off one action. Handlers with
 * slow work pass it to TProgressUtils as a function, with a second one for the end where a result
 * is shown; the others call the mail form, the bind form or the server driver directly. The
 * handlers share no state, so they can be used in any order.
 */
#include "ui/develop/FrmDebug.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>

#include "framework/core/Clock.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/ServerDriver.h"
#include "ui/UiTexts.h"
#include "ui/core/Timings.h"
#include "ui/kit/GoodError.h"
#include "ui/kit/ProgressUtils.h"
#include "ui/kit/UiSettings.h"
#include "ui/kit/UiUtils.h"
#include "ui/mail/FrmBindEmail.h"
#include "ui/mail/WriteMail.h"

namespace ui {

using vostra::MakeRef;
using vostra::Ref;

TfrmDebug* TfrmDebug::ShowForm() {
  auto* form = new TfrmDebug();
  form->show();
  return form;
}

TfrmDebug::TfrmDebug() {
  setObjectName(kTextDebugFormName);
  setWindowTitle(kTextDebugFormName);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(kClientWidth, kClientHeight);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(16);
  // Places button aIndex in a grid of three columns: index 4 lands in row 4 / 3 = 1, column 4 % 3
  // = 1. The form is the parent and frees the buttons.
  auto button = [&](const char* aName, const char* aCaption, int aIndex) {
    auto* b = new QPushButton(QString::fromUtf8(aCaption), this);
    b->setObjectName(aName);
    b->setMinimumSize(120, 32);
    layout->addWidget(b, aIndex / 3, aIndex % 3, Qt::AlignLeft | Qt::AlignTop);
    return b;
  };
  Button1 = button("Button1", kTextDebugWrite, 0);
  Button2 = button("Button2", kTextDebugButton2, 1);
  Button3 = button("Button3", kTextDebugButton3, 2);
  Button4 = button("Button4", kTextDebugBindAccount, 3);
  Button5 = button("Button5", kTextDebugReceive, 4);
  Button6 = button("Button6", kTextDebugButton6, 5);
  // Row 2 and column 3 hold no button; they take up the spare space, so the buttons stay together
  // at the top left.
  layout->setRowStretch(2, 1);
  layout->setColumnStretch(3, 1);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  // Kept as the form always had it: a timer that nothing handles.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
}

void TfrmDebug::Button1Click() {
  const std::string address = TUiSettings::Load().TestMailAccount();
  // Without a test account in the settings the button does nothing.
  if (address.empty()) return;
  auto path =
      inquiry::TRcResPath::Create({inquiry::TRcResId::Create(inquiry::rtCloudAccount, address)});
  TFrmWriteMail::DoNew(path.get(), nullptr, nullptr);
}

void TfrmDebug::Button2Click() {
  // The work only sleeps for the configured time; the window title then tells whether the run was
  // cancelled or ended normally.
  auto hud = MakeRef<TControlProgressHud>(this, 0.0);
  TProgressUtils::ProgressHud(
      hud, kTextDebugLoading, false, nullptr, nullptr,
      [](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        vostra::TClock::Current().SleepFor(TTimings::Current().DebugLoadWork);
      },
      [this](const Ref<IProgressHud>&, bool aFlag) {
        setWindowTitle(aFlag ? kTextDebugCancelled : kTextDebugRunOk);
      });
}

void TfrmDebug::Button3Click() {
  // Shared by both functions, since they may run after this handler has returned and its locals
  // are gone. It starts as true and the work sets it to false, so the end takes the error box
  // branch.
  auto succeeded = std::make_shared<bool>(true);
  auto hud = MakeRef<TControlProgressHud>(this, 0.0);
  TProgressUtils::ProgressHud(
      hud, kTextDebugDeleting, false, nullptr, nullptr,
      [succeeded](const Ref<IProgressHud>&, const Ref<IUiQueue>&) {
        vostra::TClock::Current().SleepFor(TTimings::Current().DebugDeleteWork);
        // The failure this button shows has no error object.
        *succeeded = false;
      },
      [succeeded](const Ref<IProgressHud>&, bool) {
        if (*succeeded)
          TUiUtils::AlertInformationMsgDlg(kTextDebugDeleted);
        else
          TUiUtils::AlertSysErrorMsgDlg(nullptr, elDetails);
      });
}

void TfrmDebug::Button4Click() {
  TfrmBindEmail::DoEdit(inquiry::ConfigManager()->AccountResPath().get());
}

void TfrmDebug::Button5Click() {
  inquiry::ServerDriver()->PriorityReceiveInquiry(inquiry::ConfigManager()->AccountResPath().get());
}

void TfrmDebug::Button6Click() {
  // Reads the engine's database: on a queue, and the answer is dropped.
  Ref<inquiry::TRcResPath> path = inquiry::ConfigManager()->AccountResPath();
  // The work captures the reference by value, which keeps the path alive until the queue has run
  // it; a raw pointer alone would not.
  TProgressUtils::Progress(nullptr,
                           [path](const Ref<IUiQueue>&) {
                             inquiry::InquiryManager()->GetPlatformNewInquiryBuyers(path.get());
                           },
                           {});
}

}  // namespace ui
