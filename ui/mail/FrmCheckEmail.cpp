/*
 * Shows a mail account check as it runs: a worker thread performs the check, and the dialog turns
 * the task and state pairs it reports into button looks, a result text and an exit code. Done
 * starts a one-shot timer and enters the modal loop; the timer leads through the dispatcher to
 * CheckMail, which starts the thread. Reports arrive in UpdateStatus on the check's thread and are
 * queued to Ui_UpdateStatus on the main thread, with Ui_ThreadEnded queued after the last of them.
 * FCriticalSection guards the cancel reference and the last reported pair, while FRunning,
 * FOkResult and the widgets belong to the main thread.
 */
#include "ui/mail/FrmCheckEmail.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "framework/log/Log.h"
#include "framework/rc/AutoReleasePool.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/check/Pop3CheckMail.h"
#include "inquiry/config/LanguageManager.h"
#include "ui/MessageDispatcher.h"
#include "ui/UiTexts.h"
#include "ui/core/Timings.h"
#include "ui/kit/BusyIndicator.h"
#include "ui/kit/Skin.h"

namespace ui {

using inquiry::TEmailTask;
using inquiry::TEmailTestState;
using vostra::Ref;

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 330;
constexpr int kStepHeight = 40;

// A function-local static, so the maker is built on first use and shared by every dialog. It
// starts out empty, which CheckMail reads as a request for EngineCheck.
TfrmCheckEmail::TCheckMaker& CheckMaker() {
  static TfrmCheckEmail::TCheckMaker maker;
  return maker;
}

// Both references name the same object, so Cancel reaches the very check that the worker is
// running.
TfrmCheckEmail::TCheck EngineCheck(inquiry::TRcAccount* aAccount,
                                   inquiry::TEmailTestObservable* aHolder) {
  auto check = inquiry::TRcReceiveCheckMailRunable::Create(aAccount, aHolder);
  return {check, check};
}

QString Language(int aId) {
  return QString::fromStdString(inquiry::LanguageManager()->LanguageId(aId));
}

// Builds a step in its starting look. The mouse attribute and the missing focus policy keep it
// from being clicked or tabbed to, while it stays enabled and so keeps its normal colours.
QPushButton* StepButton(const char* aName, const char* aText, const char* aStyle,
                        QWidget* aParent) {
  auto* button = new QPushButton(QString::fromUtf8(aText), aParent);
  button->setObjectName(aName);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedHeight(kStepHeight);
  // The steps show; they are not pressed.
  button->setAttribute(Qt::WA_TransparentForMouseEvents);
  TSkin::Restyle(button, aStyle);
  return button;
}

// Which step button a reported pair gives which look.
struct TStepLook {
  TEmailTask Task;
  TEmailTestState State;
  // Index into the steps array of Ui_UpdateStatus, 0 to 3 from left to right. The two orders must
  // stay the same, and a larger value would read past that array.
  int Step;
  // The left, mid or right part of the name has to fit the position given by Step: 0 is left, 1
  // and 2 are mid, 3 is right.
  const char* Style;
};

// clang-format off
constexpr TStepLook kStepLooks[] = {
    {inquiry::etConnectPop3, inquiry::es_ConnectPop3, 0, "op_jd_left_status_style"},
    {inquiry::etConnectPop3, inquiry::eS_ConnectedPop3, 0, "op_jd_left_pass_style"},
    {inquiry::etConnectPop3, inquiry::es_CheckUserError, 0, "op_jd_left_error_style"},
    {inquiry::etConnectPop3, inquiry::es_CheckPwdError, 0, "op_jd_left_error_style"},
    {inquiry::etConnectPop3, inquiry::es_ConnectErrorPop3, 0, "op_jd_left_error_style"},
    {inquiry::etReceive, inquiry::es_receiveEmail, 1, "op_jd_mid_status_style"},
    {inquiry::etReceive, inquiry::es_ReceiveSuccess, 1, "op_jd_mid_pass_style"},
    {inquiry::etReceive, inquiry::es_ReceiveError, 1, "op_jd_mid_error_style"},
    {inquiry::etConnectSmtp, inquiry::es_ConnectSmtp, 2, "op_jd_mid_status_style"},
    {inquiry::etConnectSmtp, inquiry::eS_ConnectedSmtp, 2, "op_jd_mid_pass_style"},
    {inquiry::etConnectSmtp, inquiry::es_ConnectErrorSmtp, 2, "op_jd_mid_error_style"},
    {inquiry::etSendMail, inquiry::es_SendEmail, 3, "op_jd_right_status_style"},
    {inquiry::etSendMail, inquiry::es_SendSuccess, 3, "op_jd_right_pass_style"},
    {inquiry::etSendMail, inquiry::es_SendError, 3, "op_jd_right_error_style"},
};

// The failure text of a final state.
struct TFailure {
  TEmailTestState State;
  // Language id, looked up when the failure is shown.
  int Text;
};
// Being listed here is what makes a state a failure that ends the processing display. The task
// plays no part in the match, and the first entry for a state wins.
constexpr TFailure kFailures[] = {
    {inquiry::es_CheckUserError, kLangCheckEmailUserRefused},
    {inquiry::es_CheckPwdError, kLangCheckEmailPasswordRefused},
    {inquiry::es_ConnectErrorPop3, kLangCheckEmailPop3Unreachable},
    {inquiry::es_ConnectErrorSmtp, kLangCheckEmailUserRefused},
    {inquiry::es_SendError, kLangCheckEmailNotSent},
    {inquiry::es_ReceiveError, kLangCheckEmailNotReceived},
};
// clang-format on

}  // namespace

