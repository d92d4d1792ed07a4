#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/Json.h"
#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"
#include "framework/server/HttpClient.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/server/ServerDriverUtils.h"
#include "inquiry/thread/Runable.h"

namespace inquiry {

class TRcAccount;
class TRcMailComplex;
class TRcMailSendReceiveObservable;

// What the runnables of the mail service and the business server share:
// the frame of their Run (the cancel list, the activity notifications, an
// escaped exception reported as an error of the task), their own HTTP
// client with its transfer progress and last reply, the cancel that stops
// it, and the download of a mail link into a composite mail.
//
// Cancel may come from any thread; everything else runs on the mail thread.
class TRcCloudRunableTask : public vostra::TRcObject,
                            public virtual IRunable,
                            public virtual IRunableCancel {
 public:
  // The first call marks the runnable cancelled and stops its transfers;
  // later calls do nothing.
  void Cancel() override;
  bool NeedCancel() const { return FNeedCancel.load(); }

  int Id() const { return FId; }
  TRcResPath* ResPath() const { return FResPath.get(); }
  TRcMailSendReceiveObservable* Observable() const { return FObservable.get(); }

 protected:
  // Raises kTextObservableNil for a nil observable and kTextPathNil for a
  // nil path (through the runnables' Create, before the object is made).
  static void CheckArguments(const TRcResPath* aResPath,
                             const TRcMailSendReceiveObservable* aObservable);

  // The client reads for 120 s without data before it gives up; redirects
  // are followed as the client allows.
  TRcCloudRunableTask(int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable);
  ~TRcCloudRunableTask() override;

  // The frame of Run: registers in the observable's cancel list, tells
  // NotifyActivityBegin(aCaption, the path's first id), runs aWork, reports
  // an exception out of it as an error of the task (ErrorText), always runs
  // aFinally, then NotifyActivityEnd and leaves the cancel list.
  void RunActivity(const std::string& aCaption, const std::function<void()>& aWork,
                   const std::function<void()>& aFinally);

  // The mail account of the path's first id, held until DropAccount. The
  // path checker's text is raised for a path that does not start with an
  // account.
  TRcAccount* HoldAccount();
  TRcAccount* Account() const { return FAccount.get(); }
  void DropAccount();

  // NotifyTaskUpdateInfo with a text, or with the language table's text.
  void UpdateInfo(const std::string& aText);
  void UpdateInfoId(int aTextId);
  static std::string LanguageText(int aTextId);
  // The error word (language text 6012).
  static std::string ErrorWord();

  // ExceptionToErrorText with this runnable's last reply.
  std::string ExceptionText(const std::string& aCaption, const std::exception& aException) const;
  // The error word, ": " and ExceptionText with the caption of the error word and ": ".
  std::string ErrorText(const std::exception& aException) const;
  // A cancelled runnable only logs the text as a warning; otherwise
  // NotifyTaskOccurError, which fails the job.
  void ReportTaskError(const std::string& aText);

  // The direction whose byte counts the progress reports.
  enum class TTransfer { Receive, Send };
  // Runs one request on the runnable's client with the transfer progress of
  // aTransfer, keeps the reply's status as the last reply and raises
  // (RaiseForHttpResponse) when no reply came or the status is 400 and
  // above. Gives the response otherwise.
  vostra::THttpResponse Perform(
      TTransfer aTransfer,
      const std::function<vostra::THttpResponse(vostra::THttpClient&)>& aRequest);
  // A multipart POST of aParts to aUrl as a receive through Perform; the
  // reply as JSON. A reply past the client's size limit or not JSON raises
  // the language table's reply-format text. The debug line shows
  // aLoggedTarget in place of the URL, so that the caller leaves out what
  // must not be logged, and the start of the reply.
  vostra::TJSONValue PostForJson(const std::string& aUrl, std::vector<vostra::THttpFormPart> aParts,
                                 const std::string& aLoggedTarget);
  vostra::THttpClient& Http() { return FHttp; }
  const TClientReply& LastReply() const { return FLastReply; }

  // One step of a transfer's progress: the largest count seen so far (total
  // or done) and the bytes done go to NotifyMailProgress; the observable's
  // cancel flag cancels the runnable. False when the runnable is cancelled.
  bool TransferProgress(std::int64_t aTotal, std::int64_t aDone);
  // Starts a new transfer's count.
  void BeginTransfer() { FTransferMaxCount = 0; }
  std::int64_t TransferMaxCount() const { return FTransferMaxCount; }

  // Stops what else a descendant transfers (an uploader); called once, by
  // the first Cancel, from any thread.
  virtual void CancelTransfers() {}

  // The mail at aUrl (http or https) as a new composite mail: its raw file
  // filled by a GET of this runnable's client (status 200, at most
  // kMaxMailBytes), the other files built from it, marked translated. Nil
  // when the runnable is cancelled before it starts; a failed or stopped
  // download raises and leaves no raw file. The GET is logged as a method
  // entry and exit named aLogName.
  vostra::Ref<TRcMailComplex> RecvMail(const std::string& aUrl, const char* aLogName);
  static constexpr std::int64_t kMaxMailBytes = std::int64_t{256} << 20;

 private:
  const int FId;
  const vostra::Ref<TRcResPath> FResPath;
  const vostra::Ref<TRcMailSendReceiveObservable> FObservable;
  std::atomic<bool> FNeedCancel{false};
  vostra::THttpClient FHttp;
  TTransfer FTransfer = TTransfer::Receive;
  std::int64_t FTransferMaxCount = 0;
  // The largest body a receive may bring (-1: no limit), and whether the
  // running one went past it.
  std::int64_t FReceiveLimit = -1;
  bool FReceiveTooLarge = false;
  TClientReply FLastReply;
  vostra::Ref<TRcAccount> FAccount;
};

}  // namespace inquiry
