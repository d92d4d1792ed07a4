/*
 * Opens editor windows for an account's inquiry mails and prepares what they hold for storing and
 * sending. A static entry checks its path, and reply, forward and edit first look for a window
 * that already has the mail; otherwise FillOrDrop runs an Inner_ method on a new window. That
 * method gets its data through Ctrl_Read before it sets the record, the mail complex and the
 * paths, and shows the window last. Ctrl_UpdateRecord then copies the editor's state into the
 * record, while Ctrl_StoreMail and Ctrl_QueueMail return closures that share those objects by Ref.
 */
#include "ui/mail/WriteInquiry.h"

#include <QApplication>

#include <algorithm>
#include <functional>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/server/ServerDriver.h"
#include "ui/FormMain.h"
#include "ui/UiTexts.h"
#include "ui/kit/MessageBoxPresenter.h"
#include "ui/kit/UiUtils.h"
#include "ui/kit/WorkerWait.h"

namespace ui {

using inquiry::TRcResPath;

TFrmWriteInquiry::TFrmWriteInquiry(QWidget* aOwner) : TFrmMailWriter(aOwner) {
  setObjectName("FrmWriteInquiry");
}

void TFrmWriteInquiry::DoNew(TRcResPath* aDefaultAccountResPath, TRcResPath* aTemplateResPath,
                             TRcResPath* aLetterResPath) {
  if (aDefaultAccountResPath == nullptr) return;
  if (!MayOpenAnother(CountOpenWindows<TFrmWriteInquiry>())) return;
  auto* window = new TFrmWriteInquiry(nullptr);
  // The lambda holds the window and the arguments by reference, so it has to run before this
  // function returns.
  FillOrDrop(window, [&] {
    window->Inner_DoNew(aDefaultAccountResPath, aTemplateResPath, aLetterResPath);
  });
}

// The match is on the inquiry being answered, which Inner_Answer sets for replies and forwards
// alike. An open forward of the same inquiry therefore also comes to the front, and aToAll is then
// not used. New and edit windows leave that path unset, so SameMail gets nullptr for them.
void TFrmWriteInquiry::DoReply(TRcResPath* aResPath, bool aToAll) {
  if (aResPath == nullptr || !inquiry::IsAccountInquiryPath(aResPath)) return;
  if (auto* open = FindOpenWindow<TFrmWriteInquiry>([&](TFrmWriteInquiry* aEditor) {
        return SameMail(aEditor->FOriginalInquiryResPath.get(), aResPath);
      })) {
    open->RequestBringForward();
    return;
  }
  auto* window = new TFrmWriteInquiry(MainWindow());
  FillOrDrop(window, [&] { window->Inner_DoReply(aResPath, aToAll); });
}

void TFrmWriteInquiry::DoRelay(TRcResPath* aResPath) {
  if (aResPath == nullptr || !inquiry::IsAccountInquiryPath(aResPath)) return;
  if (auto* open = FindOpenWindow<TFrmWriteInquiry>([&](TFrmWriteInquiry* aEditor) {
        return SameMail(aEditor->FOriginalInquiryResPath.get(), aResPath);
      })) {
    open->RequestBringForward();
    return;
  }
  auto* window = new TFrmWriteInquiry(nullptr);
  FillOrDrop(window, [&] { window->Inner_DoRelay(aResPath); });
}

// Compares the path of the window's own mail, not of an answered one. New mails and replies get
// such a path too, so the window in which a mail was written can match here as well.
void TFrmWriteInquiry::DoEdit(TRcResPath* aInquiryResPath) {
  if (aInquiryResPath == nullptr || !inquiry::IsAccountInquiryPath(aInquiryResPath)) return;
  if (auto* open = FindOpenWindow<TFrmWriteInquiry>([&](TFrmWriteInquiry* aEditor) {
        return SamePath(aEditor->FInquiryResPath.get(), aInquiryResPath);
      })) {
    open->RequestBringForward();
    return;
  }
  auto* window = new TFrmWriteInquiry(MainWindow());
  FillOrDrop(window, [&] { window->Inner_DoEdit(aInquiryResPath); });
}

std::string TFrmWriteInquiry::AccountEmail() const {
  auto account = inquiry::AccountManager()->GetAccount(FResPath.get());
  return account ? account->Email() : std::string();
}

// Throws for a bad path or a missing account, before a record exists and before the window is
// shown. The record must be created ahead of the path, which ends in its id.
void TFrmWriteInquiry::Inner_DoNew(TRcResPath* aDefaultAccountResPath, TRcResPath* aTemplateResPath,
                                   TRcResPath* /*aLetterResPath*/) {
  inquiry::CheckAccountPrefixedPath(aDefaultAccountResPath);
  FInquiryResPath = nullptr;
  FResPath = inquiry::AccountPathOf(aDefaultAccountResPath);
  // A null first path skips the record and content, leaving just the account and its contacts to
  // read.
  const TRead read = Ctrl_Read(nullptr, FResPath, FResPath);
  auto account = read.Account;
  if (!account) throw vostra::Exception(inquiry::AccountPathError(FResPath.get()));
  FInquiry = inquiry::TInquiryManager::CreateInquiry();
  FInquiry->SetSeenFlag(true);
  // The record stays in state 1 while the mail is being written; Ctrl_UpdateRecord sets it to 0.
  FInquiry->SetState(1);
  FInquiry->SetUserId(account->Email());
  FInquiryComplex = inquiry::TRcMailComplex::Create();
  FInquiryComplex->BuildEmptyWithRawNoVaild();
  SetSenderHeader(FInquiryComplex->MessageHeader(), account->Name(), account->Email(), true);
  if (aTemplateResPath == nullptr) WriteTemplate(":/mail/NewMail.html");
  SetNewMailCompletion();
  setWindowTitle(
      QString::fromStdString(inquiry::LanguageManager()->LanguageId(kLangWriteMailCaption)));
  // Account path plus record id is also what Ctrl_StoreMail saves the content under, so
  // Ctrl_QueueMail later names the same mail.
  FInquiryResPath = FResPath->Append(FInquiry->ResId());
  Ui_InitToolbar();
  Ui_AddContacts(read.Contacts.get());
  show();
  StartInitTimer();
}

// Fills the window but does not show it, so that the caller can still add recipients. On false no
// record or mail complex has been made, and the caller must close the window; a missing account
// throws instead.
bool TFrmWriteInquiry::Inner_Answer(TRcResPath* aResPath, const char* aSubjectPrefix,
                                    bool aAnswerInItsLanguage) {
  FResPath = FDefaultAccountResPath = inquiry::AccountPathOf(aResPath);
  FOriginalInquiryResPath = vostra::Ref<TRcResPath>(aResPath);
  FInquiryResPath = nullptr;
  // The contacts are read with the answered inquiry's path here, where the other fillers pass the
  // account path.
  const TRead read =
      Ctrl_Read(FOriginalInquiryResPath, FDefaultAccountResPath, FOriginalInquiryResPath);
  auto answered = read.Record;
  // This test has to come before the account test: Ctrl_Read stops early when the inquiry is gone,
  // and the unset account would then raise the wrong error.
  if (!answered) return false;
  auto answeredMail = read.Complex;
  auto account = read.Account;
  if (!account) throw vostra::Exception(inquiry::AccountPathError(FDefaultAccountResPath.get()));

  FInquiry = inquiry::TInquiryManager::CreateInquiry();
  FInquiry->SetUserId(account->Email());
  FInquiry->SetSeenFlag(true);
  // An inquiry can have a record without stored content. The header is then empty apart from the
  // record's title: "Price" still gives the prefix plus "Price" as subject, but there are no
  // addresses to reply to and the quoted body is an empty string.
  FAnsweredHeader = answeredMail ? answeredMail->MessageHeader() : inquiry::TMyIdMessage{};
  if (!answeredMail) FAnsweredHeader.Subject = answered->MessageTitle();

  FInquiryComplex = inquiry::TRcMailComplex::Create();
  FInquiryComplex->BuildEmptyWithRawNoVaild();
  auto& header = FInquiryComplex->MessageHeader();
  SetSenderHeader(header, account->Name(), account->Email(), true);
  header.Subject = aSubjectPrefix + FAnsweredHeader.Subject;
  WriteTemplate(":/mail/ReplyMail.html");
  SetReplyCompletion(FAnsweredHeader,
                     answeredMail ? answeredMail->NoCidHtmlBody()->ReadHtmlContent() : "");
  SetReplyCaption(header.Subject);
  FInquiryResPath = FResPath->Append(FInquiry->ResId());
  Ui_InitToolbar();
  Ui_AddContacts(read.Contacts.get());
  // A reply is translated into the buyer's language unless the user picks another.
  if (aAnswerInItsLanguage) FInquiry->SetTargetLanguage(answered->SourceLanguage());
  return true;
}

void TFrmWriteInquiry::Inner_DoReply(TRcResPath* aResPath, bool aToAll) {
  if (!Inner_Answer(aResPath, kTextReplySubjectPrefix, true)) {
    close();
    return;
  }
  // Needs Inner_Answer's results: the answered header, and the user id, which it has set to the
  // account's address. The recipients go in before the window is shown.
  FInquiryComplex->MessageHeader().To =
      MakeReplyRecipients(FAnsweredHeader, FInquiry->UserId(), aToAll);
  show();
  StartInitTimer();
}

// A forward leaves the recipients for the user to fill in and does not take over the answered
// inquiry's language. WM_Init runs directly here, not through the timer.
void TFrmWriteInquiry::Inner_DoRelay(TRcResPath* aResPath) {
  if (!Inner_Answer(aResPath, kTextForwardSubjectPrefix, false)) {
    close();
    return;
  }
  show();
  WM_Init();
}

// Works on the loaded record and mail themselves, so storing goes back under the record's existing
// id. Unlike a reply, it cannot do without the content: if either part is missing the window
// closes.
void TFrmWriteInquiry::Inner_DoEdit(TRcResPath* aInquiryResPath) {
  FResPath = inquiry::AccountPathOf(aInquiryResPath);
  FInquiryResPath = vostra::Ref<TRcResPath>(aInquiryResPath);
  const TRead read = Ctrl_Read(FInquiryResPath, FResPath, FResPath);
  FInquiry = read.Record;
  FInquiryComplex = read.Complex;
  if (!FInquiry || !FInquiryComplex) {
    close();
    return;
  }
  FInquiry->SetSeenFlag(true);
  auto account = read.Account;
  if (!account) throw vostra::Exception(inquiry::AccountPathError(FResPath.get()));
  SetSenderHeader(FInquiryComplex->MessageHeader(), account->Name(), account->Email(), false);
  SetReplyCaption(FInquiryComplex->MessageHeader().Subject);
  Ui_InitToolbar();
  Ui_AddContacts(read.Contacts.get());
  show();
  WM_Init();
}

TFrmWriteInquiry::TRead TFrmWriteInquiry::Ctrl_Read(vostra::Ref<TRcResPath> aInquiryResPath,
                                                    vostra::Ref<TRcResPath> aAccountResPath,
                                                    vostra::Ref<TRcResPath> aContactsResPath) {
  // The worker's lambda copies the Refs, which keeps the paths alive while it runs, and being in a
  // static method it cannot touch the window. A null Complex beside a valid Record is a possible
  // result that callers have to handle.
  return WaitOnWorker<TRead>(QApplication::activeWindow(), kTextWriteMailLoading, [=] {
    TRead read;
    if (aInquiryResPath) {
      read.Record = inquiry::InquiryManager()->GetInquiry(aInquiryResPath.get());
      // The answered inquiry's content only with its record.
      if (!read.Record) return read;
      read.Complex = inquiry::InquiryManager()->LoadMailComplex(aInquiryResPath.get());
    }
    read.Account = inquiry::AccountManager()->GetAccount(aAccountResPath.get());
    read.Contacts = vostra::MakeRef<inquiry::TRcMailContactList>();
    inquiry::InquiryManager()->GetMailContactList(aContactsResPath.get(), read.Contacts.get());
    return read;
  });
}

// Brings the record in line with the editor before it is stored. The record is changed in place,
// so a closure from Ctrl_StoreMail made earlier would see the changes too.
void TFrmWriteInquiry::Ctrl_UpdateRecord() {
  FInquiry->SetMessageType(1);
  FInquiry->SetState(0);
  FInquiry->SetSourceLanguage(SourceLanguageCode());
  const int target = GetTargetLanguage();
  // -1 means no target language is chosen, and the source language is stored instead: source 3
  // with target -1 stores 3, with target 5 it stores 5.
  FInquiry->SetTargetLanguage(target == -1 ? SourceLanguageCode() : target);
  FInquiry->SetTarMessageTitle(FInquiry->MessageTitle());
  inquiry::TInquiryManager::UpdateMailByMailComplex(FInquiry.get(), FInquiryComplex.get());
}

// The closure owns Refs and not the window, so it stays valid after the window is gone. Content is
// saved before the record: if the first save throws, no record is written that lacks its content.
std::function<void()> TFrmWriteInquiry::Ctrl_StoreMail() const {
  return [path = FResPath, record = FInquiry, complex = FInquiryComplex] {
    inquiry::InquiryManager()->SaveMailComplex(path->Append(record->ResId()).get(), complex.get());
    inquiry::InquiryManager()->SaveInquiry(path.get(), record.get());
  };
}

// Copies the path when called, so the window must have been filled by then. Just the path is
// handed on, not the record or the mail.
std::function<void()> TFrmWriteInquiry::Ctrl_QueueMail() const {
  return [path = FInquiryResPath] { inquiry::ServerDriver()->PrioritySendInquiry(path.get()); };
}

}  // namespace ui
