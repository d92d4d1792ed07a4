#include "inquiry/server/SendMessageToQuellinRunable.h"

#include <exception>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/Account.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/QuellinSendCallBack.h"
#include "inquiry/server/BigAttachmentUtils.h"
#include "inquiry/server/RawMailUpload.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/server/SendMailInfoRequest.h"

namespace inquiry {

using vostra::Ref;
using vostra::TLog;

namespace {

TInquiryMailManager& Mails() {
  TInquiryMailManager* mails = InquiryMailManager();
  if (mails == nullptr) throw vostra::Exception(kTextInquiryMailManagerNotBuilt);
  return *mails;
}

}  // namespace

TRcSendMessageToQuellinRunable::TRcSendMessageToQuellinRunable(
    TKey, int aId, TRcMailSendReceiveObservable* aObservable, int aSendMode, TRcResPath* aResPath)
    : TRcCloudRunableTask(aId, aResPath, aObservable),
      FQuellinServerUrl(ConfigManager() ? ConfigManager()->QuellinServerUrl() : std::string()),
      FSendMode(aSendMode) {}

TRcSendMessageToQuellinRunable::~TRcSendMessageToQuellinRunable() = default;

void TRcSendMessageToQuellinRunable::CheckSendMode(int aSendMode) {
  if (aSendMode != kSendModeSendingFolder && aSendMode != kSendModeOneMail)
    throw vostra::Exception(vostra::SafeSprintf(kTextSendModeUnsupported, aSendMode));
}

Ref<TRcSendMessageToQuellinRunable> TRcSendMessageToQuellinRunable::Create(
    int aId, TRcMailSendReceiveObservable* aObservable, int aSendMode, TRcResPath* aResPath) {
  CheckArguments(aResPath, aObservable);
  CheckSendMode(aSendMode);
  return vostra::MakeRef<TRcSendMessageToQuellinRunable>(TKey(), aId, aObservable, aSendMode,
                                                         aResPath);
}

TRcSendMessageToQuellinRunable* TRcSendMessageToQuellinRunable::CreateAndAutoRelease(
    int aId, TRcMailSendReceiveObservable* aObservable, int aSendMode, TRcResPath* aResPath) {
  CheckArguments(aResPath, aObservable);
  CheckSendMode(aSendMode);
  return TRcObject::CreateAndAutoRelease<TRcSendMessageToQuellinRunable>(TKey(), aId, aObservable,
                                                                         aSendMode, aResPath);
}

void TRcSendMessageToQuellinRunable::RegisterRunable() {
  TRunableFactory::RegisterEntry(
      TRunableKind::SendCloudMail,
      [](int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable, int aMode) {
        return vostra::Ref<IRunable>(Create(aId, aObservable, aMode, aResPath));
      });
}

void TRcSendMessageToQuellinRunable::UnRegisterRunable() {
  TRunableFactory::UnRegisterEntry(TRunableKind::SendCloudMail);
}

void TRcSendMessageToQuellinRunable::CancelTransfers() { FUploader.Cancel(); }

void TRcSendMessageToQuellinRunable::Run() {
  RunActivity(
      LanguageText(kLangCaptionSend),
      [&] {
        CheckAccountPrefixedPath(ResPath());
        if (FSendMode == kSendModeSendingFolder)
          FMailResPathList =
              Mails().GetSendingFolderMails(AccountPathOf(ResPath()).get(), cmsrsSendToQuellin);
        if (!FMailResPathList) FMailResPathList = vostra::MakeRef<vostra::TRcList<TRcResPath>>();
        if (FSendMode == kSendModeOneMail) FMailResPathList->Add(ResPath());
        UpdateInfoId(kLangCaptionSend);
        HoldAccount();
        SendList();
      },
      [&] {
        DropAccount();
        UpdateInfoId(kLangSendDone);
      });
}

void TRcSendMessageToQuellinRunable::SendList() {
  const int count = FMailResPathList->GetCount();
  UpdateInfo(vostra::SafeSprintf(LanguageText(kLangMailsToSend), count));
  for (int n = 1; n <= count; ++n) {
    TRcResPath* path = FMailResPathList->GetItem(n - 1);
    const std::string caption = vostra::SafeSprintf(LanguageText(kLangSendingMail), n);
    UpdateInfo(caption);
    Observable()->NotifyMailSwitch(Id(), count, n, kMailSwitchSend);
    const Ref<quellin::TRcSendCallBack> callBack = quellin::TRcSendCallBack::Create(path);
    try {
      if (SendOne(path)) Observable()->NotifyOnSuccess(callBack.get());
    } catch (const std::exception& e) {
      const std::string text = ExceptionText(caption, e);
      ReportTaskError(
          vostra::SafeSprintf(LanguageText(kLangSendingMail) + ErrorWord() + ": %s", n, text));
      // A cancelled send is no failure to offer again.
      if (!NeedCancel()) Observable()->NotifyOnError(callBack.get(), text);
    }
    if (NeedCancel()) break;
  }
  UpdateInfoId(NeedCancel() ? kLangSendCancelled : kLangSendDone);
}

FileUploader::TProgress TRcSendMessageToQuellinRunable::UploadProgress() {
  BeginTransfer();
  return [this](std::int64_t aSent, std::int64_t aTotal) { TransferProgress(aTotal, aSent); };
}

bool TRcSendMessageToQuellinRunable::SendOne(TRcResPath* aMailResPath) {
  TInquiryMailManager& mails = Mails();
  const Ref<TRcCloudMail> mail = mails.GetCloudMail(aMailResPath);
  const Ref<TRcMailComplex> complex = mail ? mails.LoadMailComplex(aMailResPath) : nullptr;
  // Deleted since the job was queued.
  if (!mail || !complex) throw vostra::Exception(LanguageText(kLangRecordNotExists));

  // Working copies: what changes here does not reach the mail-part store.
  quellin::UploadBigAttachments(
      aMailResPath, mail.get(), complex.get(), FUploader,
      [this](const std::string& aText) { Observable()->NotifyTaskUpdateSubject(Id(), aText, {}); },
      UploadProgress());
  if (!complex->Raw()->Valid()) {
    complex->BuildRaw();
    mails.SaveCloudMail(aMailResPath, mail.get());
  }

  const TMyIdMessage& header = complex->MessageHeader();
  UpdateInfo(
      vostra::SafeSprintf("    " + LanguageText(kLangSendingMailSubject) + ": %s", header.Subject));
  // From here the item counts as failed until its success is told.
  Observable()->NotifyMailUpdateDesc(Id(), header.Subject);

  TSendMailInfo info;
  info.To = BareAddresses(header.To);
  info.Cc = BareAddresses(header.Cc);
  info.Bcc = BareAddresses(header.Bcc);
  // Only the sending folder leaves a mail without recipients where it is;
  // one mail asked for by itself goes to the service as it stands.
  if (FSendMode == kSendModeSendingFolder && info.To.empty() && info.Cc.empty() && info.Bcc.empty())
    return true;

  UpdateInfoId(kLangUploadingMail);
  const TFileServerReply upload =
      UploadRawMail(FUploader, complex->Raw()->FileName(), UploadProgress(),
                    [&] { mails.SaveSendReceiveState(aMailResPath, cmsrsSendError); });

  info.Title = mail->Subject();
  info.SourceLanguage = mail->SourceLanguage();
  info.TargetLanguage = mail->TargetLanguage();
  info.AccountEmail = Account() ? Account()->Email() : std::string();
  info.From = BareAddresses(header.From);
  info.MessageId = mail->ResId()->Id();
  info.MailInfo = upload.Text;

  std::string reply;
  {
    auto logged = TLog::MEnterExit(vostra::lolDebug, vostra::lolDebug, kLogQuellinSendPost);
    try {
      reply = Perform(TTransfer::Send, [&](vostra::THttpClient& aHttp) {
                return TSendMailInfoRequest::Send(aHttp, FQuellinServerUrl, info);
              }).Body;
    } catch (const std::exception& e) {
      // No reply is judged like a reply that is not JSON.
      TLog::OFmt(vostra::lolWorn, kLogSendPostFailed, e.what());
    }
  }
  // Stopped before the reply was judged: whether the service took the mail
  // is not known, so it neither succeeded nor failed.
  if (NeedCancel()) return false;
  TSendMailInfoRequest::Settle(reply, [&](int aState) {
    mails.SaveSendReceiveState(aMailResPath, aState == 1 ? cmsrsSendOk : cmsrsSendError);
  });
  return true;
}

}  // namespace inquiry
