/*
 * Gives access to the mails of an account and tells registered observers about many of the changes
 * made through it. Work on a single record mostly goes to TSqliteDbCloudMail, while lists, counts
 * and changes to a whole contact run their own SQL here inside a TAccountDbScope. Those statements
 * share two condition fragments, whose parameters are bound by BindPlatform and BindContact in the
 * order the fragments stand in the text. Where a method notifies, it does so after the database
 * work has succeeded, so an exception or an account without a database brings no notification from
 * the statements run here.
 */
#include "inquiry/inquiry/InquiryMailManager.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <string_view>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/AccountDbScope.h"
#include "inquiry/inquiry/AccountMails.h"
#include "inquiry/inquiry/CloudMailSqliteDb.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/util/LogCaught.h"

namespace inquiry {

using vostra::Ref;
using TIdList = vostra::TRcList<TRcResId>;

namespace {

// The rows of one platform ("所有平台": every platform). Its three parameters
// come first; BindPlatform binds them.
constexpr const char* kOnPlatform = "([PlatformId] = ? or ? = ?)";
// The rows of one contact, compared whole without regard to ASCII case; the
// empty text takes every contact. Two parameters, bound by BindContact.
constexpr const char* kOfContact = "(? = '' or [ContactEmail] = ? COLLATE NOCASE)";

// The platform is bound twice, once against the column and once against the "every platform" text,
// so one statement serves both cases. Returns the next free index so that calls can be chained:
// from 1 it fills 1 to 3 and returns 4.
template <class S>
int BindPlatform(S& aStatement, const std::string& aPlatform, int aIndex = 1) {
  aStatement.BindStr(aIndex, aPlatform);
  aStatement.BindStr(aIndex + 1, aPlatform);
  aStatement.BindStr(aIndex + 2, kTextAllPlatforms);
  return aIndex + 3;
}

// The first value feeds the test for an empty text and the second the comparison. Starting at 4,
// it fills 4 and 5 and returns 6.
template <class S>
int BindContact(S& aStatement, const std::string& aEmail, int aIndex) {
  aStatement.BindStr(aIndex, aEmail);
  aStatement.BindStr(aIndex + 1, aEmail);
  return aIndex + 2;
}

// The ids of rows whose first four columns are id, Subject, From and To, as
// aType ids, kept when the operation's filter holds.
Ref<TIdList> FilteredIds(TSQLiteUniTable& aRows, TResType aType,
                         const TInquiryMailManager::TGetMailsOpertion* aOpertion) {
  // The columns are read by position, so a query passed here has to select them in exactly this
  // order. No match gives an empty list, not nil; the callers keep nil for an account without a
  // database.
  auto ids = vostra::MakeRef<TIdList>();
  for (; !aRows.Eof(); aRows.Next()) {
    if (!TInquiryMailManager::TGetMailsOpertion::CheckFilter(
            aOpertion, aRows.FieldAsString(1), aRows.FieldAsString(2), aRows.FieldAsString(3)))
      continue;
    ids->Add(TRcResId::Create(aType, aRows.FieldAsString(0)).get());
  }
  return ids;
}

// The order of GetMails by sort mode; nil for a value outside the modes.
const char* MailOrder(TInquiryMailManager::TGetMailsOpertionSortMode aSortMode) {
  // These texts are joined into the SQL because a column to sort by cannot be a bound parameter,
  // so they must stay constants. [SeenFlag] ascending puts unseen mails (0) first, descending puts
  // seen ones first. Equal keys fall back to the newest mail first.
  switch (aSortMode) {
    case TInquiryMailManager::gmosmDefault: return "[Date] desc";
    case TInquiryMailManager::gmosmSubject: return "[Subject], [Date] desc";
    case TInquiryMailManager::gmosmSize: return "[Size], [Date] desc";
    case TInquiryMailManager::gmosmReadedFlag: return "[SeenFlag], [Date] desc";
    case TInquiryMailManager::gmosmNoReadedFlag: return "[SeenFlag] desc, [Date] desc";
  }
  return nullptr;
}

}  // namespace

// ---- TGetMailsOpertion ----

bool TInquiryMailManager::TGetMailsOpertion::CheckFilter(const TGetMailsOpertion* aOpertion,
                                                         std::string_view aSubject,
                                                         std::string_view aFrom,
                                                         std::string_view aTo) {
  if (aOpertion == nullptr) return true;
  const std::string& subject = aOpertion->FSubjectContainText;
  const std::string& from = aOpertion->FFromContainText;
  const std::string& to = aOpertion->FToContainText;
  // Without this test an operation with no criteria would reject every mail, since each of the
  // three terms below needs a text that is not empty.
  if (subject.empty() && from.empty() && to.empty()) return true;
  return (!subject.empty() && vostra::ContainsText(aSubject, subject)) ||
         (!from.empty() && vostra::ContainsText(aFrom, from)) ||
         (!to.empty() && vostra::ContainsText(aTo, to));
}

// ---- Life ----

TInquiryMailManager::TInquiryMailManager()
    : FObservable(vostra::MakeRef<TRcInquiryMailObservable>()),
      FDefaultOpertion(TGetMailsOpertion::Create()) {}

TInquiryMailManager::~TInquiryMailManager() = default;

// ---- Records ----

Ref<TRcCloudMail> TInquiryMailManager::CreateCloudMail() {
  return TSqliteDbCloudMail::CreateEmptyCloudMail();
}

// The path has to end in the mail's id here; the overload below takes the id by itself, so there
// the path only has to lead to the account.
Ref<TRcCloudMail> TInquiryMailManager::GetCloudMail(const TRcResPath* aRespath) {
  return TSqliteDbCloudMail::Load(aRespath, RequiredLastIdOf(aRespath));
}

Ref<TRcCloudMail> TInquiryMailManager::GetCloudMail(const TRcResPath* aRespath,
                                                    const std::string& aId) {
  return TSqliteDbCloudMail::Load(aRespath, aId);
}

bool TInquiryMailManager::MailExists(const TRcResPath* aRespath, const std::string& aId) {
  return TSqliteDbCloudMail::MailExists(aRespath, aId);
}

bool TInquiryMailManager::QuellinUidExists(const TRcResPath* aRespath,
                                           const std::string& aQuellinUid) {
  return TSqliteDbCloudMail::QuellinUidExists(aRespath, aQuellinUid);
}

Ref<TIdList> TInquiryMailManager::GetPlatformIds(const TRcResPath* aRespath) {
  return TSqliteDbCloudMail::GetPlatformIds(aRespath);
}

Ref<vostra::TRcList<TRcResPath>> TInquiryMailManager::GetSendingFolderMails(
    const TRcResPath* aRespath, TCloudMailSendReceiveState aStateSet) {
  return TSqliteDbCloudMail::GetSendingFolderMails(aRespath, aStateSet);
}

Ref<TRcResPath> TInquiryMailManager::SaveCloudMail(TRcResPath* aRespath, TRcCloudMail* aCloudMail) {
  if (aCloudMail == nullptr) throw vostra::EArgumentNil("aCloudMail");
  const bool existed = TSqliteDbCloudMail::Save(aRespath, aCloudMail);
  // An account path gets the mail's id appended; a longer path is taken to be the mail's own path
  // and returned as it is.
  const Ref<TRcResPath> result =
      IsAccountPath(aRespath) ? aRespath->Append(aCloudMail->ResId()) : Ref<TRcResPath>(aRespath);
  // A known mail is reported as changed content under its own path, a new one as a change of the
  // path the caller passed. Saving a new mail through an account path therefore notifies the
  // account path but returns the mail's path.
  if (existed)
    FObservable->NotifyContentChanged(result.get());
  else
    FObservable->NotifyChanged(aRespath);
  return result;
}

bool TInquiryMailManager::SaveSendReceiveState(TRcResPath* aMailResPath,
                                               TCloudMailSendReceiveState aState) {
  // False means nothing was stored, so observers hear nothing.
  if (!TSqliteDbCloudMail::SaveSendReceiveState(aMailResPath, aState)) return false;
  FObservable->NotifyContentChanged(aMailResPath);
  return true;
}

// ---- Mail parts ----

Ref<TRcMailComplex> TInquiryMailManager::LoadMailComplex(const TRcResPath* aMailResPath) {
  return LoadAccountMailComplex(aMailResPath);
}

void TInquiryMailManager::SaveMailComplex(const TRcResPath* aMailResPath,
                                          TRcMailComplex* aMailComplex) {
  SaveAccountMailComplex(aMailResPath, aMailComplex);
}

void TInquiryMailManager::DeleteMailComplex(const TRcResPath* aMailResPath) {
  SweepAccountMailParts(aMailResPath);
}

void TInquiryMailManager::UpdateMailByMailComplex(TRcCloudMail* aMail,
                                                  TRcMailComplex* aMailComplex) {
  // Both arguments are checked before the first setter, so a nil one leaves the record untouched.
  // The method changes only the record in memory; SaveCloudMail has to follow for the row to
  // change.
  if (aMail == nullptr) throw vostra::EArgumentNil("aMail");
  if (aMailComplex == nullptr) throw vostra::EArgumentNil("aMailComplex");
  const TMyIdMessage& header = aMailComplex->MessageHeader();
  aMail->SetMessageId(header.MsgId);
  aMail->SetFrom(EmailAddressListText(header.From));
  aMail->SetTto(EmailAddressListText(header.To));
  aMail->SetSubject(header.Subject);
  // A header without a date leaves the record's own, not the zero date.
  if (header.Date) aMail->SetDate(*header.Date);
  aMail->SetHasAttachmentFlag(aMailComplex->AttachmentFileList()->GetCount() > 0);
  aMail->SetSize(aMailComplex->Raw()->Size());
  // The contact depends on the mail's type, so MailType must be set before this method is called.
  aMail->SetContactEmail(ContactOfMail(header, aMail->MailType()));
}

void TInquiryMailManager::GetMailContactList(const TRcResPath* aRespath,
                                             TRcMailContactList* aMailContactList) {
  if (aMailContactList == nullptr || !IsAccountPath(aRespath)) return;
  // The local mails holds FetchDb for the whole call below, which receives only a raw pointer.
  // Without a database the caller's list stays as it was.
  const TAccountMails mails = AccountMailsOf(aRespath, false);
  if (!mails.FetchDb) return;
  TSqliteDbCloudMail::GetMailContactList(mails.FetchDb.get(), aMailContactList);
}

// ---- Deleting ----

void TInquiryMailManager::DeleteCloudMail(TRcResPath* aRespath) {
  const std::string& id = RequiredLastIdOf(aRespath);
  int deleted;
  // The original error goes to the log and the caller gets one general message instead. The id is
  // taken before the try, so an error raised for the path itself is not replaced.
  try {
    deleted = TSqliteDbCloudMail::Delete(aRespath, id);
  } catch (...) {
    LogCaught(vostra::lolError, kLogDeleteMailFailed);
    throw vostra::Exception(kTextDeleteMailFailed);
  }
  // Anything but 0 means that no row had this id. This is raised outside the try, so its message
  // reaches the caller unchanged.
  if (deleted != 0) {
    throw vostra::Exception(
        BuiltSingleton(LanguageManager(), kTextLanguageNotBuilt).LanguageId(kLangRecordNotExists));
  }
  // The parent is notified because the list that held the mail has changed, not just the mail.
  FObservable->NotifyChanged(aRespath->ParentPath().get());
}

// Marks the mails of one contact deleted and keeps their rows. An empty aEmail takes every contact
// of the platform, and together with the "every platform" name that is the whole table.
void TInquiryMailManager::DeleteCloudMail(TRcResPath* aRespath, const std::string& aEmail) {
  const std::string& platform = RequiredPlatformOf(aRespath);
  {
    // The inner block ends the scope before observers are notified, so they do not run while the
    // account's database is still held here.
    TAccountDbScope scope(aRespath);
    if (scope.Db() == nullptr) return;
    scope.InTransaction([&](TSQLiteDatabase& aDb) {
      aDb.ExecSQL(std::string("update [CloudMail] set [DeleteFlag] = 1 where ") + kOnPlatform +
                      " and " + kOfContact,
                  [&](TSQLiteQueryEx& aQuery) {
                    // The inner call runs first and binds 1 to 3, then its result 4 is where the
                    // contact starts. This matches kOnPlatform standing before kOfContact in the
                    // statement.
                    BindContact(aQuery, aEmail, BindPlatform(aQuery, platform));
                  });
    });
  }
  FObservable->NotifyChanged(aRespath->ParentPath().get());
}

// Really removes the rows, unlike the deletions above, and for the whole account whatever platform
// the path names. The three tables are emptied in one transaction so that mails and their parts go
// together. Observers are not told, so a caller showing a list has to refresh it.
bool TInquiryMailManager::TruncateMails(const TRcResPath* aRespath) {
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return false;
  scope.InTransaction([](TSQLiteDatabase& aDb) {
    aDb.ExecSQL("DELETE  from CloudMail");
    aDb.ExecSQL("DELETE  from MailComplex");
    aDb.ExecSQL("DELETE  from MailComplexFile");
  });
  return true;
}

// ---- Lists and counts ----

Ref<TIdList> TInquiryMailManager::GetInquiryContactIds(const TRcResPath* aRespath,
                                                       const TGetMailsOpertion* aOpertion) {
  // The platform is the last id of the path. A nil path and a path without ids both raise before
  // the database is opened.
  TRcResId* platform = aRespath ? aRespath->Last() : nullptr;
  if (platform == nullptr) throw vostra::EArgumentNil("the platform id of aRespath");
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return nullptr;
  // Max picks the newest mail's row for the other columns of each group, so
  // a contact is named by its newest mail and the contacts sort by it.
  auto rows = scope.Db()->GetUniTable(
      std::string("select [id], [Subject], [FROM], [To], Max([Date]) as [Date] from [CloudMail] "
                  "where [DeleteFlag] = 0 and ") +
          kOnPlatform + " GROUP BY [PlatformId], [ContactEmail] order by [Date] desc",
      [&](TSQLiteUniTable& aTable) { BindPlatform(aTable, platform->Id()); });
  // Each contact is represented by the id of its newest mail, typed rtEmailContact. The filter
  // also sees only that mail, so a match in an older one does not bring the contact in. Grouping
  // includes the platform: an address that wrote on two platforms appears twice when all are
  // listed.
  return FilteredIds(*rows, rtEmailContact, aOpertion);
}

Ref<TIdList> TInquiryMailManager::GetInquiryIds(const TRcResPath* aRespath,
                                                const std::string& aEmail,
                                                const TGetMailsOpertion* aOpertion) {
  // Stays without a target unless at least one criterion is set.
  std::function<bool(std::size_t, std::string_view)> keep;
  if (aOpertion != nullptr &&
      (!aOpertion->SubjectContainText().empty() || !aOpertion->FromContainText().empty() ||
       !aOpertion->ToContainText().empty()))
    // Each text is tried alone, in its own place among Subject, From and To.
    keep = [aOpertion](std::size_t aColumn, std::string_view aText) {
      std::string_view texts[3];
      texts[aColumn] = aText;
      return TGetMailsOpertion::CheckFilter(aOpertion, texts[0], texts[1], texts[2]);
    };
  return TSqliteDbCloudMail::GetInquiryIdlist(aRespath, aEmail, keep);
}

Ref<TIdList> TInquiryMailManager::GetMails(const TRcResPath* aRespath,
                                           const TGetMailsOpertion* aOpertion) {
  // The default operation supplies the sort mode when the caller gives none. A sort mode outside
  // the known ones returns nil before the database is opened.
  if (aOpertion == nullptr) aOpertion = FDefaultOpertion.get();
  const char* order = MailOrder(aOpertion->SortMode());
  if (order == nullptr) return nullptr;
  const std::string& platform = RequiredPlatformOf(aRespath);
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return nullptr;
  // DeleteFlag is not part of the condition, so mails marked deleted are listed too.
  auto rows = scope.Db()->GetUniTable(
      std::string("select [id], [Subject], [From], [To] from [CloudMail] where ") + kOnPlatform +
          " order by " + order,
      [&](TSQLiteUniTable& aTable) { BindPlatform(aTable, platform); });
  return FilteredIds(*rows, rtCloudMail, aOpertion);
}

// Counts contacts, not mails: the inner select gives one row for each ContactEmail. Three unseen
// mails from one address and one from another make 2. The platform is not grouped here, so an
// address with unseen mail on two platforms counts once.
int TInquiryMailManager::GetNewMailContacts(const TRcResPath* aRespath) {
  const std::string& platform = RequiredPlatformOf(aRespath);
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return 0;
  return static_cast<int>(scope.Db()->GetTableValue(
      std::string("select count(1) from (select 1 from [CloudMail] where [SeenFlag] = 0 and "
                  "[DeleteFlag] = 0 and ") +
          kOnPlatform + " GROUP BY [ContactEmail])",
      [&](TSQLiteUniTable& aTable) { BindPlatform(aTable, platform); }));
}

// True when at least one undeleted mail of the contact is still unseen; an empty aEmail asks about
// every contact.
bool TInquiryMailManager::HasNoSeenMail(const TRcResPath* aRespath, const std::string& aEmail) {
  const std::string& platform = RequiredPlatformOf(aRespath);
  TAccountDbScope scope(aRespath);
  if (scope.Db() == nullptr) return false;
  return scope.Db()->GetTableValue(
             std::string("select count(1) from [CloudMail] where [SeenFlag] = 0 and [DeleteFlag] "
                         "= 0 and ") +
                 kOnPlatform + " and " + kOfContact,
             [&](TSQLiteUniTable& aTable) {
               BindContact(aTable, aEmail, BindPlatform(aTable, platform));
             }) > 0;
}

// ---- Read flags ----

void TInquiryMailManager::SaveMailReadedFlag(const TRcResPath* aMailResPath, bool aReadedFlag) {
  // Errors are logged and go no further, so the caller cannot tell that the flag was not saved.
  // Observers are not notified here, unlike in the overload for a contact.
  try {
    const std::string& id = RequiredLastIdOf(aMailResPath);
    TAccountDbScope scope(aMailResPath);
    if (scope.Db() == nullptr) return;
    scope.InTransaction([&](TSQLiteDatabase& aDb) {
      auto row = aDb.GetUniTable("select [SeenFlag] from [CloudMail] where [id] = ?",
                                 [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, id); });
      // Leaves only the lambda: a missing mail or a flag that already has the value ends the
      // transaction without a write.
      if (row->Eof() || row->FieldAsBoolean(0) == aReadedFlag) return;
      // Lets go of the select's result before the same table is updated.
      row.reset();
      aDb.ExecSQL("update [CloudMail] set [SeenFlag] = ? where [id] = ?",
                  [&](TSQLiteQueryEx& aQuery) {
                    aQuery.BindInteger(1, aReadedFlag ? 1 : 0);
                    aQuery.BindStr(2, id);
                  });
    });
  } catch (...) {
    LogCaught(vostra::lolError, kLogMailReadedFlagNotSaved);
  }
}

