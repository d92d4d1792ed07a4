#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "inquiry/inquiry/Inquiry.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mime/MyIdMessage.h"
#include "inquiry/res/ResPath.h"
#include "ui/mail/MailWriter.h"

namespace ui {

// The inquiry mail editor: a new mail of an account, a reply to an
// inquiry, a forward of one, or a saved inquiry mail again. "发送" stores
// the mail as a new inquiry of the account with its files and queues it
// with the mail thread. One window per mail: asking again for a mail
// whose window is open brings that window forward. Main thread only.
class TFrmWriteInquiry : public TFrmMailWriter {
  Q_OBJECT

 public:
  // A new mail of the account of aDefaultAccountResPath (a path whose
  // first id is not an account raises the validator's text). From five
  // open windows on it asks first. Without a template the new-mail
  // template is the body.
  static void DoNew(inquiry::TRcResPath* aDefaultAccountResPath,
                    inquiry::TRcResPath* aTemplateResPath, inquiry::TRcResPath* aLetterResPath);
  // A reply to the inquiry of aResPath (an account-inquiry path; anything
  // else opens nothing).
  static void DoReply(inquiry::TRcResPath* aResPath, bool aToAll);
  // A forward of the inquiry of aResPath.
  static void DoRelay(inquiry::TRcResPath* aResPath);
  // The saved inquiry mail of aInquiryResPath again.
  static void DoEdit(inquiry::TRcResPath* aInquiryResPath);

  const inquiry::TRcResPath* ResPath() const { return FResPath.get(); }
  const inquiry::TRcResPath* InquiryResPath() const { return FInquiryResPath.get(); }
  const inquiry::TRcResPath* OriginalInquiryResPath() const {
    return FOriginalInquiryResPath.get();
  }
  const inquiry::TRcInquiry* Inquiry() const { return FInquiry.get(); }
  inquiry::TRcMailComplex* MailComplex() const override { return FInquiryComplex.get(); }

 protected:
  int RecordTargetLanguage() const override { return FInquiry->TargetLanguage(); }
  void Ctrl_UpdateRecord() override;
  std::function<void()> Ctrl_StoreMail() const override;
  std::function<void()> Ctrl_QueueMail() const override;

 private:
  explicit TFrmWriteInquiry(QWidget* aOwner);

  void Inner_DoNew(inquiry::TRcResPath* aDefaultAccountResPath,
                   inquiry::TRcResPath* aTemplateResPath, inquiry::TRcResPath* aLetterResPath);
  void Inner_DoReply(inquiry::TRcResPath* aResPath, bool aToAll);
  void Inner_DoRelay(inquiry::TRcResPath* aResPath);
  void Inner_DoEdit(inquiry::TRcResPath* aInquiryResPath);
  // Reply and forward: the record, the mail and its header from the
  // answered inquiry; false when it is gone.
  bool Inner_Answer(inquiry::TRcResPath* aResPath, const char* aSubjectPrefix,
                    bool aAnswerInItsLanguage);
  using TRead = TEditorRead<inquiry::TRcInquiry>;
  // Reads on a worker, the caller waiting: the inquiry of aInquiryResPath
  // (none when nil; its content only when it exists), the account of
  // aAccountResPath and the mail contacts of aContactsResPath.
  static TRead Ctrl_Read(vostra::Ref<inquiry::TRcResPath> aInquiryResPath,
                         vostra::Ref<inquiry::TRcResPath> aAccountResPath,
                         vostra::Ref<inquiry::TRcResPath> aContactsResPath);
  std::string AccountEmail() const;

  vostra::Ref<inquiry::TRcResPath> FDefaultAccountResPath;
  vostra::Ref<inquiry::TRcResPath> FResPath;
  vostra::Ref<inquiry::TRcInquiry> FInquiry;
  vostra::Ref<inquiry::TRcResPath> FOriginalInquiryResPath;
  vostra::Ref<inquiry::TRcResPath> FInquiryResPath;
  vostra::Ref<inquiry::TRcMailComplex> FInquiryComplex;
  // The answered inquiry's mail (reply and forward).
  inquiry::TMyIdMessage FAnsweredHeader;
};

}  // namespace ui