void TfrmCheckEmail::SetCheckMaker(TCheckMaker aMaker) { CheckMaker() = std::move(aMaker); }

bool TfrmCheckEmail::Done(inquiry::TRcAccount* aAccount) {
  TfrmCheckEmail dialog(aAccount);
  // Started before exec because exec blocks until the dialog closes. The timeout is delivered by
  // the event loop that exec runs, so the check cannot begin earlier than that.
  dialog.TimerWM_Init->start(TTimings::Current().WmInitDelay);
  return dialog.exec() == QDialog::Accepted;
}

TfrmCheckEmail::TfrmCheckEmail(inquiry::TRcAccount* aAccount, QWidget* aParent)
    : TFrmPopupBase(aParent), FAccount(aAccount) {
  setObjectName("frmCheckEmail");
  setWindowTitle(QString::fromUtf8(kTextCheckEmailCaption));
  resize(kWidth, kHeight);
  btnMin->hide();
  auto* title = new QLabel(QString::fromUtf8(kTextCheckEmailCaption), Panel1);
  title->setObjectName("TitleText");
  title->setTextFormat(Qt::PlainText);
  TitleLayout()->insertWidget(0, title, 1);
  AddDragHandle(title);

  auto* client = new QVBoxLayout();
  client->setContentsMargins(24, 18, 24, 18);
  client->setSpacing(14);
  ClientLayout()->addLayout(client, 1);

  auto* steps = new QHBoxLayout();
  steps->setSpacing(0);
  btnConnectReceiveServer = StepButton("btnConnectReceiveServer", kTextCheckEmailConnectReceive,
                                       "op_jd_left_normal_style", Panel2);
  btnReceiveEmail =
      StepButton("btnReceiveEmail", kTextCheckEmailReceive, "op_jd_mid_normal_style", Panel2);
  btnConnectSenderServer = StepButton("btnConnectSenderServer", kTextCheckEmailConnectSender,
                                      "op_jd_mid_normal_style", Panel2);
  btnSendEMail =
      StepButton("btnSendEMail", kTextCheckEmailSend, "op_jd_right_normal_style", Panel2);
  // Equal stretch with no spacing joins the four buttons into one bar, which is why the styles
  // come in left, mid and right forms.
  for (QPushButton* step :
       {btnConnectReceiveServer, btnReceiveEmail, btnConnectSenderServer, btnSendEMail})
    steps->addWidget(step, 1);
  client->addLayout(steps);

  auto* panel = new QWidget(Panel2);
  panel->setObjectName("Rectangle1");
  TSkin::SetStyleLookup(panel, "CheckEmailPanel");
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(16, 12, 16, 12);
  lyProcess = new QWidget(panel);
  lyProcess->setObjectName("lyProcess");
  auto* process = new QHBoxLayout(lyProcess);
  process->setContentsMargins(0, 0, 0, 0);
  process->addStretch(1);
  auto* busy = new TBusyIndicator(lyProcess);
  busy->setFixedSize(28, 28);
  process->addWidget(busy);
  auto* processText = new QLabel(QString::fromUtf8(kTextCheckEmailProcessing), lyProcess);
  processText->setObjectName("TextProcess");
  processText->setTextFormat(Qt::PlainText);
  process->addWidget(processText);
  process->addStretch(1);
  lyResult = new QWidget(panel);
  lyResult->setObjectName("lyResult");
  auto* result = new QHBoxLayout(lyResult);
  result->setContentsMargins(0, 0, 0, 0);
  TextStatus = new QLabel(lyResult);
  TextStatus->setObjectName("TextStatus");
  TextStatus->setTextFormat(Qt::PlainText);
  TextStatus->setWordWrap(true);
  TextStatus->setAlignment(Qt::AlignCenter);
  TextStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  result->addWidget(TextStatus);
  panelLayout->addWidget(lyProcess, 1);
  panelLayout->addWidget(lyResult, 1);
  // The busy row and the result row share the panel. Ui_SetProcessing flips both together, so one
  // of them shows at a time.
  lyResult->hide();
  client->addWidget(panel, 1);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->addStretch(1);
  // Starts with the closing caption. A click before the check has begun therefore closes the
  // dialog, with Rejected because FOkResult is still false.
  BtnOk = new QPushButton(Language(kLangCheckEmailDone), Panel2);
  BtnOk->setObjectName("BtnOk");
  // Keeps Enter from pressing the button, which QDialog would otherwise do for an auto-default
  // one.
  BtnOk->setAutoDefault(false);
  BtnOk->setFixedSize(96, 32);
  TSkin::SetStyleLookup(BtnOk, "DefaultRedButton");
  BtnCancel = new QPushButton(QString::fromUtf8(kTextCheckEmailClose), Panel2);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->setAutoDefault(false);
  BtnCancel->setFixedSize(96, 32);
  TSkin::SetStyleLookup(BtnCancel, "BindButton");
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnCancel);
  client->addLayout(buttons);
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  // QDialog::reject ends in the virtual done, so this button and Escape are both held back there
  // while a check runs.
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  TimerWM_Init = new QTimer(this);
  TimerWM_Init->setObjectName("TimerWM_Init");
  TimerWM_Init->setSingleShot(true);
  connect(TimerWM_Init, &QTimer::timeout, this, [this] { TimerWM_InitTimer(); });
  FMsgSys = new TMessageDispatcher(this);
  FMsgSys->Register<TWindowMessageId::WM_Init>([this](const TNoPayload&) { WM_Init(); });
  // Called on the thread that runs the check, so the callback must not touch a widget;
  // UpdateStatus passes the pair on to the main thread.
  FEmailObservable.SetUpdateStatus(
      [this](TEmailTask aStatus, TEmailTestState aState) { UpdateStatus(aStatus, aState); });
}

