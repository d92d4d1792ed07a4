/*
 * Receives inquiries in one of two ways, chosen in Run. List mode posts the logged-in user's
 * credentials to the business server, turns the reply into records collected in FinquiryIdsList,
 * and saves them afterwards in a second pass. Mail mode looks up one stored inquiry and downloads
 * the mails behind its source and target URLs. The list fetch sets FRealId before it fills any
 * record, because FillInquiry writes that id into each one.
 */
#include "inquiry/server/ReceiveMessageFromCloudRunable.h"

#include <utility>
#include <vector>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/inner/ServerUrlUtils.h"
#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/server/JsonObj.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/inquiry/InquiryManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/observer/MailSendReceiveObservable.h"
#include "inquiry/observer/RecevieCallBack.h"
#include "inquiry/server/RunableFactory.h"
#include "inquiry/util/MailUtils.h"
#include "inquiry/util/ServiceDate.h"

namespace inquiry {

using vostra::lolWorn;
using vostra::TJsonObj;
using vostra::TLog;

namespace {

// Without a language manager the text is empty, so only the progress text is lost and the job goes
// on.
std::string FormatText(int aTextId, int aNumber) {
  TLanguageManager* language = LanguageManager();
  return language ? language->FormatLanguageText(aTextId, aNumber) : std::string();
}

}  // namespace

// Public because MakeRef has to reach it, but the private key type keeps outside callers on the
// two factory methods, which check the path and the observable first.
TRcReceiveMessageFromCloudRunable::TRcReceiveMessageFromCloudRunable(
    TKey, int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
    TReceiveType aReceiveType)
    : TRcCloudRunableTask(aId, aResPath, aObservable),
      FinquiryIdsList(vostra::MakeRef<vostra::TRcList<TRcInquiryIdsItem>>()),
      FReceiveType(aReceiveType) {}

vostra::Ref<TRcReceiveMessageFromCloudRunable> TRcReceiveMessageFromCloudRunable::Create(
    int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
    TReceiveType aReceiveType) {
  CheckArguments(aResPath, aObservable);
  return vostra::MakeRef<TRcReceiveMessageFromCloudRunable>(TKey(), aId, aResPath, aObservable,
                                                            aReceiveType);
}

TRcReceiveMessageFromCloudRunable* TRcReceiveMessageFromCloudRunable::CreateAndAutoRelease(
    int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable,
    TReceiveType aReceiveType) {
  CheckArguments(aResPath, aObservable);
  return TRcObject::CreateAndAutoRelease<TRcReceiveMessageFromCloudRunable>(
      TKey(), aId, aResPath, aObservable, aReceiveType);
}

void TRcReceiveMessageFromCloudRunable::RegisterRunable() {
  TRunableFactory::RegisterEntry(
      TRunableKind::ReceiveInquiry,
      [](int aId, TRcResPath* aResPath, TRcMailSendReceiveObservable* aObservable, int aMode) {
        // Only the value of rtMail selects mail mode; any other number, say 0 or 7, gives list
        // mode.
        return vostra::Ref<IRunable>(Create(aId, aResPath, aObservable,
                                            aMode == static_cast<int>(TReceiveType::rtMail)
                                                ? TReceiveType::rtMail
                                                : TReceiveType::rtList));
      });
}

void TRcReceiveMessageFromCloudRunable::UnRegisterRunable() {
  TRunableFactory::UnRegisterEntry(TRunableKind::ReceiveInquiry);
}

void TRcReceiveMessageFromCloudRunable::Run() {
  RunActivity(
      LanguageText(kLangReceiveInquiry),
      [&] {
        UpdateInfoId(kLangReceiveInquiryBegin);
        HoldAccount();
        // A mail-mode job whose path is not an inquiry path takes the list branch instead. There
        // the saving pass runs only after a successful fetch, so a refusal keeps its error text on
        // display rather than a count of 0.
        if (FReceiveType == TReceiveType::rtMail && IsAccountInquiryPath(ResPath())) {
          RecvOneInquiry();
        } else if (RecvInquiryIdsList()) {
          RecvComplateInquiryIdsList();
        }
      },
      [&] {
        // Counterpart of HoldAccount in the work function above.
        DropAccount();
        UpdateInfoId(kLangReceiveDone);
      });
}

bool TRcReceiveMessageFromCloudRunable::RecvInquiryIdsList() {
  UpdateInfoId(kLangReceiveInquiryList);
  // Cleared before anything can fail, so a failed fetch does not leave the items of an earlier
  // reply in the list.
  FinquiryIdsList->Clear();

  biz::TAccountManager* accounts = biz::BizAccountManager();
  TConfigManager& config = BuiltSingleton(ConfigManager(), kTextConfigNotBuilt);
  const auto login = accounts ? accounts->GetAccount(config.AccountPath()) : nullptr;
  // Covers both a missing account manager and an account path that yields no account.
  if (!login) throw vostra::Exception(kTextNoLoggedInAccount);
  FRealId = login->OAccount()->RealId;

  std::string orvane, file, parvex;
  biz::TServerUrlUtils::GetUrls(orvane, file, parvex);
  const std::string url = orvane + kActionGetMessageList;
  std::vector<vostra::THttpFormPart> parts(3);
  parts[0].Name = "userId";
  parts[0].Data = FRealId;
  parts[1].Name = "platformType";
  parts[2].Name = "pwd";
  parts[2].Data = login->OAccount()->Password;

  Http().SetMaxBodySize(vostra::TServerAccess::MaxReplySize);
  // The password token stays out of the log: only the URL with the user and
  // the platform type, and the reply.
  const vostra::TJSONValue json =
      PostForJson(url, std::move(parts), url + "?userId=" + FRealId + "&platformType=");
  // A refusal is shown as code and text joined by a colon, for example "12:bad user", and the
  // false result makes Run skip the saving pass.
  if (!TJsonObj::OptBoolean(json, "result")) {
    UpdateInfo(TJsonObj::OptString(json, "errCode") + ":" + TJsonObj::OptString(json, "errInfo"));
    return false;
  }

  TInquiryManager& inquiries = BuiltSingleton(InquiryManager(), kTextInquiryManagerNotBuilt);
  const vostra::Ref<TRcResPath> accountPath = AccountPathOf(ResPath());
  const vostra::TJSONArray* data = TJsonObj::OptArray(json, "data");
  // A reply without a data array counts as an empty list, not as a failure, so the saving pass
  // still runs and reports 0 inquiries.
  if (data == nullptr) return true;
  for (const vostra::TJSONValue& element : *data) {
    if (!element.is_object()) continue;
    const std::string id = TJsonObj::OptString(element, "inqueryId");
    // The id is what matches an element to its stored record on the next receive, so an element
    // without one is left out. The text "null" is treated the same way.
    if (id.empty() || id == "null") continue;

    vostra::Ref<TRcInquiry> inquiry;
    if (inquiries.CloudMessageIdExists(accountPath.get(), id)) {
      inquiry = inquiries.GetInquiryByCloudMessageid(accountPath.get(), id);
      // Skipped rather than replaced by a new record, which would put a second one under the same
      // id.
      if (!inquiry) continue;
      // The target title decides whether a known inquiry is taken again: if it still matches the
      // stored one, the element is passed over whatever its other members say.
      if (vostra::SameText(inquiry->TarMessageTitle(), TJsonObj::OptString(element, "targetTitle")))
        continue;
    } else {
      inquiry = TInquiryManager::CreateInquiry();
    }
    // Records are only filled and collected here; saving waits until the whole reply has been
    // read.
    FillInquiry(*inquiry, element);
    FinquiryIdsList->Add(
        vostra::MakeRef<TRcInquiryIdsItem>(id, TJsonObj::OptInt(element, "category"),
                                           TJsonObj::OptInt(element, "subCategory"), inquiry.get())
            .get());
  }
  return true;
}

void TRcReceiveMessageFromCloudRunable::FillInquiry(TRcInquiry& aInquiry,
                                                    const vostra::TJSONValue& aElement) {
  // Absent and null members leave the record's field as it is.
  aInquiry.SetCloudMessageId(TJsonObj::OptString(aElement, "inqueryId"));
  if (TJsonObj::HasValue(aElement, "category"))
    aInquiry.SetMessageCategory(TJsonObj::OptInt(aElement, "category"));
  if (TJsonObj::HasValue(aElement, "subCategory"))
    aInquiry.SetMessagesubCategory(TJsonObj::OptInt(aElement, "subCategory"));
  if (TJsonObj::HasValue(aElement, "direction"))
    aInquiry.SetMessageType(TJsonObj::OptInt(aElement, "direction"));
  if (TJsonObj::HasValue(aElement, "platformId"))
    aInquiry.SetPlatformId(TJsonObj::OptString(aElement, "platformId"));
  if (TJsonObj::HasValue(aElement, "platformType"))
    aInquiry.SetPlatformType(TJsonObj::OptString(aElement, "platformType"));
  if (TJsonObj::HasValue(aElement, "outerProductID"))
    aInquiry.SetProductId(TJsonObj::OptString(aElement, "outerProductID"));
  if (TJsonObj::HasValue(aElement, "buyer"))
    aInquiry.SetBuyer(TJsonObj::OptString(aElement, "buyer"));
  if (TJsonObj::HasValue(aElement, "state")) {
    // One number drives both flags: 1 means seen, 2 means deleted, and any other value clears
    // both. A seen record that arrives with state 2 therefore becomes deleted and loses its seen
    // flag.
    const int state = TJsonObj::OptInt(aElement, "state");
    aInquiry.SetSeenFlag(state == 1);
    aInquiry.SetDeleteFlag(state == 2);
  }
  if (TJsonObj::HasValue(aElement, "sourceTitle"))
    aInquiry.SetMessageTitle(TJsonObj::OptString(aElement, "sourceTitle"));
  if (TJsonObj::HasValue(aElement, "targetTitle"))
    aInquiry.SetTarMessageTitle(TJsonObj::OptString(aElement, "targetTitle"));
  if (TJsonObj::HasValue(aElement, "sourceLanguage"))
    aInquiry.SetSourceLanguage(TJsonObj::OptInt(aElement, "sourceLanguage"));
  if (TJsonObj::HasValue(aElement, "targetLanguage"))
    aInquiry.SetTargetLanguage(TJsonObj::OptInt(aElement, "targetLanguage"));
  if (TJsonObj::HasValue(aElement, "sourceContent")) {
    // The member holds an address, not the mail itself: RecvOneInquiry later downloads from
    // SrcUrl. The content field gets the same text.
    aInquiry.SetSrcUrl(TJsonObj::OptString(aElement, "sourceContent"));
    aInquiry.SetSrcContent(aInquiry.SrcUrl());
  }
  if (TJsonObj::HasValue(aElement, "targetContent")) {
    // If this equals the source address, RecvOneInquiry makes only one download.
    aInquiry.SetTarUrl(TJsonObj::OptString(aElement, "targetContent"));
    aInquiry.SetTarContent(aInquiry.TarUrl());
  }
  if (TJsonObj::HasValue(aElement, "createDate")) {
    if (auto date = ParseServiceDate(aElement, "createDate")) {
      aInquiry.SetDate(*date);
    } else {
      // An unreadable date must not cost the inquiry, so the current time stands in. The flag
      // keeps a list with 200 such dates down to one warning.
      aInquiry.SetDate(vostra::TClock::Current().Now());
      if (!FBadDateLogged) {
        FBadDateLogged = true;
        TLog::O(lolWorn, kLogServiceDateUnreadable, TJsonObj::OptString(aElement, "createDate"));
      }
    }
  }
  aInquiry.SetUserId(FRealId);
  // Names the place where RecvOneInquiry stores the translated mail. It is new on every fill, so a
  // refilled record points to a fresh place and not to the mail saved for its former title.
  aInquiry.SetRelatedId(TRcResId::Create(rtInquiry, NewHexId()).get());
  aInquiry.SetState(1);
}

void TRcReceiveMessageFromCloudRunable::RecvComplateInquiryIdsList() {
  const int count = FinquiryIdsList->GetCount();
  UpdateInfo(FormatText(kLangInquiriesToSave, count));
  TInquiryManager& inquiries = BuiltSingleton(InquiryManager(), kTextInquiryManagerNotBuilt);
  const vostra::Ref<TRcResPath> accountPath = AccountPathOf(ResPath());
  // Must be matched by EndUpdate on every way out, which is why the catch-all below closes the
  // update before it rethrows.
  inquiries.BeginUpdate();
  try {
    // Counts from 1 because n is also shown to the user; the list counts from 0. With three items,
    // n = 3 reads item 2.
    for (int n = 1; n <= count; ++n) {
      UpdateInfo(FormatText(kLangSavingInquiry, n));
      Observable()->NotifyMailSwitch(Id(), count, n, kMailSwitchReceive);
      // Asked again after the notifications, so that a cancel arriving meanwhile skips this save.
      // The check at the end of the pass then leaves the loop; records saved before that stay
      // saved.
      if (!NeedCancel()) {
        // Caught for each item, so one record that cannot be saved is reported and the next ones
        // still get their turn.
        try {
          TRcInquiry* inquiry = FinquiryIdsList->GetItem(n - 1)->Inquiry();
          inquiry->SetState(1);
          inquiries.SaveInquiry(accountPath.get(), inquiry);
        } catch (const std::exception& e) {
          const std::string caption = FormatText(kLangSavingInquiry, n);
          // The language text brings its own placeholder for the number and the appended "%s"
          // takes the error, so n has to come before the exception text.
          ReportTaskError(
              vostra::SafeSprintf(LanguageText(kLangSavingInquiry) + ErrorWord() + ": %s", n,
                                  ExceptionText(caption, e)));
        }
      }
      if (NeedCancel()) break;
    }
  } catch (...) {
    inquiries.EndUpdate();
    throw;
  }
  inquiries.EndUpdate();
  UpdateInfoId(NeedCancel() ? kLangReceiveCancelled : kLangReceiveDone);
}

void TRcReceiveMessageFromCloudRunable::RecvOneInquiry() {
  TInquiryManager& inquiries = BuiltSingleton(InquiryManager(), kTextInquiryManagerNotBuilt);
  const vostra::Ref<TRcInquiry> inquiry = inquiries.GetInquiry(ResPath());
  // Only category 0 with subcategory 0 has mails to download here. A missing record or any other
  // kind ends the job without a success notice.
  if (!inquiry || inquiry->MessageCategory() != 0 || inquiry->MessagesubCategory() != 0) return;

  const std::string subjectType = " (" + LanguageText(kLangDownload) + ")";
  Observable()->NotifyTaskUpdateSubject(Id(), inquiry->MessageTitle(), subjectType);
  const vostra::Ref<TRcMailComplex> source = RecvMail(inquiry->SrcUrl(), kLogRecvMailGet);
  if (!source) return;
  // Saved before the second download starts, so the source mail is kept even if the translated one
  // fails.
  inquiries.SaveMailComplex(ResPath(), source.get());

  // Equal addresses mean there is no separate translation, and the source mail saved above is
  // enough.
  if (!vostra::SameText(inquiry->TarUrl(), inquiry->SrcUrl())) {
    Observable()->NotifyTaskUpdateSubject(Id(), inquiry->MessageTitle(), subjectType);
    const vostra::Ref<TRcMailComplex> translated = RecvMail(inquiry->TarUrl(), kLogRecvMailGet);
    if (!translated) return;
    // Remembered because the id is set on the next line, and only a new id makes it necessary to
    // save the record again. Records filled from the list already have one.
    const bool madeRelatedId = inquiry->RelatedId() == nullptr;
    if (madeRelatedId) inquiry->SetRelatedId(TRcResId::Create(rtInquiry, NewHexId()).get());
    // The translated mail is stored beside the inquiry, not below it: for an inquiry at A/X with
    // related id Y it goes to A/Y.
    const vostra::Ref<TRcResPath> parent = ResPath()->ParentPath();
    inquiries.SaveMailComplex(parent->Append(inquiry->RelatedId()).get(), translated.get());
    // The record must name the translated mail, or the viewer never finds it.
    if (madeRelatedId) inquiries.SaveInquiry(ResPath(), inquiry.get());
  }
  // A cancel this late keeps the mails already stored but holds back the success notice.
  if (NeedCancel()) return;
  Observable()->NotifyOnSuccess(TRcRecevieCallBack::Create(ResPath()).get());
}

}  // namespace inquiry
