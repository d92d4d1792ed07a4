#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace inquiry {

// The four steps of a mail-account check, as the test dialog shows them.
enum TEmailTask { etConnectPop3 = 0, etReceive = 1, etConnectSmtp = 2, etSendMail = 3 };

enum TEmailTestState {
  es_None = 0,
  es_ConnectPop3 = 1,
  es_ConnectSmtp = 2,
  es_CheckUserError = 3,
  es_CheckPwdError = 4,
  es_Inputed = 5,
  es_InputCancel = 6,
  eS_ConnectedPop3 = 7,
  es_ConnectErrorPop3 = 8,
  eS_ConnectedSmtp = 9,
  es_ConnectErrorSmtp = 10,
  es_SendEmail = 11,
  es_SendSuccess = 12,
  es_SendError = 13,
  es_receiveEmail = 14,
  es_ReceiveSuccess = 15,
  es_ReceiveError = 16,
};

// The enumeration names, for the log ("?" for a value outside the range).
const char* EmailTaskName(TEmailTask aTask);
const char* EmailTestStateName(TEmailTestState aState);

// Where a check reports to: the dialog that runs it binds the methods before
// the check starts and keeps the holder alive until the check has ended. The
// check calls them on its own thread. A text reported while its method is
// unset is dropped.
class TEmailTestObservable {
 public:
  using TUpdateStatus = std::function<void(TEmailTask aProcessStatus, TEmailTestState aState)>;
  using TUpdateinfo = std::function<void(const std::string& aInfoMessage)>;
  using TOccurError = std::function<void(const std::string& aErrorMessage)>;

  TEmailTestObservable() = default;
  TEmailTestObservable(const TEmailTestObservable&) = delete;
  TEmailTestObservable& operator=(const TEmailTestObservable&) = delete;

  const TUpdateStatus& UpdateStatus() const { return FUpdateStatus; }
  void SetUpdateStatus(TUpdateStatus aProc) { FUpdateStatus = std::move(aProc); }
  const TUpdateinfo& UpdateInfo() const { return FUpdateInfo; }
  void SetUpdateInfo(TUpdateinfo aProc) { FUpdateInfo = std::move(aProc); }
  const TOccurError& OccurError() const { return FOccurError; }
  void SetOccurError(TOccurError aProc) { FOccurError = std::move(aProc); }

  TEmailTestState EmailTestState() const { return FEmailTestState.load(); }
  void SetEmailTestState(TEmailTestState aState) { FEmailTestState.store(aState); }
  bool Cancel() const { return FCancel.load(); }
  void SetCancel(bool aCancel) { FCancel.store(aCancel); }

  // What the check calls; each does nothing while its method is unset.
  void DoUpdateStatus(TEmailTask aProcessStatus, TEmailTestState aState) const;
  void DoUpdateInfo(const std::string& aInfoMessage) const;
  void DoOccurError(const std::string& aErrorMessage) const;

 private:
  TUpdateStatus FUpdateStatus;
  TUpdateinfo FUpdateInfo;
  TOccurError FOccurError;
  std::atomic<TEmailTestState> FEmailTestState{es_None};
  std::atomic<bool> FCancel{false};
};

}  // namespace inquiry
