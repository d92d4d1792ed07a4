/*
 * Fills a new account with the given user and token, the token going in as its password, and saves
 * it below the account folder; a refused save throws, so a returned path names a saved account.
 */
#include "tests/support/biz/LoginAccount.h"

#include <stdexcept>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"

namespace orvane::test {

vostra::IResPath SaveLoginAccount(const std::string& aRealId, const std::string& aToken) {
  auto* accounts = biz::BizAccountManager();
  auto account = biz::TAccountManager::CreateAccount();
  account->OAccount()->Name = "user " + aRealId;
  account->OAccount()->Password = aToken;
  account->OAccount()->RealId = aRealId;
  // The id is fixed, so repeated calls address the same account path.
  const vostra::IResPath path = accounts->AccountFolderPath()->Append(
      vostra::MakeRef<vostra::TResId>(biz::ResType_Account, "1"));
  if (!accounts->SaveAccount(path, account))
    throw std::runtime_error("the login account could not be saved");
  return path;
}

}  // namespace orvane::test
