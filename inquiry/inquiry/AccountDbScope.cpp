/*
 * Finds a path's account, locks it and then takes its database, so that the work that follows has
 * the shared connection to itself.
 */
#include "inquiry/inquiry/AccountDbScope.h"

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

TAccountDbScope::TAccountDbScope(const TRcResPath* aResPath) {
  CheckAccountPrefixedPath(aResPath);
  vostra::Ref<TRcAccount> account =
      BuiltSingleton(AccountManager(), kTextAccountManagerNotBuilt).GetAccount(aResPath);
  // A nil account or one of another kind gives nil here; the scope then holds no lock and Db()
  // stays nil.
  FAccount = vostra::Ref<TRcAccountForSqlite>(dynamic_cast<TRcAccountForSqlite*>(account.get()));
  if (!FAccount) return;
  // The lock comes before GetDb, so the pointer is fetched and used under it. FLock is declared
  // after FAccount and so is released before the account reference is dropped.
  FLock = std::unique_lock(FAccount->Lock());
  FDb = FAccount->GetDb();
}

TAccountDbScope::~TAccountDbScope() = default;

void TAccountDbScope::Begin() {
  if (FDb == nullptr) throw vostra::Exception(kTextAccountDbNotOpen);
  FDb->ExecSQL("begin immediate transaction");
}

}  // namespace inquiry
