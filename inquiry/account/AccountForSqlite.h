#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/Ref.h"
#include "framework/rc/RcList.h"
#include "inquiry/account/Account.h"
#include "inquiry/account/AccountSign.h"
#include "inquiry/data/FetchDb.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

class TSQLiteDatabase;

// A mail account kept in Accounts/<id>/Account.db: its settings are the
// rows of Info. The record owns its one connection to that file and the
// lock under which every use of it runs: the main thread and the mail
// thread share the record, so a transaction of one must never enclose
// statements of the other. Whoever uses GetDb holds a TAccountDbLocker for
// as long as the whole use lasts, transaction included.
class TRcAccountForSqlite : public TRcAccount {
 protected:
  // Only Create can make one, after the id is checked.
  struct TKey {
    explicit TKey() = default;
  };

 public:
  TRcAccountForSqlite(TKey, vostra::Ref<TRcResId> aResId);

  // An empty id raises kTextAccountIdEmpty. When Account.db of that id
  // exists it is opened and read; otherwise the account has the defaults
  // and no database.
  static vostra::Ref<TRcAccountForSqlite> Create(const std::string& aId);
  static TRcAccountForSqlite* CreateAndAutoRelease(const std::string& aId);

  // Opens the existing Account.db (ensuring its Sign table); nothing when
  // the file is absent. kTextAccountDbAlreadyOpen when open.
  void OpenDb();
  // Makes the account's folder and a new Account.db with every table, and
  // keeps it open. kTextAccountDbAlreadyOpen when open.
  void CreateDb();
  // kTextAccountDbNotOpen when not open.
  void CloseDb();
  // The defaults, then every Info row. kTextAccountDbNotOpen when not open.
  void LoadFromDb();
  // Every setting as an Info row, in one transaction; the passwords
  // protected for this account and field. kTextAccountDbNotOpen when not open.
  void SaveToDb();

  // The open database; nil until opened or created. Use it only under the lock.
  TSQLiteDatabase* GetDb() const;
  bool HasDb() const { return GetDb() != nullptr; }
  // The connection itself, for a holder that shares it (the upgrade).
  std::shared_ptr<TSQLiteDatabase> SharedDb() const;
  // The lock of the connection; re-entrant, so a store may call another
  // store while it holds it.
  std::recursive_mutex& Lock() const { return *FDbLock; }
  // The connection and its lock for the stores, which take the lock around
  // each operation; the holder has no database while the account has none.
  vostra::Ref<TRcSimpleFetchDb> FetchDb() const;

  // Signatures. Each raises kTextAccountDbNotOpen without an open database.
  // Ensures the Sign table of aDb (the account's own when nil).
  void InitSignDb(TSQLiteDatabase* aDb = nullptr);
  // The ids of every stored signature, as rtSigin ids.
  vostra::Ref<vostra::TRcList<TRcResId>> GetSignIds(const TRcResPath* aResPath);
  // The signature named by the path's last id, with its file name; nil
  // when the last id is no signature or none of that id is stored.
  vostra::Ref<TRcAccountSign> GetAccountSign(const TRcResPath* aResPath);
  // Stores the signature's row, makes its folder and gives it its file name.
  void SaveAccountSignToDb(TRcAccountSign* aAccountSign);
  // Removes the row of the path's last id, its AccountSign.eml and its
  // folder when that is then empty.
  void DeleteAccountSign(const TRcResPath* aResPath);

  // Accounts/<folder of the id>/ below the mail data folder, and its Account.db.
  static std::filesystem::path PathByResId(const TRcResId* aResId);
  static std::filesystem::path DbFileNameByResId(const TRcResId* aResId);
  // The folder of an account's signatures, Sign/ in its folder.
  static std::filesystem::path SignPathByResId(const TRcResId* aResId);
  // The folder of one signature (named through AccountFolderName) and its file.
  static std::filesystem::path SignFolder(const TRcResId* aResId, const TRcResId* aSignId);
  static std::filesystem::path SignFileName(const TRcResId* aResId, const TRcResId* aSignId);

 protected:
  ~TRcAccountForSqlite() override;

 private:
  void RequireDb() const;

  // Shared with the holders FetchDb hands out, which may outlive the record.
  const TDbLock FDbLock = std::make_shared<std::recursive_mutex>();
  std::shared_ptr<TSQLiteDatabase> FDb;
};

// Holds an account's database lock for its lifetime.
class TAccountDbLocker {
 public:
  explicit TAccountDbLocker(const TRcAccountForSqlite& aAccount) : FLock(aAccount.Lock()) {}

 private:
  std::lock_guard<std::recursive_mutex> FLock;
};

}  // namespace inquiry
