#pragma once

#include <string>
#include <string_view>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "framework/rc/RcObject.h"
#include "inquiry/inquiry/CloudMail.h"
#include "inquiry/inquiry/InquiryMailObservable.h"
#include "inquiry/inquiry/MailContact.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/singleton/Singleton.h"

namespace inquiry {

class TRcMailComplex;

// The one place through which the cloud-mail jobs and screens read and
// change cloud mails: records in CloudMail, their mails in the mail-part
// store, the lists of platforms, contacts and mails, read flags, and the
// observers told of each change. It keeps no mail in memory; every call
// reads or writes the account's database under the account's lock.
//
// Observers are called on the thread that changed the data, after the
// change is committed and never while the account's lock is held.
//
// Paths: the account path; a platform path (plus rtPlatform:<PlatformId>,
// "所有平台" for every platform); a contact path (plus rtEmailContact:<id of a
// mail of that contact>); a mail path (one of these plus rtCloudMail:<id>).
class TInquiryMailManager : public TSingleton {
  INQUIRY_SINGLETON(TInquiryMailManager, InquiryMailManager)

 public:
  enum TGetMailsOpertionSortMode : int {
    // Newest first.
    gmosmDefault = 0,
    // By subject, then newest first.
    gmosmSubject = 1,
    // Smallest first, then newest first.
    gmosmSize = 2,
    // Unread first, then newest first.
    gmosmReadedFlag = 3,
    // Read first, then newest first.
    gmosmNoReadedFlag = 4,
  };

  // A filter and order of the mail lists.
  class TGetMailsOpertion : public vostra::TRcObject {
   public:
    TGetMailsOpertion() = default;
    static vostra::Ref<TGetMailsOpertion> Create() { return vostra::MakeRef<TGetMailsOpertion>(); }
    static TGetMailsOpertion* CreateAndAutoRelease() {
      return TRcObject::CreateAndAutoRelease<TGetMailsOpertion>();
    }

    const std::string& SubjectContainText() const { return FSubjectContainText; }
    void SetSubjectContainText(std::string aValue) { FSubjectContainText = std::move(aValue); }
    const std::string& FromContainText() const { return FFromContainText; }
    void SetFromContainText(std::string aValue) { FFromContainText = std::move(aValue); }
    const std::string& ToContainText() const { return FToContainText; }
    void SetToContainText(std::string aValue) { FToContainText = std::move(aValue); }
    // Any int may be set; GetMails lists nothing for one outside the modes.
    TGetMailsOpertionSortMode SortMode() const { return FSortMode; }
    void SetSortMode(TGetMailsOpertionSortMode aValue) { FSortMode = aValue; }

    // True for a nil operation or three empty filters; else whether aSubject,
    // aFrom or aTo holds its non-empty filter text, without regard to ASCII case.
    static bool CheckFilter(const TGetMailsOpertion* aOpertion, std::string_view aSubject,
                            std::string_view aFrom, std::string_view aTo);

   protected:
    ~TGetMailsOpertion() override = default;

   private:
    std::string FSubjectContainText;
    std::string FFromContainText;
    std::string FToContainText;
    TGetMailsOpertionSortMode FSortMode = gmosmDefault;
  };

  TInquiryMailManager();
  ~TInquiryMailManager() override;

  // ---- Records ----

  // A new record (a fresh id, dated now) that is not saved yet.
  static vostra::Ref<TRcCloudMail> CreateCloudMail();
  // The mail of the path's last id, or of aId; nil when absent.
  vostra::Ref<TRcCloudMail> GetCloudMail(const TRcResPath* aRespath);
  vostra::Ref<TRcCloudMail> GetCloudMail(const TRcResPath* aRespath, const std::string& aId);
  bool MailExists(const TRcResPath* aRespath, const std::string& aId);
  bool QuellinUidExists(const TRcResPath* aRespath, const std::string& aQuellinUid);
  // The distinct PlatformId values of the account's mails.
  vostra::Ref<vostra::TRcList<TRcResId>> GetPlatformIds(const TRcResPath* aRespath);
  // aRespath plus the id of every mail written here in that state, newest first.
  vostra::Ref<vostra::TRcList<TRcResPath>> GetSendingFolderMails(
      const TRcResPath* aRespath, TCloudMailSendReceiveState aStateSet);
  // Saves the record. The result is the mail's path: aRespath plus the id
  // for an account path, else aRespath. A record that existed is told as
  // OnContentChanged(result), a new one as OnChanged(aRespath). A nil record raises.
  vostra::Ref<TRcResPath> SaveCloudMail(TRcResPath* aRespath, TRcCloudMail* aCloudMail);
  // The SendReciveState of the mail of the path's last id; told as OnContentChanged.
  bool SaveSendReceiveState(TRcResPath* aMailResPath, TCloudMailSendReceiveState aState);

