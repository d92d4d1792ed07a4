/*
 * Sends the reply to one inquiry as a job of the mail thread. Run checks the path and the mode,
 * puts the job's own path into a list and gives that to the base class's SendPathList, which gets
 * SendOneInquiry as the step for an item. SendOneInquiry works in a fixed order: load, upload big
 * attachments, build the raw mail if it is not valid, announce, then upload and send. Failures
 * leave it as exceptions, while its bool result only tells whether the job goes on.
 */
#include "inquiry/server/SendMessageToCloudRunable.h"

#include <utility>

#include "framework/core/Exception.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/SendCallBack.h"
#include "inquiry/server/BigAttachmentUtils.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/server/SendMailInfoRequest.h"

namespace inquiry {

// The key type is private, so outside code cannot call this public constructor, and objects come
// from the two factories, which check the arguments first.
TRcSendMessageToCloudRunable::TRcSendMessageToCloudRunable(
    TKey, int aId, TRcMailSendReceiveObservable* aObservable, std::uint8_t aSendMode,
    TRcResPath* aResPath)
    : TRcCloudSendTask(aId, aResPath, aObservable), FSendMode(aSendMode) {}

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
  // The factory passes the path second and the mode last, while Create wants the path last, so the
  // lambda reorders them.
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
        // Tested here and not in Create, so a wrong mode surfaces as an error of the running job,
        // not at the caller who made it.
        if (FSendMode != kSendModeOneInquiry)
          throw vostra::Exception(vostra::SafeSprintf(kTextSendModeUnsupported, FSendMode));
        // A new list for each run, so it holds the job's path exactly once.
        FInquiryResPathList = vostra::MakeRef<vostra::TRcList<TRcResPath>>();
        FInquiryResPathList->Add(ResPath());
        UpdateInfoId(kLangCaptionSend);
        // Taken before the sending starts; the closing lambda below gives it back with
        // DropAccount.
        HoldAccount();
        SendPathList(
            FInquiryResPathList.get(),
            [](TRcResPath* aPath) {
              return vostra::Ref<vostra::TRcObject>(TRcSendCallBack::Create(aPath));
            },
            [this](TRcResPath* aPath) { return SendOneInquiry(aPath); });
      },
      [&] {
        DropAccount();
        UpdateInfoId(kLangSendDone);
      });
}

// True also covers an inquiry left unsent for want of recipients. A record that no longer exists
// raises.
bool TRcSendMessageToCloudRunable::SendOneInquiry(TRcResPath* aInquiryResPath) {
  TInquiryManager& inquiries = BuiltSingleton(InquiryManager(), kTextInquiryManagerNotBuilt);
  // Working copies: what changes here does not reach the mail-part store.
  vostra::Ref<TRcInquiry> inquiry = inquiries.GetInquiry(aInquiryResPath);
  vostra::Ref<TRcMailComplex> mail = inquiry ? inquiries.LoadMailComplex(aInquiryResPath) : nullptr;
  if (!inquiry || !mail) throw vostra::Exception(LanguageText(kLangRecordNotExists));

  // Must come before BuildRaw, so that a raw mail built below is made from the mail as this step
  // leaves it.
  UploadBigAttachments(
      aInquiryResPath, inquiry.get(), mail.get(), Uploader(),
      [&](const std::string& aText) { Observable()->NotifyTaskUpdateSubject(Id(), aText, {}); },
      UploadProgress());

  // A raw mail that is already valid is used as it is, and then the inquiry is not saved either.
  if (!mail->Raw()->Valid()) {
    mail->BuildRaw();
    inquiries.SaveInquiry(aInquiryResPath, inquiry.get());
  }

  // From here the item counts as failed until its success is told.
  TSendMailInfo info = AnnounceMail(mail->MessageHeader());
  // A mail whose recipients were all removed goes nowhere and keeps its state.
  if (info.To.empty() && info.Cc.empty() && info.Bcc.empty()) return true;

  info.Title = inquiry->MessageTitle();
  info.SourceLanguage = inquiry->SourceLanguage();
  info.TargetLanguage = inquiry->TargetLanguage();
  // The record's own id is the last one in the path: with three ids, the one at index 2.
  info.MessageId = aInquiryResPath->GetResId(aInquiryResPath->Count() - 1)->Id();
  // The first callback stores a fixed 2 (failed); the second stores the state it is given
  // unchanged, as the inquiry uses the same 1 and 2 as TSendMailInfoRequest::Settle.
  return UploadAndSend(
      mail->Raw()->FileName(), info, [&] { inquiries.SaveSendReceiveState(aInquiryResPath, 2); },
      [&](int aState) { inquiries.SaveSendReceiveState(aInquiryResPath, aState); }, kLogSendPost);
}

}  // namespace inquiry
