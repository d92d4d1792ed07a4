#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "framework/core/Ref.h"
#include "inquiry/account/Account.h"
#include "inquiry/check/MailStatus.h"
#include "inquiry/thread/Runable.h"
#include "ui/kit/FormPopupBase.h"

class QLabel;
class QPushButton;
class QTimer;

namespace ui {

class TMessageDispatcher;

// The connectivity test of a mail account: the engine's account check runs
// on a thread of its own and its four steps (connect to the incoming server,
// read the mailbox, connect to the outgoing server, send a test mail) show as
// four step buttons whose looks follow the reported states. Closing waits
// until the thread has ended. Modal; main thread only.
class TfrmCheckEmail : public TFrmPopupBase {
  Q_OBJECT

 public:
  // What a test runs: the check and the way to cancel it (one object in the
  // program).
  struct TCheck {
    vostra::Ref<inquiry::IRunable> Runable;
    vostra::Ref<inquiry::IRunableCancel> Cancel;
  };
  using TCheckMaker =
      std::function<TCheck(inquiry::TRcAccount* aAccount, inquiry::TEmailTestObservable* aHolder)>;
  // Puts another check in place of the engine's; an empty one puts the
  // engine's back. For tests that script the statuses.
  static void SetCheckMaker(TCheckMaker aMaker);

  // Tests aAccount; true only when the test mail went out and the dialog
  // closed with its button.
  static bool Done(inquiry::TRcAccount* aAccount);

  // The dialog over aAccount, which must outlive it; the test starts a short
  // while after it shows.
  explicit TfrmCheckEmail(inquiry::TRcAccount* aAccount, QWidget* aParent = nullptr);
  ~TfrmCheckEmail() override;

  // Whether the test thread has not yet reported its end.
  bool Running() const { return FRunning; }

  QPushButton* btnConnectReceiveServer = nullptr;
  QPushButton* btnReceiveEmail = nullptr;
  QPushButton* btnConnectSenderServer = nullptr;
  QPushButton* btnSendEMail = nullptr;
  QWidget* lyProcess = nullptr;
  QWidget* lyResult = nullptr;
  QLabel* TextStatus = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnCancel = nullptr;
  QTimer* TimerWM_Init = nullptr;

 public slots:
  void done(int aResult) override;

 protected:
  void closeEvent(QCloseEvent* aEvent) override;

 private:
  void TimerWM_InitTimer();
  void WM_Init();
  void BtnOkClick();
  bool FormCloseQuery() const;

  void CheckMail();
  void UpdateStatus(inquiry::TEmailTask aStatus, inquiry::TEmailTestState aEmailStatus);
  void Ui_UpdateStatus(inquiry::TEmailTask aStatus, inquiry::TEmailTestState aEmailStatus);
  void Ui_SetProcessing(bool aProcessing);
  void Ui_ShowFailure(const std::string& aText);
  void Ui_ThreadEnded();
  QString DoneCaption() const;

  inquiry::TRcAccount* FAccount;
  inquiry::TEmailTestObservable FEmailObservable;
  std::jthread FThread;
  vostra::Ref<inquiry::IRunableCancel> FReceiveCheckMailRunable;
  inquiry::TEmailTask FStatus = inquiry::etConnectPop3;
  inquiry::TEmailTestState FEmailTestStatus = inquiry::es_None;
  mutable std::recursive_mutex FCriticalSection;
  TMessageDispatcher* FMsgSys = nullptr;
  bool FRunning = false;
  // BtnOk closes with OK: the test mail went out.
  bool FOkResult = false;
};

}  // namespace ui
