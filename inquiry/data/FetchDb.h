#pragma once

#include <memory>

#include "framework/core/Ref.h"
#include "framework/rc/RcObject.h"

namespace inquiry {

class TSQLiteDatabase;

// Hands out one open database to the stores that work on it.
class IFetchDb : public virtual vostra::IRcInterface {
 public:
  virtual TSQLiteDatabase* Db() = 0;
};

// Holds one open database. The connection is shared: whoever else holds it
// (an account record) keeps it open when this holder goes; FreeDb lets go of
// this holder's share, which closes the connection when it was the last.
class TRcSimpleFetchDb : public vostra::TRcObject, public virtual IFetchDb {
 public:
  explicit TRcSimpleFetchDb(std::shared_ptr<TSQLiteDatabase> aDb) : FDb(std::move(aDb)) {}

  static vostra::Ref<TRcSimpleFetchDb> Create(std::shared_ptr<TSQLiteDatabase> aDb) {
    return vostra::MakeRef<TRcSimpleFetchDb>(std::move(aDb));
  }
  static TRcSimpleFetchDb* CreateAndAutoRelease(std::shared_ptr<TSQLiteDatabase> aDb) {
    return TRcObject::CreateAndAutoRelease<TRcSimpleFetchDb>(std::move(aDb));
  }

  TSQLiteDatabase* Db() override { return FDb.get(); }
  const std::shared_ptr<TSQLiteDatabase>& SharedDb() const { return FDb; }
  void SetDb(std::shared_ptr<TSQLiteDatabase> aDb) { FDb = std::move(aDb); }
  void FreeDb() { FDb.reset(); }

 protected:
  ~TRcSimpleFetchDb() override = default;

 private:
  std::shared_ptr<TSQLiteDatabase> FDb;
};

}  // namespace inquiry
