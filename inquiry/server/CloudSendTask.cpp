#include "inquiry/server/CloudSendTask.h"

#include <exception>

#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/Account.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/mime/MyIdMessage.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/server/RawMailUpload.h"
#include "inquiry/server/SendMailInfoRequest.h"

namespace inquiry {

using vostra::TLog;

namespace {

std::string ConfiguredServiceUrl() {
  TConfigManager* config = ConfigManager();
  return config ? config->QuellinServerUrl() : std::string();
}

}  // namespace

TRcCloudSendTask::TRcCloudSendTask(int aId, TRcResPath* aResPath,
                                   TRcMailSendReceiveObservable* aObservable)
    : TRcCloudRunableTask(aId, aResPath, aObservable), FServiceUrl(ConfiguredServiceUrl()) {}

TRcCloudSendTask::~TRcCloudSendTask() = default;

void TRcCloudSendTask::SendPathList(vostra::TRcList<TRcResPath>* aPaths,
                                    const TMakeCallBack& aMakeCallBack, const TSendOne& aSendOne) {
  const int count = aPaths->GetCount();
  UpdateInfo(vostra::SafeSprintf(LanguageText(kLangMailsToSend), count));
  for (int n = 1; n <= count; ++n) {
    TRcResPath* path = aPaths->GetItem(n - 1);
    const std::string caption = vostra::SafeSprintf(LanguageText(kLangSendingMail), n);
    UpdateInfo(caption);
    Observable()->NotifyMailSwitch(Id(), count, n, kMailSwitchSend);
    const vostra::Ref<vostra::TRcObject> callBack = aMakeCallBack(path);
    try {
      if (aSendOne(path)) Observable()->NotifyOnSuccess(callBack.get());
    } catch (const std::exception& e) {
      const std::string text = ExceptionText(caption, e);
      ReportTaskError(
          vostra::SafeSprintf(LanguageText(kLangSendingMail) + ErrorWord() + ": %s", n, text));
      // A cancelled item failed only because it was stopped: the job ends
      // as cancelled, and nothing offers to send it again.
      if (!NeedCancel()) Observable()->NotifyOnError(callBack.get(), text);
    }
    if (NeedCancel()) break;
  }
  UpdateInfoId(NeedCancel() ? kLangSendCancelled : kLangSendDone);
}

TSendMailInfo TRcCloudSendTask::AnnounceMail(const TMyIdMessage& aHeader) {
  UpdateInfo(vostra::SafeSprintf("    " + LanguageText(kLangSendingMailSubject) + ": %s",
                                 aHeader.Subject));
  Observable()->NotifyMailUpdateDesc(Id(), aHeader.Subject);

  TSendMailInfo info;
  info.AccountEmail = Account() ? Account()->Email() : std::string();
  info.From = BareAddresses(aHeader.From);
  info.To = BareAddresses(aHeader.To);
  info.Cc = BareAddresses(aHeader.Cc);
  info.Bcc = BareAddresses(aHeader.Bcc);
  return info;
}

FileUploader::TProgress TRcCloudSendTask::UploadProgress() {
  // One progress serves every big attachment of a mail in turn: each step
  // counts against its own file's size, not the largest file before it.
  return [this](std::int64_t aSent, std::int64_t aTotal) {
    BeginTransfer();
    TransferProgress(aTotal, aSent);
  };
}

bool TRcCloudSendTask::UploadAndSend(const std::string& aRawFileName, TSendMailInfo& aInfo,
                                     const std::function<void()>& aUploadFailed,
                                     const std::function<void(int aState)>& aSettle,
                                     const char* aLogName) {
  UpdateInfoId(kLangUploadingMail);
  aInfo.MailInfo = UploadRawMail(FUploader, aRawFileName, UploadProgress(), aUploadFailed).Text;

  std::string reply;
  {
    auto logged = TLog::MEnterExit(vostra::lolDebug, vostra::lolDebug, aLogName);
    try {
      reply = Perform(TTransfer::Send, [&](vostra::THttpClient& aHttp) {
                return TSendMailInfoRequest::Send(aHttp, FServiceUrl, aInfo);
              }).Body;
    } catch (const std::exception& e) {
      // No reply is judged like a reply that is not JSON.
      TLog::OFmt(vostra::lolWorn, kLogSendPostFailed, e.what());
    }
  }
  // Stopped before the reply was judged: whether the service took the mail
  // is not known, so it neither succeeded nor failed.
  if (NeedCancel()) return false;
  TSendMailInfoRequest::Settle(reply, aSettle);
  return true;
}

}  // namespace inquiry
