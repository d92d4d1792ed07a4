#pragma once

#include "biz/account/Account.h"
#include "biz/inner/InnerOpertion.h"
#include "framework/error/Error.h"
#include "framework/typ/ResId.h"
#include "framework/typ/ResPath.h"

namespace biz::account::inner {

class TDatabaseOpertion;

class IDatabaseOpertion : public virtual IInnerOpertion {
 public:
  virtual TDatabaseOpertion* ODatabaseOpertion() = 0;
};

// The login accounts in the Account table of AppData.db3, each access under
// the worker's lock. The login token is kept protected (TSecretBox, bound
// to the row's id): callers only ever see the clear token.
class TDatabaseOpertion : public TInnerOpertion, public virtual IDatabaseOpertion {
 public:
  TDatabaseOpertion* ODatabaseOpertion() override { return this; }

  // The ids of all rows as Account ids, in the order the worker lists them.
  vostra::IListResId GetAccountIds(vostra::PtrError aError = nullptr);
  // The row of an Account path as a new account; ecOtherError when there is
  // no such row, ecParamError for another path.
  vostra::Ref<IAccount> GetAccount(const vostra::IResPath& aPath,
                                   vostra::PtrError aError = nullptr);
  // Inserts or replaces the row: an Account path under its id (the path
  // comes back), the account folder under a new GUID id (the folder plus
  // that id comes back). ecParamError for another path or no account,
  // ecOtherError when the write fails.
  vostra::IResPath SaveAccount(const vostra::IResPath& aPath, const vostra::Ref<IAccount>& aAccount,
                               vostra::PtrError aError = nullptr);
  // Deletes the row of an Account path (false when there was none);
  // ecParamError for another path.
  bool DeleteAccount(const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);

  // What the token of the row aId is bound to.
  static std::string PasswordContext(const std::string& aId);

 protected:
  ~TDatabaseOpertion() override = default;
};

}  // namespace biz::account::inner
