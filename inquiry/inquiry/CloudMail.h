#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Ref.h"
#include "framework/core/Types.h"
#include "framework/rc/RcObject.h"
#include "inquiry/inquiry/RecordColumns.h"
#include "inquiry/res/ResId.h"

namespace inquiry {

class TSqliteDbCloudMail;

// Where a cloud mail stands between the client and the translation service.
// Stored as its ordinal; a number outside the list stays as it is.
enum TCloudMailSendReceiveState : int {
  cmsrsReceiveFromQuellin = 0,
  // Waiting in the sending folder.
  cmsrsSendToQuellin = 1,
  cmsrsSendOk = 2,
  cmsrsSendError = 3,
  cmsrsSendCancel = 4,
  cmsrsReceiveOk = 5,
  cmsrsReceiveError = 6,
  cmsrsReceiveCancel = 7,
};

// One mail exchanged through the mail and translation service: a row of
// CloudMail. Records come only from a result row or from the store's
// CreateEmptyCloudMail; no other code can make one. A record holds no
// connection and is used by one thread at a time.
class TRcCloudMail : public vostra::TRcObject {
 protected:
  struct TKey {
    explicit TKey() = default;
  };

 public:
  TRcCloudMail(TKey, vostra::Ref<TRcResId> aResId);

  // The columns of a CloudMail row, read in table order: RelatedId only when
  // not NULL, booleans as integers other than 0, dates as day counts (one no
  // calendar has reads as the zero date).
  static vostra::Ref<TRcCloudMail> CreateFromRow(const TSQLiteUniTable& aRow);
  static TRcCloudMail* CreateFromRowAndAutoRelease(const TSQLiteUniTable& aRow);

  // An rtCloudMail id: a new GUID's 32 hexadecimal digits for records made here.
  TRcResId* ResId() const { return FResId.get(); }
  void SetResId(TRcResId* aValue) { FResId = vostra::Ref<TRcResId>(aValue); }
  // A related mail, or nil (stored as NULL). Column RelatedId.
  TRcResId* RelatedResid() const { return FRelatedResid.get(); }
  void SetRelatedResid(TRcResId* aValue) { FRelatedResid = vostra::Ref<TRcResId>(aValue); }
  const std::string& AccountId() const { return FAccountId; }
  void SetAccountId(std::string aValue) { FAccountId = std::move(aValue); }
  // The other party's bare address: the first of To for sent mails, of From
  // for received ones.
  const std::string& ContactEmail() const { return FContactEmail; }
  void SetContactEmail(std::string aValue) { FContactEmail = std::move(aValue); }
  // 1 written here, 2 received. Column Type.
  int MailType() const { return FMailType; }
  void SetMailType(int aValue) { FMailType = aValue; }
  const std::string& PlatformId() const { return FPlatformId; }
  void SetPlatformId(std::string aValue) { FPlatformId = std::move(aValue); }
  const std::string& MailHeadMd5() const { return FMailHeadMd5; }
  void SetMailHeadMd5(std::string aValue) { FMailHeadMd5 = std::move(aValue); }
  const std::string& Uid() const { return FUid; }
  void SetUid(std::string aValue) { FUid = std::move(aValue); }
  int SourceLanguage() const { return FSourceLanguage; }
  void SetSourceLanguage(int aValue) { FSourceLanguage = aValue; }
  int TargetLanguage() const { return FTargetLanguage; }
  void SetTargetLanguage(int aValue) { FTargetLanguage = aValue; }
  const std::string& MessageId() const { return FMessageId; }
  void SetMessageId(std::string aValue) { FMessageId = std::move(aValue); }
  // The sender list as text.
  const std::string& From() const { return FFrom; }
  void SetFrom(std::string aValue) { FFrom = std::move(aValue); }
  // The recipient list as text. Column To.
  const std::string& Tto() const { return FTto; }
  void SetTto(std::string aValue) { FTto = std::move(aValue); }
  const std::string& Subject() const { return FSubject; }
  void SetSubject(std::string aValue) { FSubject = std::move(aValue); }
  const std::string& TarSubject() const { return FTarSubject; }
  void SetTarSubject(std::string aValue) { FTarSubject = std::move(aValue); }
  bool HasAttachmentFlag() const { return FHasAttachmentFlag; }
  void SetHasAttachmentFlag(bool aValue) { FHasAttachmentFlag = aValue; }
  // Bytes.
  std::int64_t Size() const { return FSize; }
  void SetSize(std::int64_t aValue) { FSize = aValue; }
  // The translation service's id of the mail.
  const std::string& QuellinUid() const { return FQuellinUid; }
  void SetQuellinUid(std::string aValue) { FQuellinUid = std::move(aValue); }
  const std::string& MailSummary() const { return FMailSummary; }
  void SetMailSummary(std::string aValue) { FMailSummary = std::move(aValue); }
  const std::string& TarMailSummary() const { return FTarMailSummary; }
  void SetTarMailSummary(std::string aValue) { FTarMailSummary = std::move(aValue); }
  const std::string& SrcEMLUrl() const { return FSrcEMLUrl; }
  void SetSrcEMLUrl(std::string aValue) { FSrcEMLUrl = std::move(aValue); }
  const std::string& TarEMLUrl() const { return FTarEMLUrl; }
  void SetTarEMLUrl(std::string aValue) { FTarEMLUrl = std::move(aValue); }
  bool SeenFlag() const { return FSeenFlag; }
  void SetSeenFlag(bool aValue) { FSeenFlag = aValue; }
  // Deleted, but the row stays.
  bool DeleteFlag() const { return FDeleteFlag; }
  void SetDeleteFlag(bool aValue) { FDeleteFlag = aValue; }
  TCloudMailSendReceiveState SendReciveState() const {
    return static_cast<TCloudMailSendReceiveState>(FSendReciveState);
  }
  void SetSendReciveState(TCloudMailSendReceiveState aValue) { FSendReciveState = aValue; }
  const vostra::TDateTime& Date() const { return FDate; }
  void SetDate(vostra::TDateTime aValue) { FDate = aValue; }
  const vostra::TDateTime& CreateTime() const { return FCreateTime; }
  void SetCreateTime(vostra::TDateTime aValue) { FCreateTime = aValue; }

  // The subject, else "<id: ...>" with the id's text.
  std::string ToString() const override;

 protected:
  ~TRcCloudMail() override = default;

 private:
  friend class TSqliteDbCloudMail;
  static constexpr int kColumnCount = 27;
  // CloudMail's columns in the table's order.
  static const internal::TRecordColumns<TRcCloudMail, kColumnCount>& Columns();

  vostra::Ref<TRcResId> FResId;
  vostra::Ref<TRcResId> FRelatedResid;
  std::string FAccountId;
  std::string FContactEmail;
  int FMailType = 0;
  std::string FPlatformId;
  std::string FMailHeadMd5;
  std::string FUid;
  int FSourceLanguage = 0;
  int FTargetLanguage = 0;
  std::string FMessageId;
  std::string FFrom;
  std::string FTto;
  std::string FSubject;
  std::string FTarSubject;
  bool FHasAttachmentFlag = false;
  std::int64_t FSize = 0;
  std::string FQuellinUid;
  std::string FMailSummary;
  std::string FTarMailSummary;
  std::string FSrcEMLUrl;
  std::string FTarEMLUrl;
  bool FSeenFlag = false;
  bool FDeleteFlag = false;
  int FSendReciveState = cmsrsReceiveFromQuellin;
  vostra::TDateTime FDate;
  vostra::TDateTime FCreateTime;
};

}  // namespace inquiry
