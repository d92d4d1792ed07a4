/*
 * Opens editor windows for an account's cloud mails and prepares the edited mail for sending. The
 * entries reuse a window that matches or fill a new one inside FillOrDrop; reply and forward share
 * Inner_Answer, which leaves showing the window to them. What a window needs from storage comes
 * from one Ctrl_Read call, and the record, mail complex and path set from it are what the later
 * steps work on. Those steps check the size, update the record and return closures that store and
 * queue the mail without referring to the window.
 */
#include "ui/mail/WriteMail.h"

#include <QApplication>

#include "framework/core/Exception.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/server/ServerDriver.h"
#include "ui/UiTexts.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/WorkerWait.h"

namespace ui {

using inquiry::TRcResPath;

TFrmWriteMail::TFrmWriteMail(QWidget* aOwner) : TFrmMailWriter(aOwner) {
  setObjectName("FrmWriteMail");
}

void TFrmWriteMail::DoNew(TRcResPath* aDefaultAccountResPath, TRcResPath* aTemplateResPath,
                          TRcResPath* /*aLetterResPath*/) {
  if (aDefaultAccountResPath == nullptr) return;
  // New mails are limited by the number of open windows and not matched against them, since a mail
  // not yet created has no path to compare.
  if (!MayOpenAnother(CountOpenWindows<TFrmWriteMail>())) return;
  auto* window = new TFrmWriteMail(nullptr);
  FillOrDrop(window, [&] { window->Inner_DoNew(aDefaultAccountResPath, aTemplateResPath); });
}

void TFrmWriteMail::DoReply(TRcResPath* aResPath, bool aToAll) {
  if (aResPath == nullptr || !inquiry::IsAccountMailPath(aResPath)) return;
  if (auto* open = FindOpenWindow<TFrmWriteMail>([&](TFrmWriteMail* aEditor) {
        // Replies and forwards both set this path, so either kind of window for the same mail is
        // found; its recipients stay as they are, whatever aToAll says.
        return SameMail(aEditor->FOriginalMailResPath.get(), aResPath);
      })) {
    open->RequestBringForward();
    return;
  }
  auto* window = new TFrmWriteMail(MainWindow());
  FillOrDrop(window, [&] {
    // False means the mail is gone. The window has not been shown yet, so closing it here leaves
    // nothing on screen.
    if (!window->Inner_Answer(aResPath, kTextReplySubjectPrefix, true, aToAll)) {
      window->close();
      return;
    }
    window->show();
    window->StartInitTimer();
  });
}

void TFrmWriteMail::DoRelay(TRcResPath* aResPath) {
  if (aResPath == nullptr || !inquiry::IsAccountMailPath(aResPath)) return;
  if (auto* open = FindOpenWindow<TFrmWriteMail>([&](TFrmWriteMail* aEditor) {
        return SameMail(aEditor->FOriginalMailResPath.get(), aResPath);
      })) {
    open->RequestBringForward();
    return;
  }
  auto* window = new TFrmWriteMail(nullptr);
  FillOrDrop(window, [&] {
    // With aReply false the recipients and target language stay untouched, and aToAll is not
    // looked at.
    if (!window->Inner_Answer(aResPath, kTextForwardSubjectPrefix, false, false)) {
      window->close();
      return;
    }
    window->show();
    window->WM_Init();
  });
}

void TFrmWriteMail::DoEdit(TRcResPath* aMailResPath) {
  if (aMailResPath == nullptr || !inquiry::IsAccountMailPath(aMailResPath)) return;
  if (auto* open = FindOpenWindow<TFrmWriteMail>([&](TFrmWriteMail* aEditor) {
        // Looks at the mail being edited, so a window that merely answers this mail does not
        // match.
        return SamePath(aEditor->FMailResPath.get(), aMailResPath);
      })) {
    open->RequestBringForward();
    return;
  }
  auto* window = new TFrmWriteMail(MainWindow());
  FillOrDrop(window, [&] { window->Inner_DoEdit(aMailResPath); });
}

// The path check and the account check both throw before anything is created. From there the order
// matters: the record supplies the id for the path, and the mail complex must exist before its
// header is filled.
void TFrmWriteMail::Inner_DoNew(TRcResPath* aDefaultAccountResPath, TRcResPath* aTemplateResPath) {
  inquiry::CheckAccountPrefixedPath(aDefaultAccountResPath);
  FResPath = inquiry::AccountPathOf(aDefaultAccountResPath);
  const TRead read = Ctrl_Read(nullptr, FResPath);
  auto account = read.Account;
  if (!account) throw vostra::Exception(inquiry::AccountPathError(FResPath.get()));
  FMail = inquiry::TInquiryMailManager::CreateCloudMail();
  FMail->SetSeenFlag(true);
  FMailComplex = inquiry::TRcMailComplex::Create();
  FMailComplex->BuildEmptyWithRawNoVaild();
  SetSenderHeader(FMailComplex->MessageHeader(), account->Name(), account->Email(), true);
  if (aTemplateResPath == nullptr) WriteTemplate(":/mail/NewMail.html");
  SetNewMailCompletion();
  setWindowTitle(
      QString::fromStdString(inquiry::LanguageManager()->LanguageId(kLangWriteMailCaption)));
  // Has to be set before Ctrl_QueueMail is called, which copies this path into its closure.
  FMailResPath = FResPath->Append(FMail->ResId());
  Ui_InitToolbar();
  Ui_AddContacts(read.Contacts.get());
  show();
  StartInitTimer();
}

// Builds a new mail from the answered one, recipients included, without showing the window.
// Returns false when the answered record is gone and throws when the account is.
bool TFrmWriteMail::Inner_Answer(TRcResPath* aResPath, const char* aSubjectPrefix, bool aReply,
                                 bool aToAll) {
  FResPath = inquiry::AccountPathOf(aResPath);
  FOriginalMailResPath = vostra::Ref<TRcResPath>(aResPath);
  const TRead read = Ctrl_Read(FOriginalMailResPath, FResPath);
  auto answered = read.Record;
  // Ctrl_Read leaves the account unset when it finds no record, so the record is tested first;
  // otherwise a deleted mail would be reported as an account error.
  if (!answered) return false;
  auto answeredMail = read.Complex;
  auto account = read.Account;
  if (!account) throw vostra::Exception(inquiry::AccountPathError(FResPath.get()));

  FMail = inquiry::TInquiryMailManager::CreateCloudMail();
  FMail->SetSeenFlag(true);
  // The sender's language becomes the reply's target, the reverse of the direction in which the
  // mail came: a mail written in language 4 gets a reply with target 4.
  if (aReply) FMail->SetTargetLanguage(answered->SourceLanguage());
  inquiry::TMyIdMessage answeredHeader =
      answeredMail ? answeredMail->MessageHeader() : inquiry::TMyIdMessage{};
  // Without stored content the header starts out empty, and the record's subject is put in so that
  // the prefix is not left standing alone. The reply then has no answered addresses to draw on.
  if (!answeredMail) answeredHeader.Subject = answered->Subject();

  FMailComplex = inquiry::TRcMailComplex::Create();
  FMailComplex->BuildEmptyWithRawNoVaild();
  auto& header = FMailComplex->MessageHeader();
  SetSenderHeader(header, account->Name(), account->Email(), true);
  // The account's own address goes along with the answered header, as the recipients depend on
  // which side of the mail the account is.
  if (aReply) header.To = MakeReplyRecipients(answeredHeader, account->Email(), aToAll);
  header.Subject = aSubjectPrefix + answeredHeader.Subject;
  WriteTemplate(":/mail/ReplyMail.html");
  SetReplyCompletion(answeredHeader,
                     answeredMail ? answeredMail->NoCidHtmlBody()->ReadHtmlContent() : "");
  SetReplyCaption(header.Subject);
  FMailResPath = FResPath->Append(FMail->ResId());
  Ui_InitToolbar();
  Ui_AddContacts(read.Contacts.get());
  return true;
}

// Keeps the given path and edits the loaded objects directly; no new record or id is made. Both
// record and content are required, and the window closes if one is missing.
void TFrmWriteMail::Inner_DoEdit(TRcResPath* aMailResPath) {
  FResPath = inquiry::AccountPathOf(aMailResPath);
  FMailResPath = vostra::Ref<TRcResPath>(aMailResPath);
  const TRead read = Ctrl_Read(FMailResPath, FResPath);
  FMail = read.Record;
  FMailComplex = read.Complex;
  if (!FMail || !FMailComplex) {
    close();
    return;
  }
  FMail->SetSeenFlag(true);
  auto account = read.Account;
  if (!account) throw vostra::Exception(inquiry::AccountPathError(FResPath.get()));
  SetSenderHeader(FMailComplex->MessageHeader(), account->Name(), account->Email(), false);
  SetReplyCaption(FMailComplex->MessageHeader().Subject);
  Ui_InitToolbar();
  Ui_AddContacts(read.Contacts.get());
  show();
  WM_Init();
}

TFrmWriteMail::TRead TFrmWriteMail::Ctrl_Read(vostra::Ref<TRcResPath> aMailResPath,
                                              vostra::Ref<TRcResPath> aAccountResPath) {
  // Waits for the worker, so callers can use the result on the next line. The paths are captured
  // as Refs by value and outlive the wait. A null mail path, as for a new mail, goes straight to
  // the account and contacts.
  return WaitOnWorker<TRead>(QApplication::activeWindow(), kTextWriteMailLoading, [=] {
    TRead read;
    if (aMailResPath) {
      read.Record = inquiry::InquiryMailManager()->GetCloudMail(aMailResPath.get());
      // The mail's content only with its record.
      if (!read.Record) return read;
      read.Complex = inquiry::InquiryMailManager()->LoadMailComplex(aMailResPath.get());
    }
    read.Account = inquiry::AccountManager()->GetAccount(aAccountResPath.get());
    read.Contacts = vostra::MakeRef<inquiry::TRcMailContactList>();
    inquiry::InquiryMailManager()->GetMailContactList(aAccountResPath.get(), read.Contacts.get());
    return read;
  });
}

// Adds up the HTML body file, the files belonging to it and the attachments, in bytes. The mail
// complex must be set, so this is for a window that has been filled.
std::int64_t TFrmWriteMail::MailSize() const {
  return FMailComplex->HtmlBody()->FileSize() + FMailComplex->HtmlFileList()->AllSize() +
         FMailComplex->AttachmentFileList()->AllSize();
}

// True lets the mail go on: it is within the limit, or the user pressed OK in spite of the
// warning. Exceeding the limit is thus a question, not a ban.
bool TFrmWriteMail::Ctrl_CheckMailSize() {
  const int limit = inquiry::ConfigManager()->QuellinMailSizeLimit();
  // The limit is in units of 2^20 bytes: 20 allows 20,971,520 bytes, and one byte more brings up
  // the question. Widening to 64 bits before multiplying matters, as a limit of 2048 would already
  // overflow a 32-bit int.
  if (MailSize() <= static_cast<std::int64_t>(limit) * (std::int64_t{1} << 20)) return true;
  const auto* languages = inquiry::LanguageManager();
  return TUiUtils::AlertConfirmationMsgDlg(
             languages->LanguageId(kLangWriteMailTooLarge) + "\n\n" +
                 languages->FormatLanguageText(kLangWriteMailSizeLimit, limit),
             mbtOKCancel) == mrOk;
}

// Sets the type, send state and languages, then lets UpdateMailByMailComplex carry the mail's
// content into the record. It must run before the store closure does, or the old values are saved.
void TFrmWriteMail::Ctrl_UpdateRecord() {
  FMail->SetMailType(1);
  FMail->SetSendReciveState(inquiry::cmsrsSendToQuellin);
  FMail->SetSourceLanguage(SourceLanguageCode());
  const int target = GetTargetLanguage();
  // The record gets a real language even if none is picked: -1 is replaced by the source language,
  // so the two are then equal.
  FMail->SetTargetLanguage(target == -1 ? SourceLanguageCode() : target);
  FMail->SetTarSubject(FMail->Subject());
  inquiry::TInquiryMailManager::UpdateMailByMailComplex(FMail.get(), FMailComplex.get());
}

// Path, record and content are held by Ref, so the closure can outlive the window. The content
// goes first, under account path plus id; an exception there keeps the record from being saved
// without it.
std::function<void()> TFrmWriteMail::Ctrl_StoreMail() const {
  return [path = FResPath, mail = FMail, complex = FMailComplex] {
    inquiry::InquiryMailManager()->SaveMailComplex(path->Append(mail->ResId()).get(),
                                                   complex.get());
    inquiry::InquiryMailManager()->SaveCloudMail(path.get(), mail.get());
  };
}

// Names the mail by path alone, the same account path plus id that Ctrl_StoreMail uses for a newly
// written mail.
std::function<void()> TFrmWriteMail::Ctrl_QueueMail() const {
  return [path = FMailResPath] { inquiry::ServerDriver()->PrioritySendMail(path.get()); };
}

}  // namespace ui
