#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

#include "framework/core/Ref.h"
#include "inquiry/account/AccountForSqlite.h"
#include "inquiry/data/SQLiteDatabase.h"

namespace inquiry {

class TRcResPath;

// The Account.db of a path's account, held under the account's lock for as
// long as the scope lives. The main thread and the mail thread share one
// connection per account, so a store operation runs inside one scope from
// its first statement to its commit; a transaction of one thread can then
// never take in, or be ended by, statements of the other.
class TAccountDbScope {
 public:
  // The account of the path's first id. A path without an account id and a
  // missing account manager raise.
  explicit TAccountDbScope(const TRcResPath* aResPath);
  ~TAccountDbScope();
  TAccountDbScope(const TAccountDbScope&) = delete;
  TAccountDbScope& operator=(const TAccountDbScope&) = delete;

  // Nil while the account has no Account.db.
  TSQLiteDatabase* Db() const { return FDb; }

  // Runs aWork inside a transaction that takes the file's write lock at
  // once (so a second connection waits at the start, never halfway); commits,
  // or rolls back and passes the exception on. Only with a database.
  template <class F>
  decltype(auto) InTransaction(F&& aWork) {
    Begin();
    try {
      if constexpr (std::is_void_v<decltype(aWork(*FDb))>) {
        std::forward<F>(aWork)(*FDb);
        FDb->Commit();
      } else {
        auto result = std::forward<F>(aWork)(*FDb);
        FDb->Commit();
        return result;
      }
    } catch (...) {
      FDb->RollbackQuietly();
      throw;
    }
  }

 private:
  void Begin();

  vostra::Ref<TRcAccountForSqlite> FAccount;
  std::unique_lock<std::recursive_mutex> FLock;
  TSQLiteDatabase* FDb = nullptr;
};

}  // namespace inquiry
