/*
 * Stores and queries cloud mails, leaving nearly all SQL to one shared TRecordTable that is
 * described once by table name, id type and special columns. Most methods pass the resource path
 * and their arguments on to it and add only what is particular to cloud mails: new records, the
 * binding of columns and the contact filter. GetMailContactList is the exception: it takes the
 * database from an IFetchDb, locks it and runs its own query to collect addresses.
 */
#include "inquiry/inquiry/CloudMailSqliteDb.h"

#include "framework/core/Clock.h"
#include "framework/core/Text.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/RecordTable.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/util/MailUtils.h"

namespace inquiry {

// Built on the first call, which also builds the column table it is given. The named columns are
// those that the platform, type and state queries work on.
const internal::TRecordTable& TSqliteDbCloudMail::Table() {
  static const internal::TRecordTable kTable({.Table = "CloudMail",
                                              .IdType = rtCloudMail,
                                              .PlatformColumn = "PlatformId",
                                              .TypeColumn = "Type",
                                              .StateColumn = "SendReciveState"},
                                             TRcCloudMail::Columns());
  return kTable;
}

vostra::Ref<TRcCloudMail> TSqliteDbCloudMail::CreateEmptyCloudMail() {
  auto mail = vostra::MakeRef<TRcCloudMail>(TRcCloudMail::TKey(),
                                            TRcResId::Create(rtCloudMail, NewHexId()));
  // The clock is read once, so Date and CreateTime of a new record are exactly equal.
  const vostra::TDateTime now = vostra::TClock::Current().Now();
  mail->SetDate(now);
  mail->SetCreateTime(now);
  return mail;
}

vostra::Ref<TRcCloudMail> TSqliteDbCloudMail::Load(const TRcResPath* aResPath,
                                                   const std::string& aId) {
  return Table().Load<TRcCloudMail>(aResPath, aId);
}

bool TSqliteDbCloudMail::Save(const TRcResPath* aResPath, const TRcCloudMail* aCloudMail) {
  if (aCloudMail == nullptr) throw vostra::EArgumentNil("aCloudMail");
  // A record can lose its id through SetResId(nil); an empty id is then passed down instead of
  // following a nil pointer.
  const std::string id = aCloudMail->ResId() ? aCloudMail->ResId()->Id() : std::string();
  // The lambda refers to aCloudMail by reference, so it is good only for the length of this call.
  return Table().Save(aResPath, id, [&](TSQLiteStatement& aStatement) {
    internal::BindRecordColumns(aStatement, TRcCloudMail::Columns(), *aCloudMail);
  });
}

int TSqliteDbCloudMail::Delete(const TRcResPath* aResPath, const std::string& aId) {
  return Table().Delete(aResPath, aId);
}

bool TSqliteDbCloudMail::MailExists(const TRcResPath* aResPath, const std::string& aId) {
  return Table().Exists(aResPath, aId);
}

bool TSqliteDbCloudMail::QuellinUidExists(const TRcResPath* aResPath,
                                          const std::string& aQuellinUid) {
  // The lookup answers with a record id, so an empty answer is taken as "no such mail".
  return !Table().FirstIdWhere(aResPath, "QuellinUid", aQuellinUid).empty();
}

// The second argument has no effect: the result depends on the path alone.
vostra::Ref<vostra::TRcList<TRcResId>> TSqliteDbCloudMail::GetIds(const TRcResPath* aResPath,
                                                                  const std::string& /*aId*/) {
  return Table().GetIds(aResPath);
}

vostra::Ref<vostra::TRcList<TRcResId>> TSqliteDbCloudMail::GetPlatformIds(
    const TRcResPath* aResPath) {
  return Table().GetPlatformIds(aResPath);
}

vostra::Ref<vostra::TRcList<TRcResPath>> TSqliteDbCloudMail::GetSendingFolderMails(
    const TRcResPath* aResPath, TCloudMailSendReceiveState aStateSet) {
  return Table().GetSendingFolder(aResPath, aStateSet);
}

namespace {

// A contact's mails, their texts filtered as the caller says.
internal::TIdListQuery ContactQuery(const std::string& aEmail) {
  // Picks the rows by ContactEmail and names the three texts to filter on. Both GetInquiryIdlist
  // overloads start from this query and differ only in the filter they add, a search text or a
  // callback.
  return {.MatchColumn = "ContactEmail",
          .MatchText = aEmail,
          .FilterColumns = {"Subject", "From", "To"}};
}

}  // namespace

vostra::Ref<vostra::TRcList<TRcResId>> TSqliteDbCloudMail::GetInquiryIdlist(
    const TRcResPath* aResPath, const std::string& aEmail, const std::string& ASearch) {
  internal::TIdListQuery query = ContactQuery(aEmail);
  query.Search = ASearch;
  return Table().GetIdList(aResPath, query);
}

vostra::Ref<vostra::TRcList<TRcResId>> TSqliteDbCloudMail::GetInquiryIdlist(
    const TRcResPath* aResPath, const std::string& aEmail,
    const std::function<bool(std::size_t aColumn, std::string_view aText)>& aKeep) {
  internal::TIdListQuery query = ContactQuery(aEmail);
  // Only Keep is set and Search stays at its default, so the choice is left to the caller's
  // function.
  query.Keep = aKeep;
  return Table().GetIdList(aResPath, query);
}

bool TSqliteDbCloudMail::SaveSendReceiveState(const TRcResPath* aResPath,
                                              TCloudMailSendReceiveState AState) {
  return Table().SaveState(aResPath, AState);
}

// One field must contain the whole search text. "offer" matches the subject "New offer" at the
// first test, and the addresses are not looked at; a text split between subject and sender does
// not match.
bool TSqliteDbCloudMail::CheckFilter(std::string_view ASearch, std::string_view aSubject,
                                     std::string_view aFrom, std::string_view aTo) {
  return vostra::ContainsText(aSubject, ASearch) || vostra::ContainsText(aFrom, ASearch) ||
         vostra::ContainsText(aTo, ASearch);
}

void TSqliteDbCloudMail::GetMailContactList(IFetchDb* aFetchDb,
                                            TRcMailContactList* aMailContactList) {
  if (aFetchDb == nullptr || aMailContactList == nullptr) return;
  // Taken before Db() is asked for and held to the end of the function. rows is declared later and
  // so is destroyed first, which keeps the statement's whole life under the lock.
  TFetchDbLocker locker(aFetchDb);
  TSQLiteDatabase* db = aFetchDb->Db();
  if (db == nullptr) return;
  // Newest mails come first, so their contacts are added first. From and To are SQL keywords and
  // need the brackets to serve as column names.
  auto rows = db->GetUniTable("select [From], [To] from [CloudMail] order by [Date] desc");
  // The result already stands on its first row, so the end is tested before the body and the move
  // comes after it; an empty table adds nothing.
  for (; !rows->Eof(); rows->Next()) {
    // Senders go in before recipients for each mail. Contacts already in the list stay, since
    // nothing here clears it.
    AppendMailListToContactList(ParseEmailAddressList(rows->FieldAsString(0)), aMailContactList);
    AppendMailListToContactList(ParseEmailAddressList(rows->FieldAsString(1)), aMailContactList);
  }
}

void TSqliteDbCloudMail::AppendMailListToContactList(const TMailAddressList& aMailList,
                                                     TRcMailContactList* aMailContactList) {
  if (aMailContactList == nullptr) return;
  for (const TMailAddress& entry : aMailList) {
    // Skipped only when both parts are empty: an entry with just a name or just an address is
    // still added.
    if (entry.Name.empty() && entry.Address.empty()) continue;
    // The temporary Ref lasts until the end of this statement and so keeps the new contact alive
    // during the Add call.
    aMailContactList->Add(TRcMailContact::Create(entry.Name, entry.Address).get());
  }
}

}  // namespace inquiry
