#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "framework/rc/RcObject.h"
#include "inquiry/inquiry/Inquiry.h"
#include "inquiry/inquiry/InquiryObservable.h"
#include "inquiry/inquiry/MailContact.h"
#include "inquiry/res/ResId.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/singleton/Singleton.h"

namespace inquiry {

class TRcMailComplex;

// How many buyers of one platform have unread inquiries.
class TRcPlatformInquiry : public vostra::TRcObject {
 public:
  TRcPlatformInquiry(std::string aPlatformId, int aInquiry)
      : FPlatformId(std::move(aPlatformId)), FInquiry(aInquiry) {}

  static vostra::Ref<TRcPlatformInquiry> Create(std::string aPlatformId, int aInquiry) {
    return vostra::MakeRef<TRcPlatformInquiry>(std::move(aPlatformId), aInquiry);
  }

  // The platform type text.
  const std::string& PlatformId() const { return FPlatformId; }
  void SetPlatformId(std::string aValue) { FPlatformId = std::move(aValue); }
  // Buyers with unread inquiries.
  int Inquiry() const { return FInquiry; }
  void SetInquiry(int aValue) { FInquiry = aValue; }

 protected:
  ~TRcPlatformInquiry() override = default;

 private:
  std::string FPlatformId;
  int FInquiry;
};

using TRcPlatformInquiryList = vostra::TRcList<TRcPlatformInquiry>;

// The one place through which screens and jobs read and change inquiries:
// records in CloudInquiry, their mails in the mail-part store, the inquiry
// tab's lists and counts, read flags, and the observers told of each change.
// It keeps no inquiry in memory; every call reads or writes the account's
// database under the account's lock.
//
// Observers are called on the thread that changed the data, never while the
// account's lock is held or a transaction is open, so they see only what was
// committed and may read the database themselves.
//
// While built it counts new inquiry buyers for the business layer's store
// figures (biz::NewInquiryBuyersHook).
class TInquiryManager : public TSingleton {
  INQUIRY_SINGLETON(TInquiryManager, InquiryManager)

 public:
  enum TGetInquirysOpertionSortMode {
    giosmDefault = 0,
    giosmTitle = 1,
    giosmReadedFlag = 2,
    giosmNoReadedFlag = 3,
  };

  // A filter of the inquiry lists. The lists keep their own order: no caller
  // asks for another sort mode.
  class TGetInquirysOpertion : public vostra::TRcObject {
   public:
    TGetInquirysOpertion() = default;
    static vostra::Ref<TGetInquirysOpertion> Create() {
      return vostra::MakeRef<TGetInquirysOpertion>();
    }
    static TGetInquirysOpertion* CreateAndAutoRelease() {
      return TRcObject::CreateAndAutoRelease<TGetInquirysOpertion>();
    }

    const std::string& TitleContainText() const { return FTitleContainText; }
    void SetTitleContainText(std::string aValue) { FTitleContainText = std::move(aValue); }
    const std::string& ContentContainText() const { return FContentContainText; }
    void SetContentContainText(std::string aValue) { FContentContainText = std::move(aValue); }
    TGetInquirysOpertionSortMode SortMode() const { return FSortMode; }
    void SetSortMode(TGetInquirysOpertionSortMode aValue) { FSortMode = aValue; }

    // True for a nil operation or two empty filters; else whether aText
    // holds a non-empty filter text, without regard to ASCII case.
    static bool CheckFilter(const TGetInquirysOpertion* aOpertion, std::string_view aText);

   protected:
    ~TGetInquirysOpertion() override = default;

   private:
    std::string FTitleContainText;
    std::string FContentContainText;
    TGetInquirysOpertionSortMode FSortMode = giosmDefault;
  };

  // Installs biz::NewInquiryBuyersHook.
  TInquiryManager();
  // Clears the hook.
  ~TInquiryManager() override;

  // ---- Records ----

  // A new record (a fresh id, dated now) that is not saved yet.
  static vostra::Ref<TRcInquiry> CreateInquiry();
  // The inquiry of the path's last id, or of aInquiryId; nil when absent.
  vostra::Ref<TRcInquiry> GetInquiry(const TRcResPath* aRespath);
  vostra::Ref<TRcInquiry> GetInquiry(const TRcResPath* aRespath, const std::string& aInquiryId);
  bool InquiryExists(const TRcResPath* aRespath, const std::string& aInquiryId);
  bool CloudMessageIdExists(const TRcResPath* aRespath, const std::string& aId);
  // The inquiry with that desktop-server id; nil when none.
  vostra::Ref<TRcInquiry> GetInquiryByCloudMessageid(const TRcResPath* aResPath,
                                                     const std::string& aMessageid);
  // Saves the record. The result is the inquiry's path: aRespath plus the
  // id for an account path, else aRespath. A record that existed is told as
  // OnContentChanged(result), a new one as OnChanged(aRespath). A nil record raises.
  vostra::Ref<TRcResPath> SaveInquiry(TRcResPath* aRespath, TRcInquiry* aInquiry);
  // The State of the inquiry of the path's last id; told as OnContentChanged.
  bool SaveSendReceiveState(TRcResPath* aInquiryResPath, int aState);

  // ---- Mail parts (Accounts/<account>/Mails/) ----

