#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/data/FetchDb.h"
#include "inquiry/inquiry/CloudMail.h"
#include "inquiry/inquiry/MailContact.h"
#include "inquiry/mime/MyIdMessage.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

namespace internal {
class TRecordTable;
}

// The cloud mails of an account: CloudMail in its Account.db. Every
// operation takes a path whose first id is the account and runs under that
// account's lock; while the account has no Account.db it gives nil, false or
// an empty text and changes nothing. Rows are never removed here, only
// marked deleted. SQLite's exceptions pass on; a write that fails is rolled
// back first.
class TSqliteDbCloudMail {
 public:
  TSqliteDbCloudMail() = delete;

  // A new record: a fresh 32-digit id, Date and CreateTime now, the rest
  // empty or 0.
  static vostra::Ref<TRcCloudMail> CreateEmptyCloudMail();

  // The record of that id, deleted or not; nil when there is none.
  static vostra::Ref<TRcCloudMail> Load(const TRcResPath* aResPath, const std::string& aId);
  // Writes the whole record in one transaction; whether its row existed
  // before. A nil record raises.
  static bool Save(const TRcResPath* aResPath, const TRcCloudMail* aCloudMail);
  // Marks the row of that id deleted: 0; 1 when there is no such row.
  static int Delete(const TRcResPath* aResPath, const std::string& aId);
  // A row of that id exists, deleted or not.
  static bool MailExists(const TRcResPath* aResPath, const std::string& aId);
  // A row with that translation-service id exists.
  static bool QuellinUidExists(const TRcResPath* aResPath, const std::string& aQuellinUid);
  // The ids of every row, deleted ones included. aId selects nothing.
  static vostra::Ref<vostra::TRcList<TRcResId>> GetIds(const TRcResPath* aResPath,
                                                       const std::string& aId = {});
  // The distinct PlatformId values as rtPlatform ids.
  static vostra::Ref<vostra::TRcList<TRcResId>> GetPlatformIds(const TRcResPath* aResPath);
  // aResPath plus the id of every mail written here (Type 1) in aStateSet,
  // newest first.
  static vostra::Ref<vostra::TRcList<TRcResPath>> GetSendingFolderMails(
      const TRcResPath* aResPath, TCloudMailSendReceiveState aStateSet);
  // The undeleted mails of one contact on the platform of the path's second
  // id ("所有平台": every platform), oldest first. The contact is compared
  // whole, without regard to ASCII case; an empty aEmail takes every
  // contact. With ASearch a mail counts when its Subject, From or To holds it.
  static vostra::Ref<vostra::TRcList<TRcResId>> GetInquiryIdlist(const TRcResPath* aResPath,
                                                                 const std::string& aEmail,
                                                                 const std::string& ASearch);
  // The same list where a row counts when aKeep holds for one of those three
  // texts, given its 0-based place among Subject, From and To (the
  // inquiry-mail manager's filters).
  static vostra::Ref<vostra::TRcList<TRcResId>> GetInquiryIdlist(
      const TRcResPath* aResPath, const std::string& aEmail,
      const std::function<bool(std::size_t aColumn, std::string_view aText)>& aKeep);
  // The SendReciveState of the mail of the path's last id, in one transaction.
  static bool SaveSendReceiveState(const TRcResPath* aResPath, TCloudMailSendReceiveState AState);
  // ASearch is empty or one of the three texts holds it without regard to
  // ASCII case.
  static bool CheckFilter(std::string_view ASearch, std::string_view aSubject,
                          std::string_view aFrom, std::string_view aTo);

  // The address book over every mail of aFetchDb's database, newest first:
  // for each mail the entries of From, then those of To. Nothing without a
  // database or a list. Runs under the holder's lock when it has one.
  static void GetMailContactList(IFetchDb* aFetchDb, TRcMailContactList* aMailContactList);
  // Appends a contact (display name, bare address) for every entry that has
  // a name or an address.
  static void AppendMailListToContactList(const TMailAddressList& aMailList,
                                          TRcMailContactList* aMailContactList);

 private:
  static const internal::TRecordTable& Table();
};

}  // namespace inquiry
