#pragma once

#include <memory>
#include <mutex>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

class TSQLiteDatabase;

// A connection that several threads share comes with the lock that every
// use of it, whole transactions included, runs under.
using TDbLock = std::shared_ptr<std::recursive_mutex>;

// Hands out one open database to the stores that work on it.
class IFetchDb : public virtual vostra::IRcInterface {
 public:
  virtual TSQLiteDatabase* Db() = 0;
  // Nil when the connection is not shared between threads.
  virtual std::recursive_mutex* DbLock() = 0;
};

// Holds the database's lock, when it has one, for its lifetime; nothing for nil.
class TFetchDbLocker {
 public:
  explicit TFetchDbLocker(IFetchDb* aFetchDb) {
    if (std::recursive_mutex* lock = aFetchDb ? aFetchDb->DbLock() : nullptr)
      FLock = std::unique_lock(*lock);
  }

 private:
  std::unique_lock<std::recursive_mutex> FLock;
};

// Holds one open database. The connection is shared: whoever else holds it
// (an account record) keeps it open when this holder goes; FreeDb lets go of
// this holder's share, which closes the connection when it was the last.
// The lock, when given, is the sharer's (TRcAccountForSqlite::FetchDb).
class TRcSimpleFetchDb : public vostra::TRcObject, public virtual IFetchDb {
 public:
  explicit TRcSimpleFetchDb(std::shared_ptr<TSQLiteDatabase> aDb, TDbLock aLock = nullptr)
      : FDb(std::move(aDb)), FLock(std::move(aLock)) {}

  static vostra::Ref<TRcSimpleFetchDb> Create(std::shared_ptr<TSQLiteDatabase> aDb,
                                              TDbLock aLock = nullptr) {
    return vostra::MakeRef<TRcSimpleFetchDb>(std::move(aDb), std::move(aLock));
  }
  static TRcSimpleFetchDb* CreateAndAutoRelease(std::shared_ptr<TSQLiteDatabase> aDb,
                                                TDbLock aLock = nullptr) {
    return TRcObject::CreateAndAutoRelease<TRcSimpleFetchDb>(std::move(aDb), std::move(aLock));
  }

  TSQLiteDatabase* Db() override { return FDb.get(); }
  std::recursive_mutex* DbLock() override { return FLock.get(); }
  const std::shared_ptr<TSQLiteDatabase>& SharedDb() const { return FDb; }
  void SetDb(std::shared_ptr<TSQLiteDatabase> aDb) { FDb = std::move(aDb); }
  void FreeDb() { FDb.reset(); }

 protected:
  ~TRcSimpleFetchDb() override = default;

 private:
  std::shared_ptr<TSQLiteDatabase> FDb;
  TDbLock FLock;
};

}  // namespace inquiry