  // The stored mail of the inquiry of the path's last id; nil when none.
  vostra::Ref<TRcMailComplex> LoadMailComplex(const TRcResPath* aInquiryResPath);
  // Whether the inquiry's mail is stored, without reading it.
  bool HasMailComplex(const TRcResPath* aInquiryResPath);
  // Stores the mail under the inquiry's id; a nil mail raises.
  void SaveMailComplex(const TRcResPath* aInquiryResPath, TRcMailComplex* aInquiryComplex);
  // Sweeps the account's superseded parts.
  void DeleteMailComplex(const TRcResPath* aInquiryResPath);
  // Title, date and buyer of the record from the mail's header: the buyer
  // is the only recipient of a reply (MessageType 1; empty unless exactly
  // one), the sender of a received mail (MessageType 2), else empty.
  static void UpdateMailByMailComplex(TRcInquiry* aInquiry, TRcMailComplex* aInquiryComplex);

  // ---- Deleting ----

  // Marks the inquiry of the path's last id deleted and tells OnChanged of
  // the path's parent. No such row raises language text 6195, another
  // failure "删除询盘不成功".
  void DeleteInquiry(TRcResPath* aRespath);
  // Marks deleted, in one transaction, every inquiry of the platform (the
  // path's second id) whose buyer is aBuyer (without regard to ASCII case;
  // "" takes every buyer), then tells OnChanged of the path's parent.
  void DeleteInquiry(TRcResPath* aRespath, const std::string& aBuyer);
  // Removes every inquiry row of the account; false without a database.
  bool TruncateInquirys(const TRcResPath* aRespath);

  // ---- Lists and counts: nil, empty, 0 or false without a database ----

  vostra::Ref<vostra::TRcList<TRcResId>> GetPlatformIds(const TRcResPath* aRespath);
  // One rtBuyer id per buyer of the platform (the path's last id), buyers
  // compared without regard to case, named by the buyer's newest inquiry.
  vostra::Ref<vostra::TRcList<TRcResId>> GetInquiryBuyerIds(
      const TRcResPath* aRespath, const TGetInquirysOpertion* aOpertion = nullptr);
  // The undeleted inquiries of one buyer on the platform of the path's
  // second id, oldest first; "" takes every buyer.
  vostra::Ref<vostra::TRcList<TRcResId>> GetInquiryIds(
      const TRcResPath* aRespath, const std::string& aBuyer,
      const TGetInquirysOpertion* aOpertion = nullptr);
  // The path's parent plus the rtBuyer id of the newest undeleted inquiry of
  // the buyer of the inquiry that the last id names; nil when none.
  vostra::Ref<TRcResPath> GetNewMaxInquiryBuyerResPath(const TRcResPath* aRespath);
  // Unread undeleted inquiries of the buyer of the inquiry named by the
  // path's third id, on the platform.
  int GetBuyerNewInquirys(const TRcResPath* aRespath);
  // An unread undeleted inquiry of the buyer ("": of any buyer) is on the platform.
  bool HasNoSeenInquiry(const TRcResPath* aRespath, const std::string& aBuyer);
  // Distinct buyers (compared exactly; NULL is one) of unread undeleted
  // inquiries on the platform of the path's second id; an empty platform
  // id counts the rows whose PlatformType is empty.
  int GetNewInquiryBuyers(const TRcResPath* aRespath);
  // Per platform type, the buyers (without regard to case) with unread
  // undeleted inquiries, ordered by platform type without regard to case.
  vostra::Ref<TRcPlatformInquiryList> GetPlatformNewInquiryBuyers(const TRcResPath* aRespath);
  // Every buyer text, newest first, read as an address list and appended.
  void GetMailContactList(const TRcResPath* aRespath, TRcMailContactList* aInquiryContactList);

  // ---- Read flags: a failure is logged and rolled back, never raised ----

  // Sets the flag of the inquiry of the path's last id. When it changed:
  // after the commit, the inquiry leaves the list of new unread ones,
  // observers get OnReadedFlagChanged(path) and the desktop server is told
  // on the server driver's reporter thread.
  void SaveInquiryReadedFlag(TRcResPath* aInquiryResPath, bool aReadedFlag);
  // Sets the flag of every inquiry of that buyer (as DeleteInquiry does) on
  // the platform, then tells OnReadedFlagChanged(aRespath). The desktop
  // server is not told.
  void SaveInquiryReadedFlag(TRcResPath* aRespath, const std::string& aBuyer, bool aReadedFlag);
  // Takes the path out of the list of new unread received inquiries;
  // observers hear of it only when the list changed.
  void RemoveNotReadedFlagNewInquiry(const TRcResPath* aInquiryResPath);

  // ---- Observers ----

  // Nil raises "观察者无效", a second registration "观察者已经注册",
  // removing one that is not there "观察者没有注册".
  void RegisterObserver(const vostra::Ref<IInquiryObserver>& aObserver);
  void UnregisterObserver(const vostra::Ref<IInquiryObserver>& aObserver);
  // Holds events back until the outermost EndUpdate (TRcBatchedObservable).
  void BeginUpdate();
  void EndUpdate();
  // Runs aProc between BeginUpdate and EndUpdate; the events held back go
  // out also when aProc raises, which passes on.
  void InUpdate(const std::function<void()>& aProc);

  TRcInquiryObservable* Observable() const { return FObservable.get(); }
  // Empty filters, default order.
  TGetInquirysOpertion* DefaultOpertion() const { return FDefaultOpertion.get(); }

 private:
  vostra::Ref<TRcInquiryObservable> FObservable;
  vostra::Ref<TGetInquirysOpertion> FDefaultOpertion;
  std::mutex FNotReadedNewReceiveInquiryLock;
  std::vector<vostra::Ref<TRcResPath>> FNotReadedNewReceiveInquiryList;
};

INQUIRY_SINGLETON_FUNCTION(TInquiryManager, InquiryManager)

}  // namespace inquiry