TfrmCheckEmail::~TfrmCheckEmail() {
  // Only a dialog that goes with the program gets here with the thread
  // running: stop the check and wait for it, since it reports to us.
  {
    // The lock ends with this block, before the join. The worker takes the same mutex to clear the
    // reference as it finishes, so joining with it held would deadlock.
    std::lock_guard lock(FCriticalSection);
    if (FReceiveCheckMailRunable) FReceiveCheckMailRunable->Cancel();
  }
  if (FThread.joinable()) FThread.join();
}

void TfrmCheckEmail::TimerWM_InitTimer() {
  TimerWM_Init->stop();
  FMsgSys->Send<TWindowMessageId::WM_Init>();
}

void TfrmCheckEmail::WM_Init() {
  vostra::TLog::O(vostra::lolDebug, kLogCheckEmailInit);
  CheckMail();
}

// Starts one check at a time: a call made while FRunning is set does nothing. FRunning is raised
// here and lowered in Ui_ThreadEnded, both on the main thread, so it needs no lock.
void TfrmCheckEmail::CheckMail() {
  if (FRunning) return;
  Ui_SetProcessing(true);
  FRunning = true;
  if (FThread.joinable()) FThread.join();
  TCheck check = CheckMaker() ? CheckMaker()(FAccount, &FEmailObservable)
                              : EngineCheck(FAccount, &FEmailObservable);
  {
    std::lock_guard lock(FCriticalSection);
    // Set before the thread starts. Set afterwards, a quick check could already have cleared the
    // reference, and this line would then bring back a finished one.
    FReceiveCheckMailRunable = check.Cancel;
  }
  QPointer<TfrmCheckEmail> self(this);
  // The thread owns its reference to the check through the moved capture; mutable lets the body
  // drop it at the end.
  FThread = std::jthread([this, runable = std::move(check.Runable)]() mutable {
    try {
      // An exception that left the thread function would terminate the program, so a standard one
      // is logged here and the steps below still run, letting the dialog close.
      vostra::TRetainCountObjectAutoReleasePool::DoProc([&] { runable->Run(); });
    } catch (const std::exception& e) {
      vostra::TLog::OFmt(vostra::lolError, "mail-account check ended by %s", e.what());
    }
    {
      std::lock_guard lock(FCriticalSection);
      // From here on a click on the pause caption finds null and does nothing.
      FReceiveCheckMailRunable = nullptr;
    }
    // Gives up the check before the end is announced, so the thread no longer holds it when
    // Ui_ThreadEnded runs.
    runable = nullptr;
    // Must be the last thing the thread does, since Ui_ThreadEnded joins it. Queued calls to one
    // object are delivered in posting order, so states the worker reported are shown before
    // FRunning drops.
    QMetaObject::invokeMethod(
        this, [this] { Ui_ThreadEnded(); }, Qt::QueuedConnection);
  });
}

