#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/inquiry/Inquiry.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

namespace internal {
class TRecordTable;
}

// The inquiries of an account: CloudInquiry in its Account.db. Every
// operation takes a path whose first id is the account and runs under that
// account's lock; while the account has no Account.db it gives nil, false or
// an empty text and changes nothing. Rows are never removed here, only
// marked deleted. SQLite's exceptions pass on; a write that fails is rolled
// back first.
class TSqliteDbInquiry {
 public:
  TSqliteDbInquiry() = delete;

  // A new record: a fresh 32-digit id, Date and CreateTime now, the rest
  // empty or 0.
  static vostra::Ref<TRcInquiry> CreateEmptyInquiry();

  // The record of that id, deleted or not; nil when there is none.
  static vostra::Ref<TRcInquiry> Load(const TRcResPath* aResPath, const std::string& aId);
  // Writes the whole record in one transaction; whether its row existed
  // before. A nil record raises. When the save gives the record another
  // related id, the translated mail stored under the one it had is
  // superseded in the same transaction and swept after the commit (a sweep
  // that fails is logged and left to the next one).
  static bool Save(const TRcResPath* aResPath, const TRcInquiry* aInquiry);
  // Marks the row of that id deleted: 0; 1 when there is no such row.
  static int Delete(const TRcResPath* aResPath, const std::string& aId);
  // A row of that id exists, deleted or not.
  static bool InquiryExists(const TRcResPath* aResPath, const std::string& aInquiryid);
  // A row with that desktop-server id exists, and the id of the first one.
  static bool CloudMessageidExists(const TRcResPath* aResPath, const std::string& aMessageid);
  static std::string GetInquiryId(const TRcResPath* aResPath, const std::string& aMessageid);
  // The ids of every row, deleted ones included. aId selects nothing.
  static vostra::Ref<vostra::TRcList<TRcResId>> GetIds(const TRcResPath* aResPath,
                                                       const std::string& aId = {});
  // The distinct PlatformType values as rtPlatform ids.
  static vostra::Ref<vostra::TRcList<TRcResId>> GetPlatformIds(const TRcResPath* aResPath);
  // aResPath plus the id of every reply written here (MessageType 1) in
  // State aStateSet, newest first.
  static vostra::Ref<vostra::TRcList<TRcResPath>> GetSendingFolderInquirys(
      const TRcResPath* aResPath, int aStateSet);
  // The undeleted inquiries of one buyer on the platform of the path's
  // second id ("所有平台": every platform), oldest first. The buyer is
  // compared whole, without regard to ASCII case; an empty aBuyer takes every
  // buyer. Rows without a buyer (NULL or blank) are never listed. With
  // ASearch a row counts when CheckFilter holds for its Buyer, MessageTitle,
  // TarMessageTitle, SrcContent or TarContent.
  static vostra::Ref<vostra::TRcList<TRcResId>> GetInquiryIdlist(const TRcResPath* aResPath,
                                                                 const std::string& aBuyer,
                                                                 const std::string& ASearch);
  // The same list where a row counts when aKeep holds for one of those five
  // texts (the inquiry manager's filters).
  static vostra::Ref<vostra::TRcList<TRcResId>> GetInquiryIdlist(
      const TRcResPath* aResPath, const std::string& aBuyer,
      const std::function<bool(std::string_view aText)>& aKeep);
  // The State of the inquiry of the path's last id, in one transaction.
  static bool SaveSendReceiveState(const TRcResPath* aResPath, int AState);
  // ASearch is empty or aContainsText holds it without regard to ASCII case.
  static bool CheckFilter(std::string_view ASearch, std::string_view aContainsText);

 private:
  static const internal::TRecordTable& Table();
};

}  // namespace inquiry
