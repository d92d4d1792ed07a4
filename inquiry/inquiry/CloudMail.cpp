/*
 * Maps a row of CloudMail to a record through one table that pairs column names with members.
 * CreateFromRow makes an empty record and lets ReadRecordColumns fill it from that table; the
 * store binds through the same table when saving, so reading and writing share one column order.
 */
#include "inquiry/inquiry/CloudMail.h"

#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"

namespace inquiry {

TRcCloudMail::TRcCloudMail(TKey, vostra::Ref<TRcResId> aResId) : FResId(std::move(aResId)) {}

// Built on the first call and shared afterwards. A new column needs its entry at the table's
// position and a higher kColumnCount. The true beside RelatedId marks the column that may be NULL;
// names and members differ in places, such as To and FTto.
const internal::TRecordColumns<TRcCloudMail, TRcCloudMail::kColumnCount>& TRcCloudMail::Columns() {
  // clang-format off
  static const internal::TRecordColumns<TRcCloudMail, kColumnCount> kColumns = {{
      {"Id", &TRcCloudMail::FResId},
      {"RelatedId", &TRcCloudMail::FRelatedResid, true},
      {"AccountId", &TRcCloudMail::FAccountId},
      {"ContactEmail", &TRcCloudMail::FContactEmail},
      {"Type", &TRcCloudMail::FMailType},
      {"PlatformId", &TRcCloudMail::FPlatformId},
      {"MailHeadMd5", &TRcCloudMail::FMailHeadMd5},
      {"Uid", &TRcCloudMail::FUid},
      {"SourceLanguage", &TRcCloudMail::FSourceLanguage},
      {"TargetLanguage", &TRcCloudMail::FTargetLanguage},
      {"MessageId", &TRcCloudMail::FMessageId},
      {"From", &TRcCloudMail::FFrom},
      {"To", &TRcCloudMail::FTto},
      {"Subject", &TRcCloudMail::FSubject},
      {"TarSubject", &TRcCloudMail::FTarSubject},
      {"HasAttachmentFlag", &TRcCloudMail::FHasAttachmentFlag},
      {"Size", &TRcCloudMail::FSize},
      {"QuellinUid", &TRcCloudMail::FQuellinUid},
      {"MailSummary", &TRcCloudMail::FMailSummary},
      {"TarMailSummary", &TRcCloudMail::FTarMailSummary},
      {"SrcEMLUrl", &TRcCloudMail::FSrcEMLUrl},
      {"TarEMLUrl", &TRcCloudMail::FTarEMLUrl},
      {"SeenFlag", &TRcCloudMail::FSeenFlag},
      {"DeleteFlag", &TRcCloudMail::FDeleteFlag},
      {"SendReciveState", &TRcCloudMail::FSendReciveState},
      {"Date", &TRcCloudMail::FDate},
      {"CreateTime", &TRcCloudMail::FCreateTime},
  }};
  // clang-format on
  return kColumns;
}

vostra::Ref<TRcCloudMail> TRcCloudMail::CreateFromRow(const TSQLiteUniTable& aRow) {
  // The id starts as nil because it is itself a column: reading "Id" fills FResId, with
  // rtCloudMail given as the id type.
  auto record = vostra::MakeRef<TRcCloudMail>(TKey(), nullptr);
  internal::ReadRecordColumns(aRow, Columns(), rtCloudMail, *record);
  return record;
}

// Detach gives up the Ref's hold without releasing it, so the end of this function does not take
// the record away from the caller, who receives a bare pointer.
TRcCloudMail* TRcCloudMail::CreateFromRowAndAutoRelease(const TSQLiteUniTable& aRow) {
  auto record = CreateFromRow(aRow);
  record->AutoRelease();
  return record.Detach();
}

// A record with neither subject nor id still gives a text, with "nil" in place of the id.
std::string TRcCloudMail::ToString() const {
  if (!FSubject.empty()) return FSubject;
  return vostra::SafeSprintf(kTextRecordNoTitle, FResId ? FResId->ToString() : std::string("nil"));
}

}  // namespace inquiry
