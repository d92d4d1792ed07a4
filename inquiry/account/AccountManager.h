#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "framework/rc/RcObjectHashMap.h"
#include "inquiry/account/AccountForSqlite.h"
#include "inquiry/data/FetchDb.h"
#include "inquiry/observer/AccountObserver.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/singleton/Singleton.h"

namespace inquiry {

// The mail accounts: the directory Accounts/Accounts.db, the records loaded
// so far and the observers of changes. Used by the main thread and the mail
// thread: the cache is touched only under the manager's lock, and a record
// is retained under that lock before it is handed out, so a job keeps its
// account alive even when another thread deletes it from the cache.
// Observers are called on the thread that saves or deletes.
class TAccountManager : public TSingleton {
  INQUIRY_SINGLETON(TAccountManager, AccountManager)

 public:
  static constexpr int kCacheCapacity = 16;
  static constexpr int kDataVersion = 1;

  TAccountManager();
  ~TAccountManager() override;

  // The cached record of that id; else one is loaded (or made with the
  // defaults and no database when none is stored) and cached.
  vostra::Ref<TRcAccount> GetAccount(TRcResId* aResId);
  // Nil unless the path's first id names an account.
  vostra::Ref<TRcAccount> GetAccount(const TRcResPath* aResPath);
  // [CloudAccount:aId].
  vostra::Ref<TRcResPath> GetAccountResPath(const std::string& aId) const;
  // The directory lists the path's account and it is not marked deleted.
  bool AccountExistsByResPath(const TRcResPath* aResPath) const;
  // Over the listed accounts, the first whose Email equals aEmail exactly.
  bool AccountExistsByEmail(const std::string& aEmail);
  vostra::Ref<TRcResId> GetResPathForEmail(const std::string& aEmail);
  // The ids of the listed accounts, in their order.
  vostra::Ref<vostra::TRcList<TRcResId>> GetAccounts() const;
  // A new record, neither cached nor saved; without an id a fresh one.
  vostra::Ref<TRcAccount> CreateNewAccount(const std::string& aId);
  vostra::Ref<TRcAccount> CreateNewAccount();
  // Creates the account's database when it has none, writes its settings,
  // lists it in the directory and tells the observers (OnChanged when it
  // was newly listed, else OnContentChanged). The saved record becomes the
  // cached one of its id.
  void SaveAccount(TRcAccount* aAccount);
  // Drops the record from the cache; a listed account is marked deleted, a
  // marked one removed (then its folder goes when it is empty).
  void DeleteAccount(TRcResId* aResId);

  // Signatures of the account of the path's first id (raising
  // kTextAccountPathFirstIdNil or kTextAccountPathFirstIdNotAccount when the
  // path names none, kTextAccountDbNotOpen while the account is not saved).
  // A new signature with a fresh id and no file name, not stored.
  vostra::Ref<TRcAccountSign> CreateAccountSign();
  vostra::Ref<TRcAccountSign> GetAccountSign(const TRcResPath* aResPath);
  vostra::Ref<vostra::TRcList<TRcResId>> GetAccountSignIds(const TRcResPath* aResPath);
  void SaveAccountSign(const TRcResPath* aResPath, TRcAccountSign* aAccountSign);
  void DeleteAccountSign(const TRcResPath* aResPath);
  // The folder of the signatures of the account aResId.
  static std::filesystem::path SignPathByResId(const TRcResId* aResId);

  // The picture file of a face name; "" for none, the custom face, or a
  // name that could reach outside the picture folder.
  std::string FetchAccountFaceFullFileName(const std::string& aFaceName) const;

  void RegisterObserver(const vostra::Ref<IAccountObserver>& aObserver);
  void UnregisterObserver(const vostra::Ref<IAccountObserver>& aObserver);

  // The one-time upgrade after login: InitForDataUpdate holds Accounts.db
  // open (made when missing); DataUpdate hands it to aProc;
  // UnInitForDataUpdate closes it.
  void InitForDataUpdate();
  int DataVersion() const { return kDataVersion; }
  // The held database's user version.
  int RealDataVersion();
  void DataUpdate(const std::function<void(IFetchDb*)>& aProc);
  void UnInitForDataUpdate();

  // Accounts/ below the mail data folder.
  static std::filesystem::path AccountsFolder();

 private:
  // The stored record of the path's account, for its signatures.
  vostra::Ref<TRcAccountForSqlite> SignAccount(const TRcResPath* aResPath);
  void Notify(const std::function<void(IAccountObserver&)>& aProc);

  mutable std::mutex FLock;
  vostra::Ref<vostra::TRcObjectHashMap> FCache;
  vostra::Ref<TAccountObservable> FObservable;
  vostra::Ref<TRcSimpleFetchDb> FFetchDb;
};

INQUIRY_SINGLETON_FUNCTION(TAccountManager, AccountManager)

}  // namespace inquiry
