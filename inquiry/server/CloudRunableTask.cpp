/*
 * Runs a mail job against a server and carries its outcome to the observable. RunActivity is the
 * outer frame; inside it requests go through Perform, which sets direction and count before the
 * client starts, because the progress callback installed by the constructor reads both while bytes
 * move. That callback is also where a cancel flagged in the observable is noticed, and its false
 * return stops the transfer. RecvMail lends the same client a sink and a size limit for one GET,
 * so a runnable makes its requests one after another.
 */
#include "inquiry/server/CloudRunableTask.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/Account.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"

namespace inquiry {

using vostra::lolError;
using vostra::lolWorn;
using vostra::TLog;

namespace {

constexpr std::chrono::milliseconds kReadTimeOut{120'000};
// How much of a reply a debug line shows.
constexpr std::size_t kLoggedReplyUnits = 1024;

// Removes the files a download made when it did not complete, so that no
// empty or partial raw mail is left for anything to pick up.
void RemoveFiles(const std::vector<std::string>& aFiles) {
  for (const std::string& file : aFiles) {
    // The error_code overload keeps a file that cannot be removed from raising here, which would
    // replace the download's own exception that RecvMail is about to rethrow.
    if (file.empty()) continue;
    std::error_code ignored;
    std::filesystem::remove(vostra::platform::PathFromUtf8(file), ignored);
  }
}

}  // namespace

void TRcCloudRunableTask::CheckArguments(const TRcResPath* aResPath,
                                         const TRcMailSendReceiveObservable* aObservable) {
  // Everything after construction dereferences both pointers without a further check. With both
  // nil, the observable's text is the one raised.
  if (aObservable == nullptr) throw vostra::Exception(kTextObservableNil);
  if (aResPath == nullptr) throw vostra::Exception(kTextPathNil);
}

TRcCloudRunableTask::TRcCloudRunableTask(int aId, TRcResPath* aResPath,
                                         TRcMailSendReceiveObservable* aObservable)
    : FId(aId), FResPath(aResPath), FObservable(aObservable) {
  FHttp.SetReadTimeOut(kReadTimeOut);
  FHttp.SetProgress([this](const vostra::THttpProgress& aProgress) {
    if (FTransfer == TTransfer::Send) return TransferProgress(aProgress.SendTotal, aProgress.Sent);
    // A body announced longer than a receive may bring stops at its first piece.
    if (FReceiveLimit >= 0 && aProgress.ReceiveTotal > FReceiveLimit) {
      // The flag lets RecvMail tell a stop for size from a cancel, since both end the transfer by
      // a false return.
      FReceiveTooLarge = true;
      return false;
    }
    return TransferProgress(aProgress.ReceiveTotal, aProgress.Received);
  });
}

TRcCloudRunableTask::~TRcCloudRunableTask() = default;

void TRcCloudRunableTask::Cancel() {
  // The exchange lets exactly one caller go on, even when two threads cancel at once. The flag is
  // up before the client is stopped, so a progress step that runs in between already returns
  // false.
  if (FNeedCancel.exchange(true)) return;
  FHttp.Cancel();
  try {
    // An exception must not leave Cancel: TransferProgress calls it from within the client's
    // progress callback.
    CancelTransfers();
  } catch (const std::exception& e) {
    TLog::OFmt(lolWorn, "runnable %d: stopping a transfer failed: %s", FId, e.what());
  }
}

void TRcCloudRunableTask::RunActivity(const std::string& aCaption,
                                      const std::function<void()>& aWork,
                                      const std::function<void()>& aFinally) {
  // This reference keeps the runnable alive until it has left the cancel list. Registration stands
  // before the try blocks: if it raises, nothing was begun, and neither aFinally nor the end
  // notification runs.
  const vostra::Ref<IRunableCancel> self(this);
  FObservable->CancelList().Register(self);
  std::exception_ptr escaped;
  try {
    // If the begin notification raises, aWork is skipped, but aFinally and NotifyActivityEnd still
    // run and the exception is rethrown at the end instead of becoming a task error.
    FObservable->NotifyActivityBegin(FId, aCaption,
                                     FResPath->Count() > 0 ? FResPath->At(0) : nullptr);
    try {
      aWork();
    } catch (const std::exception& e) {
      ReportTaskError(ErrorText(e));
    }
  } catch (...) {
    escaped = std::current_exception();
  }
  try {
    if (aFinally) aFinally();
  } catch (...) {
    // The first exception wins; a later one from the cleanup or the end notification is dropped,
    // so the caller sees the original cause.
    if (!escaped) escaped = std::current_exception();
  }
  try {
    FObservable->NotifyActivityEnd(FId);
  } catch (...) {
    if (!escaped) escaped = std::current_exception();
  }
  try {
    FObservable->CancelList().UnRegister(self);
  } catch (const std::exception& e) {
    TLog::O(lolError, "runnable left the cancel list badly", e.what());
  }
  if (escaped) std::rethrow_exception(escaped);
}

TRcAccount* TRcCloudRunableTask::HoldAccount() {
  // The path is checked first, so a wrong path raises before the account manager is asked. The
  // returned pointer is kept valid by FAccount, until DropAccount or the next HoldAccount.
  CheckAccountPrefixedPath(FResPath.get());
  FAccount =
      BuiltSingleton(AccountManager(), kTextAccountManagerNotBuilt).GetAccount(FResPath.get());
  return FAccount.get();
}

void TRcCloudRunableTask::DropAccount() { FAccount = nullptr; }

void TRcCloudRunableTask::UpdateInfo(const std::string& aText) {
  FObservable->NotifyTaskUpdateInfo(FId, aText);
}

void TRcCloudRunableTask::UpdateInfoId(int aTextId) { UpdateInfo(LanguageText(aTextId)); }

std::string TRcCloudRunableTask::LanguageText(int aTextId) {
  TLanguageManager* language = LanguageManager();
  // Without a language manager the text is empty instead of an exception, so an error can still be
  // reported while the tables are absent; ErrorText then starts with just ": ".
  return language ? language->LanguageId(aTextId) : std::string();
}

std::string TRcCloudRunableTask::ErrorWord() {
  TLanguageManager* language = LanguageManager();
  return language ? language->Error() : std::string();
}

std::string TRcCloudRunableTask::ExceptionText(const std::string& aCaption,
                                               const std::exception& aException) const {
  return ExceptionToErrorText(aCaption, aException, &FLastReply);
}

std::string TRcCloudRunableTask::ErrorText(const std::exception& aException) const {
  const std::string word = ErrorWord() + ": ";
  return word + ExceptionText(word, aException);
}

void TRcCloudRunableTask::ReportTaskError(const std::string& aText) {
  // Stopping a transfer itself surfaces as an exception, which must not turn a cancelled job into
  // a failed one.
  if (NeedCancel()) {
    TLog::O(lolWorn, kLogRunableCancelledError, vostra::SafeSprintf("Id: %d: %s", FId, aText));
    return;
  }
  FObservable->NotifyTaskOccurError(FId, aText);
}

vostra::THttpResponse TRcCloudRunableTask::Perform(
    TTransfer aTransfer,
    const std::function<vostra::THttpResponse(vostra::THttpClient&)>& aRequest) {
  FTransfer = aTransfer;
  BeginTransfer();
  vostra::THttpResponse response = aRequest(FHttp);
  // Kept before RaiseForHttpResponse, so that the error text made from its exception can draw on
  // the refusing reply. A request without a status leaves the earlier reply in place.
  if (response.Status > 0) FLastReply = TClientReply::OfHttp(response);
  RaiseForHttpResponse(response);
  return response;
}

vostra::TJSONValue TRcCloudRunableTask::PostForJson(const std::string& aUrl,
                                                    std::vector<vostra::THttpFormPart> aParts,
                                                    const std::string& aLoggedTarget) {
  const vostra::THttpResponse response =
      Perform(TTransfer::Receive, [&](vostra::THttpClient& aHttp) {
        // The parts are moved out, so this lambda can run only once. The size check raises inside
        // it, before Perform records the reply or judges its status.
        vostra::THttpResponse reply = aHttp.PostMultipart(aUrl, std::move(aParts));
        if (reply.BodyTooLarge) throw vostra::Exception(LanguageText(kTextIdReplyFormat));
        return reply;
      });
  // Logged before parsing, so a reply that turns out not to be JSON can still be seen in the log.
  TLog::O(vostra::lolDebug, aLoggedTarget, vostra::Utf16Left(response.Body, kLoggedReplyUnits));
  auto json = vostra::TServerAccess::JsonReplyOf(response.Body);
  if (!json) throw vostra::Exception(LanguageText(kTextIdReplyFormat));
  return std::move(json->Obj());
}

bool TRcCloudRunableTask::TransferProgress(std::int64_t aTotal, std::int64_t aDone) {
  // The maximum never falls within a transfer and never lies below the bytes done. With no total
  // announced, 500 bytes done show as 500 of 500; once a total of 2000 is known, 800 done show as
  // 800 of 2000.
  FTransferMaxCount = std::max({FTransferMaxCount, aTotal, aDone});
  FObservable->NotifyMailProgress(FId, FTransferMaxCount, aDone, std::string());
  if (FObservable->GetCancel() && !NeedCancel()) Cancel();
  return !NeedCancel();
}

vostra::Ref<TRcMailComplex> TRcCloudRunableTask::RecvMail(const std::string& aUrl,
                                                          const char* aLogName) {
  if (NeedCancel()) return nullptr;
  vostra::Ref<TRcMailComplex> mail = TRcMailComplex::Create();
  mail->BuildEmptyWithEmptyRaw();
  // The names are collected now because the catch block releases the mail before it removes the
  // files.
  const std::vector<std::string> made{mail->Raw()->FileName(), mail->GetMsgHeaderFile()->FileName(),
                                      mail->HtmlBody()->FileName(),
                                      mail->NoCidHtmlBody()->FileName()};
  try {
    std::ostream& raw = mail->Raw()->PrepareStream();
    std::int64_t written = 0;
    FReceiveLimit = kMaxMailBytes;
    FReceiveTooLarge = false;
    FHttp.SetSink([&](const char* aData, std::size_t aSize) {
      // Catches a body whose length was not announced. The test comes before the write, so the
      // file never passes 268435456 bytes: with 268435000 written, a piece of 1000 is refused
      // whole.
      if (written + static_cast<std::int64_t>(aSize) > kMaxMailBytes) {
        FReceiveTooLarge = true;
        return false;
      }
      raw.write(aData, static_cast<std::streamsize>(aSize));
      written += static_cast<std::int64_t>(aSize);
      return raw.good();
    });
    // The sink refers to the locals raw and written, so it must be gone before they are, on an
    // exception too. The limit returns to -1 so that later requests are not bound by it.
    struct TReset {
      TRcCloudRunableTask& Self;
      ~TReset() {
        Self.FHttp.SetSink(nullptr);
        Self.FReceiveLimit = -1;
      }
    } reset{*this};
    {
      auto method = TLog::MEnterExit(vostra::lolDebug, vostra::lolDebug, aLogName);
      Perform(TTransfer::Receive, [&](vostra::THttpClient& aHttp) {
        vostra::THttpResponse response = aHttp.Get(aUrl);
        // Raised before Perform judges the response, so the user reads about the size and not
        // about a broken transfer. The shift gives the limit as 256.
        if (FReceiveTooLarge)
          throw vostra::Exception(vostra::SafeSprintf(kTextMailTooLarge, kMaxMailBytes >> 20));
        return response;
      });
    }
    // Perform lets statuses below 400 pass, but only 200 brings a whole mail; a 204, for example,
    // is refused here.
    if (FLastReply.NumericCode != 200)
      throw EHttpProtocolError(FLastReply.NumericCode, FLastReply.Text);
    // The raw stream is finished first because BuildOther makes the other files from the raw one.
    mail->Raw()->FinishStream();
    mail->BuildOther();
    mail->SetTranslated(true);
    return mail;
  } catch (...) {
    // Released before the removal, as the mail may still hold its raw stream open.
    mail = nullptr;
    RemoveFiles(made);
    throw;
  }
}

}  // namespace inquiry
