#pragma once

#include <string>

#include "biz/account/RealAccount.h"
#include "biz/server/BizJsonObj.h"
#include "biz/server/ServerInterfaceBase.h"

namespace biz {

// The platform user's requests: login, reading and writing the user, the
// password, the distribution role. The controller is "quellinSeverAction"
// (so spelt on the server). The passwords sent are the protected tokens the
// callers pass, never typed text.
class TAccountServerInterface final : public TServerInterfaceBase {
 public:
  TAccountServerInterface();

  // 0 verified (aAccountId receives "userId"); 1 wrong user name or password
  // (the server's "E0000005"); 2 any other failure.
  int VerifyRealAccount(const vostra::Ref<IRealAccount>& aAccount, std::string& aAccountId,
                        vostra::PtrError aError = nullptr);
  // A new user from "user", "userProfile" and "userCompany"; nil on failure.
  vostra::Ref<IRealAccount> GetAccountById(const std::string& aId, const std::string& aPassword,
                                           vostra::PtrError aError = nullptr);
  // Saves the user (aId empty: a new one) with its personal profile
  // (aProfileFlag) or its company data; the user's id, "" on failure.
  std::string SaveAccount(const std::string& aId, bool aProfileFlag,
                          const vostra::Ref<IRealAccount>& aAccount,
                          vostra::PtrError aError = nullptr);
  bool ChangeAccountPassword(const std::string& aId, const std::string& aOldPassword,
                             const std::string& aNewPassword, vostra::PtrError aError = nullptr);
  bool AccountAddFenxiaoRule(const std::string& aId, vostra::PtrError aError = nullptr);

 private:
  IBizJsonObj FJsonObject;
};

}  // namespace biz
