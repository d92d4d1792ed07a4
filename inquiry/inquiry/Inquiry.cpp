/*
 * Builds inquiry records from result rows by way of one column table. The table pairs each
 * CloudInquiry column name with the member that holds it. CreateFromRow starts from a record
 * without an id and has the table's members filled in, the id included as an rtInquiry id, and the
 * auto-releasing variant wraps that same path.
 */
#include "inquiry/inquiry/Inquiry.h"

#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"

namespace inquiry {

TRcInquiry::TRcInquiry(TKey, vostra::Ref<TRcResId> aResId) : FResId(std::move(aResId)) {}

// A new column takes a member, an entry at its position in the database table and a higher
// kColumnCount, since rows are read in this order. The true after FRelatedId marks the one column
// that may be NULL.
const internal::TRecordColumns<TRcInquiry, TRcInquiry::kColumnCount>& TRcInquiry::Columns() {
  // clang-format off
  static const internal::TRecordColumns<TRcInquiry, kColumnCount> kColumns = {{
      {"Id", &TRcInquiry::FResId},
      {"RelatedId", &TRcInquiry::FRelatedId, true},
      {"UserId", &TRcInquiry::FUserId},
      {"MessageCategory", &TRcInquiry::FMessageCategory},
      {"MessagesubCategory", &TRcInquiry::FMessagesubCategory},
      {"MessageType", &TRcInquiry::FMessageType},
      {"PlatformId", &TRcInquiry::FPlatformId},
      {"PlatformType", &TRcInquiry::FPlatformType},
      {"PlatformBuyType", &TRcInquiry::FPlatformBuyType},
      {"Buyer", &TRcInquiry::FBuyer},
      {"ProductId", &TRcInquiry::FProductId},
      {"CloudMessageId", &TRcInquiry::FCloudMessageId},
      {"SourceLanguage", &TRcInquiry::FSourceLanguage},
      {"TargetLanguage", &TRcInquiry::FTargetLanguage},
      {"MessageTitle", &TRcInquiry::FMessageTitle},
      {"TarMessageTitle", &TRcInquiry::FTarMessageTitle},
      {"Summary", &TRcInquiry::FSummary},
      {"TarSummary", &TRcInquiry::FTarSummary},
      {"SrcUrl", &TRcInquiry::FSrcUrl},
      {"TarUrl", &TRcInquiry::FTarUrl},
      {"SrcContent", &TRcInquiry::FSrcContent},
      {"TarContent", &TRcInquiry::FTarContent},
      {"SeenFlag", &TRcInquiry::FSeenFlag},
      {"DeleteFlag", &TRcInquiry::FDeleteFlag},
      {"State", &TRcInquiry::FState},
      {"Date", &TRcInquiry::FDate},
      {"CreateTime", &TRcInquiry::FCreateTime},
  }};
  // clang-format on
  return kColumns;
}

vostra::Ref<TRcInquiry> TRcInquiry::CreateFromRow(const TSQLiteUniTable& aRow) {
  auto record = vostra::MakeRef<TRcInquiry>(TKey(), nullptr);
  internal::ReadRecordColumns(aRow, Columns(), rtInquiry, *record);
  return record;
}

// AutoRelease comes first because Detach takes the record out of the local Ref.
TRcInquiry* TRcInquiry::CreateFromRowAndAutoRelease(const TSQLiteUniTable& aRow) {
  auto record = CreateFromRow(aRow);
  record->AutoRelease();
  return record.Detach();
}

// The id is tested as well, because a record starts out with a nil one in CreateFromRow.
std::string TRcInquiry::ToString() const {
  if (!FMessageTitle.empty()) return FMessageTitle;
  return vostra::SafeSprintf(kTextRecordNoTitle, FResId ? FResId->ToString() : std::string("nil"));
}

}  // namespace inquiry
