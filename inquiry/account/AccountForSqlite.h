#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/Ref.h"
#include "inquiry/account/Account.h"
#include "inquiry/data/FetchDb.h"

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

  // Accounts/<folder of the id>/ below the mail data folder, and its Account.db.
  static std::filesystem::path PathByResId(const TRcResId* aResId);
  static std::filesystem::path DbFileNameByResId(const TRcResId* aResId);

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
