/*
 * Sends cloud mails as a job of the mail thread, either one mail or those of an account's sending
 * folder. The factories reject other modes, so Run only has to tell these two apart when it fills
 * the path list. SendPathList of the base class then works through that list with SendOne. SendOne
 * loads the mail, uploads big attachments, builds the raw mail if it is not valid, and passes it
 * on to be uploaded and sent. The outcome is stored in the mail's send state.
 */
#include "inquiry/server/SendMessageToQuellinRunable.h"

#include <utility>

#include "framework/core/Exception.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/QuellinSendCallBack.h"
#include "inquiry/server/BigAttachmentUtils.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/server/SendMailInfoRequest.h"

namespace inquiry {

using vostra::Ref;

TRcSendMessageToQuellinRunable::TRcSendMessageToQuellinRunable(
    TKey, int aId, TRcMailSendReceiveObservable* aObservable, int aSendMode, TRcResPath* aResPath)
    : TRcCloudSendTask(aId, aResPath, aObservable), FSendMode(aSendMode) {}

TRcSendMessageToQuellinRunable::~TRcSendMessageToQuellinRunable() = default;

// Modes 1 and 3 pass; 2, for example, raises. Run has no branch for an unknown mode and would go
// on with an empty list, so both factories must call this.
void TRcSendMessageToQuellinRunable::CheckSendMode(int aSendMode) {
  if (aSendMode != kSendModeSendingFolder && aSendMode != kSendModeOneMail)
    throw vostra::Exception(vostra::SafeSprintf(kTextSendModeUnsupported, aSendMode));
}

Ref<TRcSendMessageToQuellinRunable> TRcSendMessageToQuellinRunable::Create(
    int aId, TRcMailSendReceiveObservable* aObservable, int aSendMode, TRcResPath* aResPath) {
  // Both checks come before the object is made, so the caller gets the exception at once and no
  // job exists.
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
  // Create checks the mode, so a job queued with an unsupported one raises when the factory builds
  // the runnable, before Run.
  TRunableFactory::RegisterEntry(
      TRunableKind::SendCloudMail,
      [](int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable, int aMode) {
        return vostra::Ref<IRunable>(Create(aId, aObservable, aMode, aResPath));
      });
}

void TRcSendMessageToQuellinRunable::UnRegisterRunable() {
  TRunableFactory::UnRegisterEntry(TRunableKind::SendCloudMail);
}

void TRcSendMessageToQuellinRunable::Run() {
  RunActivity(
      LanguageText(kLangCaptionSend),
      [&] {
        CheckAccountPrefixedPath(ResPath());
        // The folder is read when the job runs, not when it is created, so the list shows the
        // mails waiting at that moment. The path is cut down to its account part for the query.
        if (FSendMode == kSendModeSendingFolder)
          FMailResPathList =
              BuiltSingleton(InquiryMailManager(), kTextInquiryMailManagerNotBuilt)
                  .GetSendingFolderMails(AccountPathOf(ResPath()).get(), cmsrsSendToQuellin);
        // Covers the one-mail mode, which has no list yet, as well as a folder query that returned
        // none; the code below needs a list in either case.
        if (!FMailResPathList) FMailResPathList = vostra::MakeRef<vostra::TRcList<TRcResPath>>();
        if (FSendMode == kSendModeOneMail) FMailResPathList->Add(ResPath());
        UpdateInfoId(kLangCaptionSend);
        HoldAccount();
        SendPathList(
            FMailResPathList.get(),
            [](TRcResPath* aPath) {
              return Ref<vostra::TRcObject>(quellin::TRcSendCallBack::Create(aPath));
            },
            [this](TRcResPath* aPath) { return SendOne(aPath); });
      },
      [&] {
        DropAccount();
        UpdateInfoId(kLangSendDone);
      });
}

// Handles one path of the list. True means sent or, in folder mode, skipped for lack of
// recipients; errors are raised as exceptions.
bool TRcSendMessageToQuellinRunable::SendOne(TRcResPath* aMailResPath) {
  TInquiryMailManager& mails =
      BuiltSingleton(InquiryMailManager(), kTextInquiryMailManagerNotBuilt);
  const Ref<TRcCloudMail> mail = mails.GetCloudMail(aMailResPath);
  // The parts are loaded only if the mail record was found; the test below treats either one
  // missing as a deleted mail.
  const Ref<TRcMailComplex> complex = mail ? mails.LoadMailComplex(aMailResPath) : nullptr;
  // Deleted since the job was queued.
  if (!mail || !complex) throw vostra::Exception(LanguageText(kLangRecordNotExists));

  // Working copies: what changes here does not reach the mail-part store.
  quellin::UploadBigAttachments(
      aMailResPath, mail.get(), complex.get(), Uploader(),
      [this](const std::string& aText) { Observable()->NotifyTaskUpdateSubject(Id(), aText, {}); },
      UploadProgress());
  // Checked after the big attachments, so a raw mail built here contains their outcome. The record
  // is saved only when a new raw mail was built.
  if (!complex->Raw()->Valid()) {
    complex->BuildRaw();
    mails.SaveCloudMail(aMailResPath, mail.get());
  }

  // From here the item counts as failed until its success is told.
  TSendMailInfo info = AnnounceMail(complex->MessageHeader());
  // Only the sending folder leaves a mail without recipients where it is;
  // one mail asked for by itself goes to the service as it stands.
  if (FSendMode == kSendModeSendingFolder && info.To.empty() && info.Cc.empty() && info.Bcc.empty())
    return true;

  // AnnounceMail has already supplied the recipients tested above; these fields come from the mail
  // record itself.
  info.Title = mail->Subject();
  info.SourceLanguage = mail->SourceLanguage();
  info.TargetLanguage = mail->TargetLanguage();
  info.MessageId = mail->ResId()->Id();
  return UploadAndSend(
      complex->Raw()->FileName(), info,
      [&] { mails.SaveSendReceiveState(aMailResPath, cmsrsSendError); },
      [&](int aState) {
        // Translates the service states into those of a cloud mail: 1 becomes cmsrsSendOk, and
        // anything else, such as the 2 for a refusal, becomes cmsrsSendError.
        mails.SaveSendReceiveState(aMailResPath, aState == 1 ? cmsrsSendOk : cmsrsSendError);
      },
      kLogQuellinSendPost);
}

}  // namespace inquiry
