/*
 * Reads and writes login accounts as rows of the application database, turning the token into its
 * protected form on the way in and back on the way out. Each access opens a worker, holds its lock
 * until the block ends and turns exceptions into ecOtherError, so database exceptions do not reach
 * the manager. Paths are checked before the database is opened. Protecting and unprotecting happen
 * outside the lock.
 */
#include "biz/account/inner/DatabaseOpertion.h"

#include <exception>

#include "biz/dal/DataManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/log/Log.h"
#include "framework/util/SecretBox.h"

namespace biz::account::inner {

using vostra::IResPath;
using vostra::PtrError;
using vostra::TError;
using TRow = TAppDbWorker::TAccount;

namespace {

// A starting size for the id list, not a limit on the accounts.
constexpr int kIdsCapacity = 10;

}  // namespace

// For id "1" this gives "AppData.Account:1:Password". SaveAccount and GetAccount must use the same
// text; changing its form makes the tokens already stored unreadable.
std::string TDatabaseOpertion::PasswordContext(const std::string& aId) {
  return "AppData.Account:" + aId + ":Password";
}

// An empty table gives an empty list; nil means that the read failed.
vostra::IListResId TDatabaseOpertion::GetAccountIds(PtrError aError) {
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    // Declared after the worker, so the lock is released before the worker reference is dropped.
    vostra::TDbWorker::TLocker lock(*worker);
    auto ids = vostra::MakeListResId(kIdsCapacity);
    for (auto& id : worker->ListIds<TRow>())
      ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_Account, std::move(id)));
    return ids;
  } catch (const std::exception& e) {
    return TError::SetErrorResult<vostra::IListResId>(nullptr, aError, vostra::ecOtherError,
                                                      e.what());
  }
}

vostra::Ref<IAccount> TDatabaseOpertion::GetAccount(const IResPath& aPath, PtrError aError) {
  if (!TResPathUtils::IsAccountPath(aPath))
    return TError::SetErrorResult<vostra::Ref<IAccount>>(nullptr, aError, vostra::ecParamError);
  const std::string id = LastId(aPath);
  // Declared outside the try block because its fields are used after the lock is gone.
  TRow row;
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    vostra::TDbWorker::TLocker lock(*worker);
    if (!worker->GetEntity(id, row))
      return TError::SetErrorResult<vostra::Ref<IAccount>>(nullptr, aError, vostra::ecOtherError);
  } catch (const std::exception& e) {
    return TError::SetErrorResult<vostra::Ref<IAccount>>(nullptr, aError, vostra::ecOtherError,
                                                         e.what());
  }
  auto account = vostra::MakeRef<TAccount>();
  account->Name = std::move(row.Name);
  account->RealId = std::move(row.RealId);
  // A value that does not read (damaged, another row's, another key's)
  // gives no token: the user types the password again.
  vostra::TSecretBox::Unprotect(row.Password, PasswordContext(id), account->Password);
  return account;
}

IResPath TDatabaseOpertion::SaveAccount(const IResPath& aPath,
                                        const vostra::Ref<IAccount>& aAccount, PtrError aError) {
  // Stays nil for a path of another kind, which the check below refuses together with a nil
  // account.
  IResPath saved;
  if (TResPathUtils::IsAccountPath(aPath))
    saved = aPath;
  else if (TResPathUtils::IsAccountFolderPath(aPath))
    saved = aPath->Append(vostra::MakeRef<vostra::TResId>(ResType_Account));
  if (!saved || !aAccount)
    return TError::SetErrorResult<IResPath>(nullptr, aError, vostra::ecParamError);

  // The id must be settled before the token is protected, as it is part of the context, also for a
  // new account.
  const std::string id = LastId(saved);
  TAccount* account = aAccount->OAccount();
  TRow row;
  row.Name = account->Name;
  row.RealId = account->RealId;
  // Without a usable key the token is not kept (the log says why); the
  // account is saved all the same.
  if (!vostra::TSecretBox::Protect(account->Password, PasswordContext(id), row.Password))
    row.Password.clear();
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    vostra::TDbWorker::TLocker lock(*worker);
    // The row is replaced as a whole, so a field not set above would lose its stored value.
    if (!worker->Replace(id, row))
      return TError::SetErrorResult<IResPath>(nullptr, aError, vostra::ecOtherError);
  } catch (const std::exception& e) {
    return TError::SetErrorResult<IResPath>(nullptr, aError, vostra::ecOtherError, e.what());
  }
  return saved;
}

bool TDatabaseOpertion::DeleteAccount(const IResPath& aPath, PtrError aError) {
  if (!TResPathUtils::IsAccountPath(aPath))
    return TError::SetErrorResult(false, aError, vostra::ecParamError);
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    vostra::TDbWorker::TLocker lock(*worker);
    // False without an error here means that there was no such row; a failure also sets aError.
    return worker->Delete<TRow>(LastId(aPath));
  } catch (const std::exception& e) {
    return TError::SetErrorResult(false, aError, vostra::ecOtherError, e.what());
  }
}

}  // namespace biz::account::inner