void TInquiryMailManager::SaveMailReadedFlag(TRcResPath* aRespath, const std::string& aEmail,
                                             bool aReadedFlag) {
  try {
    const std::string& platform = RequiredPlatformOf(aRespath);
    {
      TAccountDbScope scope(aRespath);
      if (scope.Db() == nullptr) return;
      scope.InTransaction([&](TSQLiteDatabase& aDb) {
        aDb.ExecSQL(std::string("update [CloudMail] set [SeenFlag] = ? where ") + kOnPlatform +
                        " and " + kOfContact,
                    [&](TSQLiteQueryEx& aQuery) {
                      aQuery.BindInteger(1, aReadedFlag ? 1 : 0);
                      // The flag takes parameter 1, so the platform starts at 2 and fills 2 to 4,
                      // and the contact gets 5 and 6.
                      BindContact(aQuery, aEmail, BindPlatform(aQuery, platform, 2));
                    });
      });
    }
  } catch (...) {
    LogCaught(vostra::lolError, kLogMailReadedFlagNotSaved);
    // A failed update must not reach the notification below, which would announce a change that
    // was not stored.
    return;
  }
  FObservable->NotifyReadedFlagChanged(aRespath);
}

void TInquiryMailManager::RemoveNotReadedFlagNewMail(const TRcResPath* /*aMailResPath*/) {}

// ---- Observers ----

void TInquiryMailManager::RegisterObserver(const Ref<IInquiryMailObserver>& aObserver) {
  FObservable->RegisterObserver(aObserver);
}

void TInquiryMailManager::UnregisterObserver(const Ref<IInquiryMailObserver>& aObserver) {
  FObservable->UnRegisterObserver(aObserver);
}

// Callers have to pair this with EndUpdate themselves, also when an exception leaves the code in
// between; nothing here closes an open update for them.
void TInquiryMailManager::BeginUpdate() { FObservable->BeginUpdate(); }

void TInquiryMailManager::EndUpdate() { FObservable->EndUpdate(); }

}  // namespace inquiry
