#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "inquiry/inquiry/CloudMail.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mime/MyIdMessage.h"
#include "inquiry/res/ResPath.h"
#include "ui/mail/MailWriter.h"

namespace ui {

// The cloud mail editor of the developer form: the inquiry mail editor's
// twin for the account's cloud mails. "发送" stores the mail as a new cloud
// mail with its files and queues it with the mail thread; a mail above the
// mail service's size limit asks first. Main thread only.
class TFrmWriteMail : public TFrmMailWriter {
  Q_OBJECT

 public:
  // As the inquiry editor's: a new mail of the account, a reply to or a
  // forward of the cloud mail of aResPath (an account-mail path), the saved
  // mail of aMailResPath again.
  static void DoNew(inquiry::TRcResPath* aDefaultAccountResPath,
                    inquiry::TRcResPath* aTemplateResPath, inquiry::TRcResPath* aLetterResPath);
  static void DoReply(inquiry::TRcResPath* aResPath, bool aToAll);
  static void DoRelay(inquiry::TRcResPath* aResPath);
  static void DoEdit(inquiry::TRcResPath* aMailResPath);

  const inquiry::TRcResPath* MailResPath() const { return FMailResPath.get(); }
  inquiry::TRcMailComplex* MailComplex() const override { return FMailComplex.get(); }

 protected:
  int RecordTargetLanguage() const override { return FMail->TargetLanguage(); }
  void Ctrl_UpdateRecord() override;
  bool Ctrl_CheckMailSize() override;
  std::function<void()> Ctrl_StoreMail() const override;
  std::function<void()> Ctrl_QueueMail() const override;

 private:
  explicit TFrmWriteMail(QWidget* aOwner);

  void Inner_DoNew(inquiry::TRcResPath* aDefaultAccountResPath,
                   inquiry::TRcResPath* aTemplateResPath);
  bool Inner_Answer(inquiry::TRcResPath* aResPath, const char* aSubjectPrefix, bool aReply,
                    bool aToAll);
  void Inner_DoEdit(inquiry::TRcResPath* aMailResPath);
  using TRead = TEditorRead<inquiry::TRcCloudMail>;
  // Reads on a worker, the caller waiting: the cloud mail of aMailResPath
  // (none when nil; its content only when it exists), the account of
  // aAccountResPath and its mail contacts.
  static TRead Ctrl_Read(vostra::Ref<inquiry::TRcResPath> aMailResPath,
                         vostra::Ref<inquiry::TRcResPath> aAccountResPath);
  // The mail's size as the service counts it: body, inline files, attachments.
  std::int64_t MailSize() const;

  vostra::Ref<inquiry::TRcResPath> FResPath;
  vostra::Ref<inquiry::TRcCloudMail> FMail;
  vostra::Ref<inquiry::TRcResPath> FOriginalMailResPath;
  vostra::Ref<inquiry::TRcResPath> FMailResPath;
  vostra::Ref<inquiry::TRcMailComplex> FMailComplex;
};

}  // namespace ui