  // ---- Mail parts (Accounts/<account>/Mails/) ----

  // The stored mail of the mail of the path's last id; nil when none.
  vostra::Ref<TRcMailComplex> LoadMailComplex(const TRcResPath* aMailResPath);
  // Stores the mail under the mail's id; a nil mail raises.
  void SaveMailComplex(const TRcResPath* aMailResPath, TRcMailComplex* aMailComplex);
  // Sweeps the account's superseded parts.
  void DeleteMailComplex(const TRcResPath* aMailResPath);
  // Message id, sender and recipient lists, subject, date (when the header
  // has one), attachment flag and raw size of the record from the mail; the
  // contact is the only recipient of a mail written here (MailType 1; empty
  // unless exactly one), the sender of a received one (MailType 2), else empty.
  static void UpdateMailByMailComplex(TRcCloudMail* aMail, TRcMailComplex* aMailComplex);
  // The address book over the account's mails; only for an account path.
  void GetMailContactList(const TRcResPath* aRespath, TRcMailContactList* aMailContactList);

  // ---- Deleting ----

  // Marks the mail of the path's last id deleted and tells OnChanged of the
  // path's parent. No such row raises language text 6195, another failure
  // "删除邮件不成功".
  void DeleteCloudMail(TRcResPath* aRespath);
  // Marks deleted, in one transaction, every mail of the platform (the
  // path's second id) whose contact is aEmail (without regard to ASCII case;
  // "" takes every contact), then tells OnChanged of the path's parent.
  void DeleteCloudMail(TRcResPath* aRespath, const std::string& aEmail);
  // Empties CloudMail, MailComplex and MailComplexFile in one transaction;
  // the part files stay. False without a database.
  bool TruncateMails(const TRcResPath* aRespath);

  // ---- Lists and counts: nil, 0 or false without a database ----

  // One rtEmailContact id per contact of the platform (the path's last id),
  // named by the contact's newest mail, newest contact first.
  vostra::Ref<vostra::TRcList<TRcResId>> GetInquiryContactIds(
      const TRcResPath* aRespath, const TGetMailsOpertion* aOpertion = nullptr);
  // The undeleted mails of one contact on the platform of the path's second
  // id, oldest first; "" takes every contact.
  vostra::Ref<vostra::TRcList<TRcResId>> GetInquiryIds(
      const TRcResPath* aRespath, const std::string& aEmail,
      const TGetMailsOpertion* aOpertion = nullptr);
  // Every mail of the platform of the path's second id, deleted ones
  // included, in the operation's order (the default operation's without
  // one); nil for a sort mode outside the modes.
  vostra::Ref<vostra::TRcList<TRcResId>> GetMails(const TRcResPath* aRespath,
                                                  const TGetMailsOpertion* aOpertion = nullptr);
  // Distinct contacts of unread undeleted mails on the platform.
  int GetNewMailContacts(const TRcResPath* aRespath);
  // An unread undeleted mail of the contact ("": of any) is on the platform.
  bool HasNoSeenMail(const TRcResPath* aRespath, const std::string& aEmail);

  // ---- Read flags: a failure is logged and rolled back, never raised ----

  // Sets the flag of the mail of the path's last id; nobody is told.
  void SaveMailReadedFlag(const TRcResPath* aMailResPath, bool aReadedFlag);
  // Sets the flag of every mail of that contact (as DeleteCloudMail does) on
  // the platform, then tells OnReadedFlagChanged(aRespath).
  void SaveMailReadedFlag(TRcResPath* aRespath, const std::string& aEmail, bool aReadedFlag);
  // Cloud mails keep no list of new unread ones: nothing to do.
  void RemoveNotReadedFlagNewMail(const TRcResPath* aMailResPath);

  // ---- Observers ----

  // Nil raises "观察者无效", a second registration "观察者已经注册",
  // removing one that is not there "观察者没有注册".
  void RegisterObserver(const vostra::Ref<IInquiryMailObserver>& aObserver);
  void UnregisterObserver(const vostra::Ref<IInquiryMailObserver>& aObserver);
  // Holds events back until the outermost EndUpdate (TRcBatchedObservable).
  void BeginUpdate();
  void EndUpdate();

  TRcInquiryMailObservable* Observable() const { return FObservable.get(); }
  // Empty filters, newest first.
  TGetMailsOpertion* DefaultOpertion() const { return FDefaultOpertion.get(); }

 private:
  vostra::Ref<TRcInquiryMailObservable> FObservable;
  vostra::Ref<TGetMailsOpertion> FDefaultOpertion;
};

INQUIRY_SINGLETON_FUNCTION(TInquiryMailManager, InquiryMailManager)

}  // namespace inquiry
