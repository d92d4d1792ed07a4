/*
 * Maps the operations on inquiry records onto one shared table description, which does most of the
 * database work. Save has logic of its own: inside the table's save it compares the stored related
 * id with the new one and supersedes the mail left behind, then sweeps once that save has
 * returned. The two buyer lists start from the same query and differ just in how a text is tested.
 */
#include "inquiry/inquiry/InquirySqliteDb.h"

#include "framework/core/Clock.h"
#include "framework/core/Text.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/AccountMails.h"
#include "inquiry/inquiry/MailSqliteDb.h"
#include "inquiry/inquiry/RecordTable.h"
#include "inquiry/util/LogCaught.h"
#include "inquiry/util/MailUtils.h"

namespace inquiry {

const internal::TRecordTable& TSqliteDbInquiry::Table() {
  // Built on the first call and reused from then on; when several threads arrive together, C++
  // lets one initialise it while the others wait.
  static const internal::TRecordTable kTable({.Table = "CloudInquiry",
                                              .IdType = rtInquiry,
                                              .PlatformColumn = "PlatformType",
                                              .TypeColumn = "MessageType",
                                              .StateColumn = "State"},
                                             TRcInquiry::Columns());
  return kTable;
}

vostra::Ref<TRcInquiry> TSqliteDbInquiry::CreateEmptyInquiry() {
  // Nothing is stored here: the record exists in memory until it is passed to Save.
  auto inquiry =
      vostra::MakeRef<TRcInquiry>(TRcInquiry::TKey(), TRcResId::Create(rtInquiry, NewHexId()));
  // The clock is read once, so that Date and CreateTime are exactly equal.
  const vostra::TDateTime now = vostra::TClock::Current().Now();
  inquiry->SetDate(now);
  inquiry->SetCreateTime(now);
  return inquiry;
}

vostra::Ref<TRcInquiry> TSqliteDbInquiry::Load(const TRcResPath* aResPath, const std::string& aId) {
  return Table().Load<TRcInquiry>(aResPath, aId);
}

bool TSqliteDbInquiry::Save(const TRcResPath* aResPath, const TRcInquiry* aInquiry) {
  if (aInquiry == nullptr) throw vostra::EArgumentNil("aInquiry");
  const std::string id = aInquiry->ResId() ? aInquiry->ResId()->Id() : std::string();
  // A missing related id counts as empty text, so a record that loses its related id also differs
  // from the stored one and has its old mail superseded.
  const std::string relatedId = aInquiry->RelatedId() ? aInquiry->RelatedId()->Id() : std::string();
  bool superseded = false;
  // The second callback relies on running before the new values are written: after that the select
  // would find the new related id and nothing would be superseded.
  const bool existed = Table().Save(
      aResPath, id,
      [&](TSQLiteStatement& aStatement) {
        internal::BindRecordColumns(aStatement, TRcInquiry::Columns(), *aInquiry);
      },
      [&](TSQLiteDatabase& aDb) {
        // The translated mail is stored under the related id; a record that
        // gets a new one leaves the old mail to nobody.
        auto row = aDb.GetUniTable("select [RelatedId] from [CloudInquiry] where [id] = ?",
                                   [&](TSQLiteUniTable& aTable) { aTable.BindStr(1, id); });
        // No row means a new record, and NULL means that no related id was stored; neither has an
        // old mail.
        if (row->Eof() || row->FieldIsNull(0)) return;
        const std::string previous = row->FieldAsString(0);
        // Ends the select before the mail is changed through the same database; previous is a copy
        // and stays valid.
        row.reset();
        // Stored "A" saved again as "A" stops here; "A" replaced by "B" or by nothing goes on.
        if (previous.empty() || previous == relatedId) return;
        TSqliteDbMail::SupersedeMailComplex(aDb, previous);
        superseded = true;
      });
  if (superseded) {
    // The record is stored by now. Passing on an exception from the sweep would make a finished
    // save look like a failed one.
    try {
      SweepAccountMailParts(aResPath);
    } catch (...) {
      LogCaught(vostra::lolError, kLogMailPartSweepFailed);
    }
  }
  return existed;
}

int TSqliteDbInquiry::Delete(const TRcResPath* aResPath, const std::string& aId) {
  return Table().Delete(aResPath, aId);
}

bool TSqliteDbInquiry::InquiryExists(const TRcResPath* aResPath, const std::string& aInquiryid) {
  return Table().Exists(aResPath, aInquiryid);
}

bool TSqliteDbInquiry::CloudMessageidExists(const TRcResPath* aResPath,
                                            const std::string& aMessageid) {
  return !GetInquiryId(aResPath, aMessageid).empty();
}

std::string TSqliteDbInquiry::GetInquiryId(const TRcResPath* aResPath,
                                           const std::string& aMessageid) {
  return Table().FirstIdWhere(aResPath, "CloudMessageId", aMessageid);
}

vostra::Ref<vostra::TRcList<TRcResId>> TSqliteDbInquiry::GetIds(const TRcResPath* aResPath,
                                                                const std::string& /*aId*/) {
  return Table().GetIds(aResPath);
}

vostra::Ref<vostra::TRcList<TRcResId>> TSqliteDbInquiry::GetPlatformIds(
    const TRcResPath* aResPath) {
  return Table().GetPlatformIds(aResPath);
}

vostra::Ref<vostra::TRcList<TRcResPath>> TSqliteDbInquiry::GetSendingFolderInquirys(
    const TRcResPath* aResPath, int aStateSet) {
  return Table().GetSendingFolder(aResPath, aStateSet);
}

namespace {

// A buyer's inquiries, their texts filtered as the caller says.
internal::TIdListQuery BuyerQuery(const std::string& aBuyer) {
  return {
      .MatchColumn = "Buyer",
      .MatchText = aBuyer,
      .SkipBlank = true,
      .FilterColumns = {"Buyer", "MessageTitle", "TarMessageTitle", "SrcContent", "TarContent"}};
}

}  // namespace

vostra::Ref<vostra::TRcList<TRcResId>> TSqliteDbInquiry::GetInquiryIdlist(
    const TRcResPath* aResPath, const std::string& aBuyer, const std::string& ASearch) {
  internal::TIdListQuery query = BuyerQuery(aBuyer);
  query.Search = ASearch;
  return Table().GetIdList(aResPath, query);
}

vostra::Ref<vostra::TRcList<TRcResId>> TSqliteDbInquiry::GetInquiryIdlist(
    const TRcResPath* aResPath, const std::string& aBuyer,
    const std::function<bool(std::string_view aText)>& aKeep) {
  internal::TIdListQuery query = BuyerQuery(aBuyer);
  // The wrapper refers to the caller's aKeep, which holds because the query ends with this call.
  // An empty aKeep must not be wrapped, as calling it would throw std::bad_function_call.
  if (aKeep) query.Keep = [&aKeep](std::size_t, std::string_view aText) { return aKeep(aText); };
  return Table().GetIdList(aResPath, query);
}

bool TSqliteDbInquiry::SaveSendReceiveState(const TRcResPath* aResPath, int AState) {
  return Table().SaveState(aResPath, AState);
}

bool TSqliteDbInquiry::CheckFilter(std::string_view ASearch, std::string_view aContainsText) {
  // The searched text goes first and the sought one second, the reverse of this method's own
  // order.
  return vostra::ContainsText(aContainsText, ASearch);
}

}  // namespace inquiry
