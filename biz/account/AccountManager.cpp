/*
 * Keeps login accounts in the local database behind a memory cache and hands platform-user calls
 * to the server operation. GetAccount looks in FAccountCache before the database, while saves and
 * deletes go to the database first and touch the cache only on success. The support classes answer
 * list and element requests by path and call back into the manager; platform users are found
 * through the login accounts whose RealId names them. The cache and both operations must exist
 * before accounts are read, and the hook depends on them too.
 */
#include "biz/account/AccountManager.h"

#include <fstream>

#include "biz/config/ConfigManager.h"
#include "biz/inner/Hooks.h"
#include "biz/manager/BizElementSupport.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/platform/Paths.h"
#include "framework/server/ServerAccess.h"
#include "framework/util/StreamBytes.h"
#include "framework/util/UserFiles.h"

namespace biz {

using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;

namespace account {

class TRealAccountFolderSupport : public TBizFolderSupport {
 public:
  TRealAccountFolderSupport()
      : TBizFolderSupport(ResType_RealAccountFolder, &vostra::TResPathUtils::IsRootPath,
                          &TResPathUtils::IsRealAccountFolderPath) {}
};

class TAccountFolderSupport : public TBizFolderSupport {
 public:
  TAccountFolderSupport()
      : TBizFolderSupport(ResType_AccountFolder, &vostra::TResPathUtils::IsRootPath,
                          &TResPathUtils::IsAccountFolderPath) {}
};

// The platform users behind the login accounts.
class TRealAccountSupport : public TBizElementSupport<TAccountManager> {
 public:
  explicit TRealAccountSupport(TAccountManager* aOwner)
      : TBizElementSupport(aOwner, ResType_RealAccount, TAccountManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsRealAccountFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsRealAccountPath(aPath);
  }
  // Collects the RealId of the login accounts: if "1" names user "77" and "2" names none, the list
  // holds just "77". Two accounts naming one user give its id twice. The unnamed parameters are
  // not used, so the whole list goes to Listed at once. If the account ids cannot be read, ids
  // stays nil and aError has the reason.
  int ListElements(const IResPath&, vostra::TArcObject*, TListMode, const vostra::IResId&, int, int,
                   bool& aHasMore, int& aCurrPage, int& aTotalPage, vostra::IListResId& aIds,
                   PtrError aError) override {
    auto accountIds = FOwner->GetAccountIds(aError);
    vostra::IListResId ids;
    if (accountIds) {
      ids = vostra::MakeListResId(static_cast<int>(accountIds->Obj().size()));
      // Without a folder path (the manager is stopped) no account can be read, and the result is
      // an empty list, not nil.
      const IResPath folder = FOwner->AccountFolderPath();
      for (const auto& id : accountIds->Obj()) {
        // Accounts that cannot be read, or that name no user, are left out.
        auto account = folder ? FOwner->GetAccount(folder->Append(id)) : nullptr;
        if (account && !account->OAccount()->RealId.empty())
          ids->Obj().push_back(
              vostra::MakeRef<vostra::TResId>(ResType_RealAccount, account->OAccount()->RealId));
      }
    }
    return Listed(ids, aHasMore, aCurrPage, aTotalPage, aIds);
  }
  // The user is fetched with the token of the login account that refers to
  // it; without one there is nothing to show.
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    // A path without a last id gives an empty realId. It is refused below, since it would
    // otherwise match a login account that names no user yet.
    const std::string realId = TResPath::Last(aPath) ? aPath->Last()->Id() : std::string();
    auto accountIds = FOwner->GetAccountIds();
    const IResPath folder = FOwner->AccountFolderPath();
    if (!accountIds || !folder || realId.empty()) return nullptr;
    // The first account with this RealId decides: if "1" names "77" and "2" names "88", a request
    // for "88" is sent with the token of "2". When that request gives nothing, later accounts are
    // not tried.
    for (const auto& id : accountIds->Obj()) {
      auto account = FOwner->GetAccount(folder->Append(id));
      if (account && account->OAccount()->RealId == realId)
        return FOwner->GetRealAccount(aPath, account->OAccount()->Password);
    }
    return nullptr;
  }

