#include "inquiry/server/SendMessageToCloudRunable.h"

#include <exception>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/Account.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/SendCallBack.h"
#include "inquiry/server/BigAttachmentUtils.h"
#include "inquiry/server/RawMailUpload.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/server/SendMailInfoRequest.h"

namespace inquiry {

using vostra::lolDebug;
using vostra::lolWorn;
using vostra::TLog;

namespace {

TInquiryManager& Inquiries() {
  TInquiryManager* inquiries = InquiryManager();
  if (inquiries == nullptr) throw vostra::Exception(kTextInquiryManagerNotBuilt);
  return *inquiries;
}

std::string ServiceUrl() {
  TConfigManager* config = ConfigManager();
  return config ? config->QuellinServerUrl() : std::string();
}

}  // namespace

TRcSendMessageToCloudRunable::TRcSendMessageToCloudRunable(
    TKey, int aId, TRcMailSendReceiveObservable* aObservable, std::uint8_t aSendMode,
    TRcResPath* aResPath)
    : TRcCloudRunableTask(aId, aResPath, aObservable),
      FCloudServerUrl(ServiceUrl()),
      FSendMode(aSendMode) {}

vostra::Ref<TRcSendMessageToCloudRunable> TRcSendMessageToCloudRunable::Create(
    int aId, TRcMailSendReceiveObservable* aObservable, std::uint8_t aSendMode,
    TRcResPath* aResPath) {
  CheckArguments(aResPath, aObservable);
  return vostra::MakeRef<TRcSendMessageToCloudRunable>(TKey(), aId, aObservable, aSendMode,
                                                       aResPath);
}

TRcSendMessageToCloudRunable* TRcSendMessageToCloudRunable::CreateAndAutoRelease(
    int aId, TRcMailSendReceiveObservable* aObservable, std::uint8_t aSendMode,
    TRcResPath* aResPath) {
  CheckArguments(aResPath, aObservable);
  return TRcObject::CreateAndAutoRelease<TRcSendMessageToCloudRunable>(TKey(), aId, aObservable,
                                                                       aSendMode, aResPath);
}

void TRcSendMessageToCloudRunable::RegisterRunable() {
  TRunableFactory::RegisterEntry(
      TRunableKind::SendInquiry,
      [](int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable, int aMode) {
        return vostra::Ref<IRunable>(
            Create(aId, aObservable, static_cast<std::uint8_t>(aMode), aResPath));
      });
}

void TRcSendMessageToCloudRunable::UnRegisterRunable() {
  TRunableFactory::UnRegisterEntry(TRunableKind::SendInquiry);
}

void TRcSendMessageToCloudRunable::Run() {
  RunActivity(
      LanguageText(kLangCaptionSend),
      [&] {
        CheckAccountPrefixedPath(ResPath());
        if (FSendMode != kSendModeOneInquiry)
          throw vostra::Exception(vostra::SafeSprintf(kTextSendModeUnsupported, FSendMode));
        FInquiryResPathList = vostra::MakeRef<vostra::TRcList<TRcResPath>>();
        FInquiryResPathList->Add(ResPath());
        UpdateInfoId(kLangCaptionSend);
        HoldAccount();
        SendInquiryList();
      },
      [&] {
        DropAccount();
        UpdateInfoId(kLangSendDone);
      });
}

void TRcSendMessageToCloudRunable::SendInquiryList() {
  TLanguageManager* language = LanguageManager();
  auto format = [&](int aTextId, int aNumber) {
    return language ? language->FormatLanguageText(aTextId, aNumber) : std::string();
  };
  const int count = FInquiryResPathList->GetCount();
  UpdateInfo(format(kLangMailsToSend, count));
  for (int n = 1; n <= count; ++n) {
    TRcResPath* path = FInquiryResPathList->GetItem(n - 1);
    UpdateInfo(format(kLangSendingMail, n));
    Observable()->NotifyMailSwitch(Id(), count, n, kMailSwitchSend);
    vostra::Ref<TRcSendCallBack> callBack = TRcSendCallBack::Create(path);
    try {
      if (SendOneInquiry(path)) Observable()->NotifyOnSuccess(callBack.get());
    } catch (const std::exception& e) {
      const std::string text = ExceptionText(format(kLangSendingMail, n), e);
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

FileUploader::TProgress TRcSendMessageToCloudRunable::UploadProgress() {
  BeginTransfer();
  return [this](std::int64_t aSent, std::int64_t aTotal) { TransferProgress(aTotal, aSent); };
}

bool TRcSendMessageToCloudRunable::SendOneInquiry(TRcResPath* aInquiryResPath) {
  TInquiryManager& inquiries = Inquiries();
  // Working copies: what changes here does not reach the mail-part store.
  vostra::Ref<TRcInquiry> inquiry = inquiries.GetInquiry(aInquiryResPath);
  vostra::Ref<TRcMailComplex> mail = inquiry ? inquiries.LoadMailComplex(aInquiryResPath) : nullptr;
  if (!inquiry || !mail) throw vostra::Exception(LanguageText(kLangRecordNotExists));

  UploadBigAttachments(
      aInquiryResPath, inquiry.get(), mail.get(), FUploader,
      [&](const std::string& aText) { Observable()->NotifyTaskUpdateSubject(Id(), aText, {}); },
      UploadProgress());

  if (!mail->Raw()->Valid()) {
    mail->BuildRaw();
    inquiries.SaveInquiry(aInquiryResPath, inquiry.get());
  }

  const TMyIdMessage& header = mail->MessageHeader();
  UpdateInfo(
      vostra::SafeSprintf("    " + LanguageText(kLangSendingMailSubject) + ": %s", header.Subject));
  // From here the item counts as failed until its success is told.
  Observable()->NotifyMailUpdateDesc(Id(), header.Subject);

  TSendMailInfo info;
  info.To = BareAddresses(header.To);
  info.Cc = BareAddresses(header.Cc);
  info.Bcc = BareAddresses(header.Bcc);
  // A mail whose recipients were all removed goes nowhere and keeps its state.
  if (info.To.empty() && info.Cc.empty() && info.Bcc.empty()) return true;

  UpdateInfoId(kLangUploadingMail);
  const TFileServerReply upload =
      UploadRawMail(FUploader, mail->Raw()->FileName(), UploadProgress(),
                    [&] { inquiries.SaveSendReceiveState(aInquiryResPath, 2); });

  info.Title = inquiry->MessageTitle();
  info.SourceLanguage = inquiry->SourceLanguage();
  info.TargetLanguage = inquiry->TargetLanguage();
  info.AccountEmail = Account() ? Account()->Email() : std::string();
  info.From = BareAddresses(header.From);
  info.MessageId = aInquiryResPath->GetResId(aInquiryResPath->Count() - 1)->Id();
  info.MailInfo = upload.Text;

  std::string reply;
  {
    auto logged = TLog::MEnterExit(lolDebug, lolDebug, kLogSendPost);
    try {
      reply = Perform(TTransfer::Send, [&](vostra::THttpClient& aHttp) {
                return TSendMailInfoRequest::Send(aHttp, FCloudServerUrl, info);
              }).Body;
    } catch (const std::exception& e) {
      // No reply is judged like a reply that is not JSON.
      TLog::OFmt(lolWorn, kLogSendPostFailed, e.what());
    }
  }
  // Stopped before the reply was judged: whether the service took the mail
  // is not known, so it neither succeeded nor failed.
  if (NeedCancel()) return false;
  TSendMailInfoRequest::Settle(
      reply, [&](int aState) { inquiries.SaveSendReceiveState(aInquiryResPath, aState); });
  return true;
}

}  // namespace inquiry
