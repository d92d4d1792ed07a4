#pragma once

#include <string>

#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "framework/rc/RcObject.h"
#include "inquiry/inquiry/RecordColumns.h"
#include "inquiry/res/ResId.h"

namespace inquiry {

class TSqliteDbInquiry;

// One message of a buyer, or the trader's reply to one, relayed through a
// platform, with its translation: a row of CloudInquiry. Records come only
// from a result row or from the store's CreateEmptyInquiry; no other code
// can make one. A record holds no connection and is used by one thread at a
// time.
class TRcInquiry : public vostra::TRcObject {
 protected:
  struct TKey {
    explicit TKey() = default;
  };

 public:
  TRcInquiry(TKey, vostra::Ref<TRcResId> aResId);

  // The columns of a CloudInquiry row, read in table order: RelatedId only
  // when not NULL, booleans as integers other than 0, dates as day counts
  // (one no calendar has reads as the zero date).
  static vostra::Ref<TRcInquiry> CreateFromRow(const TSQLiteUniTable& aRow);
  static TRcInquiry* CreateFromRowAndAutoRelease(const TSQLiteUniTable& aRow);

  // An rtInquiry id: a new GUID's 32 hexadecimal digits for records made here.
  TRcResId* ResId() const { return FResId.get(); }
  void SetResId(TRcResId* aValue) { FResId = vostra::Ref<TRcResId>(aValue); }
  // A related inquiry, or nil (stored as NULL).
  TRcResId* RelatedId() const { return FRelatedId.get(); }
  void SetRelatedId(TRcResId* aValue) { FRelatedId = vostra::Ref<TRcResId>(aValue); }
  // The platform user for received inquiries, the account's address for replies.
  const std::string& UserId() const { return FUserId; }
  void SetUserId(std::string aValue) { FUserId = std::move(aValue); }
  int MessageCategory() const { return FMessageCategory; }
  void SetMessageCategory(int aValue) { FMessageCategory = aValue; }
  int MessagesubCategory() const { return FMessagesubCategory; }
  void SetMessagesubCategory(int aValue) { FMessagesubCategory = aValue; }
  // 1 marks a message of the trader.
  int MessageType() const { return FMessageType; }
  void SetMessageType(int aValue) { FMessageType = aValue; }
  const std::string& PlatformId() const { return FPlatformId; }
  void SetPlatformId(std::string aValue) { FPlatformId = std::move(aValue); }
  // The platform's name; inquiry paths use it as the platform id.
  const std::string& PlatformType() const { return FPlatformType; }
  void SetPlatformType(std::string aValue) { FPlatformType = std::move(aValue); }
  const std::string& PlatformBuyType() const { return FPlatformBuyType; }
  void SetPlatformBuyType(std::string aValue) { FPlatformBuyType = std::move(aValue); }
  const std::string& Buyer() const { return FBuyer; }
  void SetBuyer(std::string aValue) { FBuyer = std::move(aValue); }
  const std::string& ProductId() const { return FProductId; }
  void SetProductId(std::string aValue) { FProductId = std::move(aValue); }
  // The desktop server's id, by which received inquiries are matched.
  const std::string& CloudMessageId() const { return FCloudMessageId; }
  void SetCloudMessageId(std::string aValue) { FCloudMessageId = std::move(aValue); }
  int SourceLanguage() const { return FSourceLanguage; }
  void SetSourceLanguage(int aValue) { FSourceLanguage = aValue; }
  int TargetLanguage() const { return FTargetLanguage; }
  void SetTargetLanguage(int aValue) { FTargetLanguage = aValue; }
  const std::string& MessageTitle() const { return FMessageTitle; }
  void SetMessageTitle(std::string aValue) { FMessageTitle = std::move(aValue); }
  const std::string& TarMessageTitle() const { return FTarMessageTitle; }
  void SetTarMessageTitle(std::string aValue) { FTarMessageTitle = std::move(aValue); }
  const std::string& Summary() const { return FSummary; }
  void SetSummary(std::string aValue) { FSummary = std::move(aValue); }
  const std::string& TarSummary() const { return FTarSummary; }
  void SetTarSummary(std::string aValue) { FTarSummary = std::move(aValue); }
  const std::string& SrcUrl() const { return FSrcUrl; }
  void SetSrcUrl(std::string aValue) { FSrcUrl = std::move(aValue); }
  const std::string& TarUrl() const { return FTarUrl; }
  void SetTarUrl(std::string aValue) { FTarUrl = std::move(aValue); }
  const std::string& SrcContent() const { return FSrcContent; }
  void SetSrcContent(std::string aValue) { FSrcContent = std::move(aValue); }
  const std::string& TarContent() const { return FTarContent; }
  void SetTarContent(std::string aValue) { FTarContent = std::move(aValue); }
  bool SeenFlag() const { return FSeenFlag; }
  void SetSeenFlag(bool aValue) { FSeenFlag = aValue; }
  // Deleted, but the row stays.
  bool DeleteFlag() const { return FDeleteFlag; }
  void SetDeleteFlag(bool aValue) { FDeleteFlag = aValue; }
  // 0 written and waiting to be sent, 1 sent or received, 2 sending failed.
  int State() const { return FState; }
  void SetState(int aValue) { FState = aValue; }
  const vostra::TDateTime& Date() const { return FDate; }
  void SetDate(vostra::TDateTime aValue) { FDate = aValue; }
  const vostra::TDateTime& CreateTime() const { return FCreateTime; }
  void SetCreateTime(vostra::TDateTime aValue) { FCreateTime = aValue; }

  // The title, else "<id: ...>" with the id's text.
  std::string ToString() const override;

 protected:
  ~TRcInquiry() override = default;

 private:
  friend class TSqliteDbInquiry;
  static constexpr int kColumnCount = 27;
  // CloudInquiry's columns in the table's order.
  static const internal::TRecordColumns<TRcInquiry, kColumnCount>& Columns();

  vostra::Ref<TRcResId> FResId;
  vostra::Ref<TRcResId> FRelatedId;
  std::string FUserId;
  int FMessageCategory = 0;
  int FMessagesubCategory = 0;
  int FMessageType = 0;
  std::string FPlatformId;
  std::string FPlatformType;
  std::string FPlatformBuyType;
  std::string FBuyer;
  std::string FProductId;
  std::string FCloudMessageId;
  int FSourceLanguage = 0;
  int FTargetLanguage = 0;
  std::string FMessageTitle;
  std::string FTarMessageTitle;
  std::string FSummary;
  std::string FTarSummary;
  std::string FSrcUrl;
  std::string FTarUrl;
  std::string FSrcContent;
  std::string FTarContent;
  bool FSeenFlag = false;
  bool FDeleteFlag = false;
  int FState = 0;
  vostra::TDateTime FDate;
  vostra::TDateTime FCreateTime;
};

}  // namespace inquiry