 private:
  using TResPath = vostra::TResPath;
};

// The login accounts of this machine.
class TAccountSupport : public TBizElementSupport<TAccountManager> {
 public:
  explicit TAccountSupport(TAccountManager* aOwner)
      : TBizElementSupport(aOwner, ResType_Account, TAccountManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsAccountFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override { return TResPathUtils::IsAccountPath(aPath); }
  // Unlike the platform users, the stored ids are listed as they are, without reading the
  // accounts, so a row that later fails to load is still listed.
  int ListElements(const IResPath&, vostra::TArcObject*, TListMode, const vostra::IResId&, int, int,
                   bool& aHasMore, int& aCurrPage, int& aTotalPage, vostra::IListResId& aIds,
                   PtrError aError) override {
    return Listed(FOwner->GetAccountIds(aError), aHasMore, aCurrPage, aTotalPage, aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetAccount(aPath);
  }
};

}  // namespace account

Ref<IAccount> TAccountManager::CreateAccount() { return vostra::MakeRef<TAccount>(); }

Ref<IRealAccount> TAccountManager::CreateRealAccount() { return vostra::MakeRef<TRealAccount>(); }

// The cache is keyed by the account's id alone, which is enough because only Account paths reach
// it.
void TAccountManager::CreateCaches() {
  FAccountCache = vostra::MakeRef<vostra::TCacheInMemory<IAccount>>(kAccountCacheSize);
}

void TAccountManager::CreateOpertions() {
  FDatabaseOpertion = vostra::MakeRef<account::inner::TDatabaseOpertion>();
  FServerOpertion = vostra::MakeRef<account::inner::TServerOpertion>();
}

// The order is part of the contract: RealAccountFolderPath takes the folder at index 0 and
// AccountFolderPath the one at index 2. Inserting or moving an entry means changing those indexes
// as well.
std::vector<Ref<vostra::IManagerSupportType>> TAccountManager::CreateSupports() {
  return {
      vostra::MakeRef<account::TRealAccountFolderSupport>(),
      vostra::MakeRef<account::TRealAccountSupport>(this),
      vostra::MakeRef<account::TAccountFolderSupport>(),
      vostra::MakeRef<account::TAccountSupport>(this),
  };
}

// Lets other business code turn an account path into the platform user's id. The result is cleared
// first, so a path that is no account, or an account that cannot be read, gives an empty id and
// not the caller's old value.
void TAccountManager::InstallHook() {
  AccountRealIdHook.Set([this](const IResPath& aPath, std::string& aRealId) {
    aRealId.clear();
    if (auto account = GetAccount(aPath)) aRealId = account->OAccount()->RealId;
  });
}

// The hook holds a bare this and reads the cache and the database operation through GetAccount, so
// it has to be cleared before those are released.
void TAccountManager::ClearHook() { AccountRealIdHook.Clear(); }

void TAccountManager::ReleaseOpertionsAndCaches() {
  FDatabaseOpertion = nullptr;
  FServerOpertion = nullptr;
  FAccountCache = nullptr;
}

vostra::IListResId TAccountManager::GetAccountIds(PtrError aError) {
  return FDatabaseOpertion->ODatabaseOpertion()->GetAccountIds(aError);
}

// Database errors are not passed on: a failed read and a missing row both give nil.
Ref<IAccount> TAccountManager::GetAccount(const IResPath& aPath) {
  if (!TResPathUtils::IsAccountPath(aPath)) return nullptr;
  const std::string id = aPath->Last()->Id();
  // Callers may change what they get, so the cached object itself is not handed out; an edit
  // reaches the cache only through SaveAccount.
  if (auto cached = FAccountCache->OCache()->Get(id)) return cached->OAccount()->Copy();
  auto account = FDatabaseOpertion->ODatabaseOpertion()->GetAccount(aPath);
  // A copy goes into the cache for the same reason: the caller keeps the object just read. A nil
  // result is not cached, so the next call asks the database again.
  if (account) FAccountCache->OCache()->Put(id, account->OAccount()->Copy());
  return account;
}

IResPath TAccountManager::SaveAccount(const IResPath& aPath, const Ref<IAccount>& aAccount,
                                      PtrError aError) {
  // The login token reaches the disk only for a user who asked to be
  // remembered or logged in automatically; otherwise it lives in memory for
  // this run, and a token an earlier run stored is overwritten.
  Ref<IAccount> stored = aAccount;
  // The token is cleared in a copy, because the caller's object must keep it for the cache below
  // and for the caller's own use.
  if (aAccount && !KeepsLoginToken()) {
    stored = aAccount->OAccount()->Copy();
    stored->OAccount()->Password.clear();
  }
  IResPath saved = FDatabaseOpertion->ODatabaseOpertion()->SaveAccount(aPath, stored, aError);
  // The cache gets aAccount, not stored: with both settings off and the token "abc", the row holds
  // an empty token while GetAccount still gives "abc" from memory. The id comes from the saved
  // path, since saving to the folder creates a new one. A nil aAccount does not get here, as the
  // database operation refuses it.
  if (saved) FAccountCache->OCache()->Put(saved->Last()->Id(), aAccount->OAccount()->Copy());
  return saved;
}

// Read at each save, so switching a setting does not change a stored token until the account is
// saved again.
bool TAccountManager::KeepsLoginToken() {
  const TConfigManager* config = TConfigManager::Instance();
  return config->KeepUserAndPassword() || config->AutoLogon();
}

// The last id is read only after a successful delete, which proves that aPath is an Account path.
// When nothing was deleted, the cached copy stays.
bool TAccountManager::DeleteAccount(const IResPath& aPath, PtrError aError) {
  const bool deleted = FDatabaseOpertion->ODatabaseOpertion()->DeleteAccount(aPath, aError);
  if (deleted) FAccountCache->OCache()->Remove(aPath->Last()->Id());
  return deleted;
}

// Clearing the id first keeps a caller from taking an earlier user's id after a failed check.
int TAccountManager::VerifyRealAccount(const Ref<IRealAccount>& aAccount, std::string& aAccountId,
                                       PtrError aError) {
  aAccountId.clear();
  return FServerOpertion->OServerOpertion()->VerifyRealAccount(aAccount, aAccountId, aError);
}

// The user is not cached, so each call goes to the server operation.
Ref<IRealAccount> TAccountManager::GetRealAccount(const IResPath& aPath,
                                                  const std::string& aPassword) {
  if (!TResPathUtils::IsRealAccountPath(aPath)) return nullptr;
  return FServerOpertion->OServerOpertion()->GetRealAccount(aPath, aPassword);
}

IResPath TAccountManager::SaveRealAccount(const IResPath& aPath, bool aProfileFlag,
                                          const Ref<IRealAccount>& aRealAccount, PtrError aError) {
  return FServerOpertion->OServerOpertion()->SaveRealAccount(aPath, aProfileFlag, aRealAccount,
                                                             aError);
}

bool TAccountManager::ChangeRealAccountPassword(const IResPath& aPath,
                                                const std::string& aOldPassword,
                                                const std::string& aNewPassword, PtrError aError) {
  return FServerOpertion->OServerOpertion()->ChangeRealAccountPassword(aPath, aOldPassword,
                                                                       aNewPassword, aError);
}

bool TAccountManager::AccountAddFenxiaoRule(const IResPath& aPath, PtrError aError) {
  return FServerOpertion->OServerOpertion()->AccountAddFenxiaoRule(aPath, aError);
}

bool TAccountManager::UpdateRealAccountImage(const IResPath& aPath,
                                             const Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                                             std::string& aUrl, PtrError aError) {
  aUrl.clear();
  return FServerOpertion->OServerOpertion()->UpdateRealAccountImage(aPath, aRealAccount, aIsProfile,
                                                                    aUrl, aError);
}

// Tells a picture the user has just chosen from one on the server by the field's value, so an
// edited profile can show its new picture before the upload.
IBitmap TAccountManager::GetRealAccountImage(const IResPath& aPath,
                                             const Ref<IRealAccount>& aRealAccount, bool aIsProfile,
                                             PtrError aError) {
  if (!TResPathUtils::IsRealAccountPath(aPath) || !aRealAccount)
    return vostra::TError::SetErrorResult<IBitmap>(nullptr, aError,
                                                   vostra::TError::Make(vostra::ecParamError));
  // The reference points into aRealAccount, which must be checked for nil before this and must
  // outlive its use.
  const std::string& field =
      account::inner::TServerOpertion::PictureField(aRealAccount, aIsProfile);
  if (vostra::TUserFiles::IsUserFile(field)) {
    // The path is UTF-8 text and is converted for the platform, so names outside ASCII open too.
    // The size limit for downloads applies to local files as well.
    std::ifstream file(vostra::platform::PathFromUtf8(field), std::ios::binary);
    auto bytes = vostra::ReadStreamBytes(file, vostra::TServerAccess::MaxDownloadSize);
    IBitmap bitmap = bytes ? TBitmap::CreateFromBytes(*bytes) : nullptr;
    // A file that cannot be read and bytes that are no picture end alike: a nil bitmap and
    // ecOtherError.
    if (!bitmap) vostra::TError::SetError(aError, vostra::TError::Make(vostra::ecOtherError));
    return bitmap;
  }
  return FServerOpertion->OServerOpertion()->GetRealAccountImage(aPath, aRealAccount, aIsProfile,
                                                                 aError);
}

}  // namespace biz
