#pragma once

#include <string>

#include "biz/account/Account.h"
#include "biz/account/RealAccount.h"
#include "biz/account/inner/DatabaseOpertion.h"
#include "biz/account/inner/ServerOpertion.h"
#include "biz/image/Bitmap.h"
#include "biz/manager/BizManager.h"
#include "framework/data/Cache.h"

namespace biz {

// The login accounts of this machine (AppData.db3) and the platform users
// on the business server behind them. The login screen saves the logged-in
// user as the account "1"; every business call finds the platform user
// through it (AccountRealIdHook). Supports, in this order: the platform-user
// folder, platform users, the account folder, accounts.
class TAccountManager : public TBizManager {
 public:
  // At most this many login accounts are kept in memory.
  static constexpr int kAccountCacheSize = 10;
  static constexpr int kPageSize = 100;

  static vostra::Ref<IAccount> CreateAccount();
  static vostra::Ref<IRealAccount> CreateRealAccount();
  // AccountFolder:"0" and RealAccountFolder:"0" (nil while stopped).
  vostra::IResPath AccountFolderPath() const { return FolderPathAt(2); }
  vostra::IResPath RealAccountFolderPath() const { return FolderPathAt(0); }

  // The ids of the stored login accounts.
  vostra::IListResId GetAccountIds(vostra::PtrError aError = nullptr);
  // A copy of the login account of an Account path (read from the database
  // when it is not in memory); nil for another path or when there is none.
  vostra::Ref<IAccount> GetAccount(const vostra::IResPath& aPath);
  // Saves to the database first; only then is a copy kept in memory. The
  // database keeps the login token (Password) only while the configuration's
  // KeepUserAndPassword or AutoLogon is on; otherwise it is stored empty and
  // the token stays in memory for this run.
  vostra::IResPath SaveAccount(const vostra::IResPath& aPath, const vostra::Ref<IAccount>& aAccount,
                               vostra::PtrError aError = nullptr);
  bool DeleteAccount(const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);

  int VerifyRealAccount(const vostra::Ref<IRealAccount>& aAccount, std::string& aAccountId,
                        vostra::PtrError aError = nullptr);
  // Nil for another path and when the server gives none (no error reported).
  vostra::Ref<IRealAccount> GetRealAccount(const vostra::IResPath& aPath,
                                           const std::string& aPassword);
  vostra::IResPath SaveRealAccount(const vostra::IResPath& aPath, bool aProfileFlag,
                                   const vostra::Ref<IRealAccount>& aRealAccount,
                                   vostra::PtrError aError = nullptr);
  bool ChangeRealAccountPassword(const vostra::IResPath& aPath, const std::string& aOldPassword,
                                 const std::string& aNewPassword,
                                 vostra::PtrError aError = nullptr);
  bool AccountAddFenxiaoRule(const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);
  bool UpdateRealAccountImage(const vostra::IResPath& aPath,
                              const vostra::Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                              std::string& aUrl, vostra::PtrError aError = nullptr);
  // A picture field naming a file the user chose in this run is loaded from
  // that file; any other value is an address (the server operation).
  IBitmap GetRealAccountImage(const vostra::IResPath& aPath,
                              const vostra::Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                              vostra::PtrError aError = nullptr);

  VOSTRA_SINGLETON(TAccountManager)

 protected:
  void CreateCaches() override;
  void CreateOpertions() override;
  std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() override;
  void InstallHook() override;
  void ClearHook() override;
  void ReleaseOpertionsAndCaches() override;

 private:
  // Whether the user asked to be remembered or logged in automatically.
  static bool KeepsLoginToken();

  vostra::Ref<account::inner::IDatabaseOpertion> FDatabaseOpertion;
  vostra::Ref<account::inner::IServerOpertion> FServerOpertion;
  vostra::Ref<vostra::ICacheInMemory<IAccount>> FAccountCache;
};

}  // namespace biz