void TfrmCheckEmail::UpdateStatus(TEmailTask aStatus, TEmailTestState aEmailStatus) {
  {
    std::lock_guard lock(FCriticalSection);
    FStatus = aStatus;
    FEmailTestStatus = aEmailStatus;
  }
  // Each call carries its own pair, so every state shows, in order, and the
  // check never waits for the main thread.
  QMetaObject::invokeMethod(
      this, [this, aStatus, aEmailStatus] { Ui_UpdateStatus(aStatus, aEmailStatus); },
      Qt::QueuedConnection);
}

// First restyles the step that matches the pair, then decides whether the state is final. For
// example, etConnectPop3 with es_CheckPwdError gives step 0 the left error look and then shows the
// password text, while etReceive with es_ReceiveSuccess marks step 1 as passed and leaves the busy
// row showing. A pair missing from the table changes no button.
void TfrmCheckEmail::Ui_UpdateStatus(TEmailTask aStatus, TEmailTestState aEmailStatus) {
  std::lock_guard lock(FCriticalSection);
  vostra::TLog::O(
      vostra::lolDebug, kLogCheckEmailUpdateStatus,
      vostra::SafeSprintf(kLogCheckEmailUpdateStatusValue, inquiry::EmailTaskName(aStatus),
                          inquiry::EmailTestStateName(aEmailStatus)));
  QPushButton* const steps[] = {btnConnectReceiveServer, btnReceiveEmail, btnConnectSenderServer,
                                btnSendEMail};
  for (const TStepLook& look : kStepLooks)
    if (look.Task == aStatus && look.State == aEmailStatus)
      TSkin::Restyle(steps[look.Step], look.Style);
  for (const TFailure& failure : kFailures) {
    if (failure.State == aEmailStatus) {
      Ui_ShowFailure(inquiry::LanguageManager()->LanguageId(failure.Text));
      return;
    }
  }
  if (aEmailStatus == inquiry::es_SendSuccess) {
    Ui_SetProcessing(false);
    TextStatus->setText(Language(kLangCheckEmailPassed));
    // The one place that allows Accepted. The next start of processing clears it again, so a pass
    // does not carry over to a later run.
    FOkResult = true;
    BtnOk->setText(DoneCaption());
  }
}

// Also sets what BtnOk does, since BtnOkClick goes by the caption: pause while processing, close
// otherwise.
void TfrmCheckEmail::Ui_SetProcessing(bool aProcessing) {
  lyResult->setVisible(!aProcessing);
  lyProcess->setVisible(aProcessing);
  if (aProcessing) {
    FOkResult = false;
    BtnOk->setText(QString::fromUtf8(kTextCheckEmailPause));
  } else {
    BtnOk->setText(DoneCaption());
  }
}

void TfrmCheckEmail::Ui_ShowFailure(const std::string& aText) {
  Ui_SetProcessing(false);
  TextStatus->setText(QString::fromStdString(aText));
  BtnOk->setText(DoneCaption());
}

// The join is short, because the worker posts this call as its last step. Lowering FRunning
// afterwards means that a dialog allowed to close has no thread left.
void TfrmCheckEmail::Ui_ThreadEnded() {
  if (FThread.joinable()) FThread.join();
  FRunning = false;
}

QString TfrmCheckEmail::DoneCaption() const { return Language(kLangCheckEmailDone); }

// The caption tells the two roles apart, so the pause and done texts must differ in every
// language. With the pause caption the click merely asks the check to cancel; the dialog stays
// open and the caption changes when a final state arrives.
void TfrmCheckEmail::BtnOkClick() {
  if (BtnOk->text() == DoneCaption()) {
    done(FOkResult ? QDialog::Accepted : QDialog::Rejected);
    return;
  }
  std::lock_guard lock(FCriticalSection);
  if (FReceiveCheckMailRunable) FReceiveCheckMailRunable->Cancel();
}

bool TfrmCheckEmail::FormCloseQuery() const { return !FRunning; }

// Accept, reject and Escape all pass through here. During a check the call returns without effect
// and exec goes on; a final result may already be showing for a moment before Ui_ThreadEnded has
// run, and a click in that gap is dropped too.
void TfrmCheckEmail::done(int aResult) {
  if (!FormCloseQuery()) return;
  TFrmPopupBase::done(aResult);
}

// The window's own close request comes in here, and ignoring the event keeps the window open.
void TfrmCheckEmail::closeEvent(QCloseEvent* aEvent) {
  if (!FormCloseQuery()) {
    aEvent->ignore();
    return;
  }
  TFrmPopupBase::closeEvent(aEvent);
}

}  // namespace ui
