/*
 * Receives an account's cloud mails from the mail service as one task of the mail thread. In list
 * mode the reply is sorted into FMailIdsList, the records to save, and FOwedReceipts, the mails
 * that need only a receipt; the records are then saved and acknowledged one by one. In mail mode
 * the files of one stored record are downloaded, and the record itself is saved last. Run takes
 * hold of the account and sets FAccountPath before either mode starts, because the list steps read
 * both.
 */
#include "inquiry/server/ReceiveMessageFromQuellinRunable.h"

#include <exception>
#include <utility>
#include <vector>

#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/Account.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryMailManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/MailSummary.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/QuellinRecevieCallBack.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/util/MailUtils.h"
#include "inquiry/util/ServiceDate.h"

namespace inquiry {

using vostra::Ref;
using vostra::TJsonObj;
using vostra::TJSONValue;
using vostra::TLog;

namespace {

using TFields = std::vector<std::pair<std::string, std::string>>;

// These are the values of send_type in the service's list; an entry with another value is skipped,
// and a receipt sends the same value back.
constexpr int kSendTypeSent = 1;
constexpr int kSendTypeReceived = 2;

// Without a language manager the service's text is passed on unchanged.
std::string ServerInfoText(const std::string& aInfo) {
  TLanguageManager* language = LanguageManager();
  return language ? language->ServerInfoText(aInfo) : aInfo;
}

}  // namespace

// The server URL is copied here, so one task keeps the same server for all its requests. It stays
// empty when there is no config manager.
TRcReceiveMessageFromQuellinRunable::TRcReceiveMessageFromQuellinRunable(
    TKey, int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
    TReceiveType aReceiveType)
    : TRcCloudRunableTask(aId, aResPath, aObservable),
      FMailIdsList(vostra::MakeRef<vostra::TRcList<TRcMailIdsItem>>()),
      FQuellinServerUrl(ConfigManager() ? ConfigManager()->QuellinServerUrl() : std::string()),
      FReceiveType(aReceiveType) {
  // The service's replies are read into memory; mails go to their files through a sink.
  Http().SetMaxBodySize(vostra::TServerAccess::MaxReplySize);
}

TRcReceiveMessageFromQuellinRunable::~TRcReceiveMessageFromQuellinRunable() = default;

Ref<TRcReceiveMessageFromQuellinRunable> TRcReceiveMessageFromQuellinRunable::Create(
    int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
    TReceiveType aReceiveType) {
  // The arguments are checked before the object is made, so a nil path or observable raises with
  // nothing constructed.
  CheckArguments(aResPath, aObservable);
  return vostra::MakeRef<TRcReceiveMessageFromQuellinRunable>(TKey(), aId, aResPath, aObservable,
                                                              aReceiveType);
}

TRcReceiveMessageFromQuellinRunable* TRcReceiveMessageFromQuellinRunable::CreateAndAutoRelease(
    int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
    TReceiveType aReceiveType) {
  CheckArguments(aResPath, aObservable);
  return TRcObject::CreateAndAutoRelease<TRcReceiveMessageFromQuellinRunable>(
      TKey(), aId, aResPath, aObservable, aReceiveType);
}

void TRcReceiveMessageFromQuellinRunable::RegisterRunable() {
  TRunableFactory::RegisterEntry(
      TRunableKind::ReceiveCloudMail,
      [](int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable, int aMode) {
        // Just mode 1 selects rtMail; any other number, such as 0 or 3, gives the list.
        return vostra::Ref<IRunable>(
            Create(aId, aResPath, aObservable, aMode == rtMail ? rtMail : rtList));
      });
}

void TRcReceiveMessageFromQuellinRunable::UnRegisterRunable() {
  TRunableFactory::UnRegisterEntry(TRunableKind::ReceiveCloudMail);
}

void TRcReceiveMessageFromQuellinRunable::Run() {
  RunActivity(
      LanguageText(kLangReceiveInquiry),
      [&] {
        UpdateInfoId(kLangReceiveInquiryBegin);
        HoldAccount();
        FAccountPath = AccountPathOf(ResPath());
        // Both conditions must hold: a task in mail mode whose path is not a cloud mail's falls
        // through to the list.
        if (FReceiveType == rtMail && IsAccountMailPath(ResPath())) {
          RecvOneMail();
        } else if (RecvMailIdsList()) {
          RecvComplateMailIdsList();
        }
      },
      [&] {
        DropAccount();
        UpdateInfoId(kLangReceiveDone);
      });
}

TJSONValue TRcReceiveMessageFromQuellinRunable::PostAction(const char* aAction, TFields aFields,
                                                           const std::string& aLogFields) {
  // No separator is put in between, so the server URL and the action must fit together as they
  // are.
  const std::string url = FQuellinServerUrl + aAction;
  std::vector<vostra::THttpFormPart> parts;
  parts.reserve(aFields.size());
  // The fields were passed by value, so their strings can be moved into the form parts; aFields
  // holds nothing useful afterwards.
  for (auto& [name, value] : aFields) {
    vostra::THttpFormPart part;
    part.Name = std::move(name);
    part.Data = std::move(value);
    parts.push_back(std::move(part));
  }
  // The form may carry the password: only the named fields are written.
  return PostForJson(url, std::move(parts), url + aLogFields);
}

// Asks for the list with the account's address and encrypted password, and sorts the reply through
// FillMailIdsList. A refusal shows the service's reason and returns false, so Run saves nothing
// and posts no receipts.
bool TRcReceiveMessageFromQuellinRunable::RecvMailIdsList() {
  UpdateInfoId(kLangReceiveInquiryList);
  const TAccountValues account = Account()->Values();
  // Raises for a password that the cipher's text form cannot hold: nothing is sent.
  std::string password =
      BuiltSingleton(ConfigManager(), kTextConfigNotBuilt).EncryDes(account.Pop3Password);
  const TJSONValue reply = PostAction(kActionReceiveMailList,
                                      {{"user_email", account.Email},
                                       {"user_password", std::move(password)},
                                       {"start_time", ""},
                                       {"end_time", ""}},
                                      "?user_email=" + account.Email);
  // Just the text "0" is a refusal; a reply with any other result is read as a list.
  if (TJsonObj::OptString(reply, "result") == "0") {
    UpdateInfo(LanguageText(kLangReceiveListRefused) +
               ServerInfoText(TJsonObj::OptString(reply, "info")));
    return false;
  }
  FillMailIdsList(reply);
  return true;
}

// Sorts each usable entry into one of the two lists; nothing is saved here. A reply without an
// info array leaves both lists empty, which still counts as success and ends as a list of 0 mails.
void TRcReceiveMessageFromQuellinRunable::FillMailIdsList(const TJSONValue& aReply) {
  const vostra::TJSONArray* info = TJsonObj::OptArray(aReply, "info");
  if (info == nullptr) return;
  const std::string email = Account()->Values().Email;
  bool dateUnreadLogged = false;
  for (const TJSONValue& element : *info) {
    if (!element.is_object()) continue;
    std::string mailId = TJsonObj::OptString(element, "mail_id");
    // An id that arrives as the word null counts as missing, because without an id the mail can be
    // neither looked up nor acknowledged.
    if (mailId.empty() || mailId == "null") continue;
    const int sendType = TJsonObj::OptInt(element, "send_type");

    Ref<TRcCloudMail> mail;
    // A lookup that raises costs only this entry: it is logged and lands in neither list, so no
    // receipt is posted for it.
    try {
      TInquiryMailManager& mails =
          BuiltSingleton(InquiryMailManager(), kTextInquiryMailManagerNotBuilt);
      if (sendType == kSendTypeSent) {
        // For a sent mail the service's id is also the id of the local record, so only a record
        // that is still stored gets updated; for others the entry is dropped.
        if (!mails.MailExists(FAccountPath.get(), mailId)) continue;
        mail = mails.GetCloudMail(FAccountPath.get(), mailId);
      } else if (sendType == kSendTypeReceived) {
        // A received mail is recognised by the service's id kept in its record. If it is found,
        // only the receipt is owed, and the stored record is left alone.
        if (mails.QuellinUidExists(FAccountPath.get(), mailId)) {
          FOwedReceipts.push_back(TRcMailIdsItem::Create(std::move(mailId), sendType, nullptr));
          continue;
        }
        mail = TInquiryMailManager::CreateCloudMail();
      } else {
        continue;
      }
    } catch (const std::exception& e) {
      TLog::O(vostra::lolError, kLogRecvComplateMailIdsList, e.what());
      continue;
    }
    if (!mail) {
      TLog::O(vostra::lolError, kLogRecvComplateMailIdsList, mailId);
      continue;
    }

    // Absent and null members leave the record's field as it is.
    mail->SetQuellinUid(mailId);
    mail->SetMailType(sendType);
    if (TJsonObj::HasValue(element, "platformId"))
      mail->SetPlatformId(TJsonObj::OptString(element, "platformId"));
    if (TJsonObj::HasValue(element, "title"))
      mail->SetSubject(TJsonObj::OptString(element, "title"));
    if (TJsonObj::HasValue(element, "target_title"))
      mail->SetTarSubject(TJsonObj::OptString(element, "target_title"));
    if (TJsonObj::HasValue(element, "send_date")) {
      // A date that cannot be read is replaced by the current time, so the record still gets one.
      // The flag limits the log to one line for each list: three bad dates give three current
      // times but one warning.
      std::optional<vostra::TDateTime> date = ParseServiceDate(element, "send_date");
      if (!date) {
        if (!dateUnreadLogged)
          TLog::O(vostra::lolWorn, kLogCloudMailDateUnreadable,
                  TJsonObj::OptString(element, "send_date"));
        dateUnreadLogged = true;
        date = vostra::TClock::Current().Now();
      }
      mail->SetDate(*date);
    }
    if (TJsonObj::HasValue(element, "send_email"))
      mail->SetFrom(TJsonObj::OptString(element, "send_email"));
    if (TJsonObj::HasValue(element, "to_email"))
      mail->SetTto(TJsonObj::OptString(element, "to_email"));
    if (TJsonObj::HasValue(element, "mail_uid"))
      mail->SetUid(TJsonObj::OptString(element, "mail_uid"));
    if (TJsonObj::HasValue(element, "source_language"))
      mail->SetSourceLanguage(TJsonObj::OptInt(element, "source_language"));
    if (TJsonObj::HasValue(element, "mail_headMd5"))
      mail->SetMailHeadMd5(TJsonObj::OptString(element, "mail_headMd5"));
    // The source address prefers sourceurl and falls back to mailurl. With an empty sourceurl both
    // addresses become mailurl, which RecvOneMail takes as a sign that one download is enough.
    const std::string sourceUrl = TJsonObj::OptString(element, "sourceurl");
    if (!sourceUrl.empty())
      mail->SetSrcEMLUrl(sourceUrl);
    else if (TJsonObj::HasValue(element, "mailurl"))
      mail->SetSrcEMLUrl(TJsonObj::OptString(element, "mailurl"));
    if (TJsonObj::HasValue(element, "mailurl"))
      mail->SetTarEMLUrl(TJsonObj::OptString(element, "mailurl"));
    // The value "2" means read; any other value that is present marks the mail as unread.
    if (TJsonObj::HasValue(element, "isRead"))
      mail->SetSeenFlag(TJsonObj::OptString(element, "isRead") == "2");
    mail->SetAccountId(email);
    // This must follow SetFrom, since the contact address is taken from the sender.
    mail->SetContactEmail(FirstEmailAddress(mail->From()));

    FMailIdsList->Add(TRcMailIdsItem::Create(std::move(mailId), sendType, mail.get()).get());
  }
}

// Saves the listed records and posts a receipt for each. An error with one mail is reported and
// the loop goes on with the next; a cancel ends the loop.
void TRcReceiveMessageFromQuellinRunable::RecvComplateMailIdsList() {
  const int count = FMailIdsList->GetCount();
  UpdateInfo(vostra::SafeSprintf(LanguageText(kLangInquiriesToSave), count));
  TInquiryMailManager& mails =
      BuiltSingleton(InquiryMailManager(), kTextInquiryMailManagerNotBuilt);
  // EndUpdate runs when the function is left, so the batch stays open while the owed receipts are
  // posted too.
  mails.BeginUpdate();
  // The observers get the whole list as one batch, however the loop ends.
  struct TEndUpdate {
    TInquiryMailManager& Mails;
    ~TEndUpdate() { Mails.EndUpdate(); }
  } endUpdate{mails};
  // n counts from 1 because it is shown to the user; with 3 mails it shows 1, 2, 3 and reads items
  // 0, 1, 2.
  for (int n = 1; n <= count; ++n) {
    TRcMailIdsItem& item = *FMailIdsList->GetItem(n - 1);
    const std::string caption = vostra::SafeSprintf(LanguageText(kLangSavingInquiry), n);
    UpdateInfo(caption);
    Observable()->NotifyMailSwitch(Id(), count, n, kMailSwitchReceive);
    try {
      if (!NeedCancel()) {
        // The state is set before saving so that it is stored with the record. The receipt comes
        // last: if saving raises, none is posted, and the service is not told that a mail is
        // stored when it is not.
        item.cloudMail->SetSendReciveState(cmsrsReceiveFromQuellin);
        mails.SaveCloudMail(FAccountPath.get(), item.cloudMail.get());
        PostReceipt(item);
      }
    } catch (const std::exception& e) {
      ReportTaskError(vostra::SafeSprintf(LanguageText(kLangSavingInquiry) + ErrorWord() + ": %s",
                                          n, ExceptionText(caption, e)));
    }
    if (NeedCancel()) break;
  }
  PostOwedReceipts();
  UpdateInfoId(NeedCancel() ? kLangReceiveCancelled : kLangReceiveDone);
}

void TRcReceiveMessageFromQuellinRunable::PostOwedReceipts() {
  for (const Ref<TRcMailIdsItem>& item : FOwedReceipts) {
    // A cancel leaves the remaining receipts unposted.
    if (NeedCancel()) return;
    try {
      PostReceipt(*item);
    } catch (const std::exception& e) {
      TLog::O(vostra::lolWorn, kLogOwedReceiptFailed, item->mail_id + ": " + e.what());
    }
  }
}

// Turns a refusal into an exception, so both callers handle a refused receipt in the same catch as
// a failed request.
void TRcReceiveMessageFromQuellinRunable::PostReceipt(const TRcMailIdsItem& aItem) {
  const TJSONValue reply =
      PostAction(kActionReceiveMailReceipt,
                 {{"mail_id", aItem.mail_id}, {"send_type", std::to_string(aItem.mailtype)}},
                 "?mail_id=" + aItem.mail_id);
  if (TJsonObj::OptString(reply, "result") == "0")
    throw vostra::Exception(ServerInfoText(TJsonObj::OptString(reply, "info")));
}

// Stores the source mail under the record's own path and the translated one under a sibling path.
// From then on last and lastPath stand for the mail to show: the translated one if there is one,
// otherwise the source.
void TRcReceiveMessageFromQuellinRunable::RecvOneMail() {
  TInquiryMailManager& mails =
      BuiltSingleton(InquiryMailManager(), kTextInquiryMailManagerNotBuilt);
  Ref<TRcCloudMail> mail = mails.GetCloudMail(ResPath());
  if (!mail) return;
  const std::string downloadType = " (" + LanguageText(kLangDownload) + ")";

  Observable()->NotifyTaskUpdateSubject(Id(), mail->Subject(), downloadType);
  Ref<TRcMailComplex> last = RecvMail(mail->SrcEMLUrl(), kLogQuellinRecvMailGet);
  if (!last) return;
  // The source is stored before the second download starts, so it is kept even if the translated
  // mail does not arrive.
  mails.SaveMailComplex(ResPath(), last.get());
  Ref<TRcResPath> lastPath(ResPath());

  // Equal addresses mean that there is no separate translated file, so the second download is left
  // out.
  if (!vostra::SameText(mail->TarEMLUrl(), mail->SrcEMLUrl())) {
    Observable()->NotifyTaskUpdateSubject(Id(), mail->TarSubject(), downloadType);
    Ref<TRcMailComplex> translated = RecvMail(mail->TarEMLUrl(), kLogQuellinRecvMailGet);
    if (!translated) return;
    // A new id is made only for a record that has none; otherwise the translated mail goes to the
    // same path as before. For a record at account/mail that path is account/related id.
    if (mail->RelatedResid() == nullptr)
      mail->SetRelatedResid(TRcResId::Create(rtCloudMail, NewHexId()).get());
    lastPath = ResPath()->ParentPath()->Append(mail->RelatedResid());
    mails.SaveMailComplex(lastPath.get(), translated.get());
    last = translated;
  }

  // A cancel here skips the record's update and the success notification, though the downloaded
  // mails are already stored.
  if (NeedCancel()) return;
  mail->SetMailSummary(MailSummaryOfHtml(last->NoCidHtmlBody()->ReadHtmlContent()));
  TInquiryMailManager::UpdateMailByMailComplex(mail.get(), last.get());
  mails.SaveCloudMail(ResPath(), mail.get());
  // The observers get the path of the mail to show, which is the sibling path when a translated
  // mail was stored.
  Observable()->NotifyOnSuccess(quellin::TRcRecevieCallBack::Create(lastPath.get()).get());
}

}  // namespace inquiry
