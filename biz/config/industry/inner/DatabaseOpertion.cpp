/*
 * Stores and reads the industry tree, together with the digest that tells which program file it
 * belongs to. Single calls hold the worker's lock for their own scope and turn exceptions into an
 * error result. A full replacement is a bracket instead: BeginUpdate takes the lock and starts the
 * transaction, the deleting and saving calls run inside it, and one of the two EndUpdate forms
 * closes it. Those inner calls lock the worker again, so the lock has to admit the same thread
 * twice.
 */
#include "biz/config/industry/inner/DatabaseOpertion.h"

#include <exception>

#include "biz/dal/DataManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/log/Log.h"

namespace biz::config::industry::inner {

using vostra::IResPath;
using vostra::PtrError;
using vostra::TError;
using TRow = TAppDbWorker::TIndustry;
using TDictRow = TAppDbWorker::TDict;

namespace {

// Not a limit: every id of the level is added, however many there are.
constexpr int kIdsCapacity = 32;

}  // namespace

// A level without industries gives an empty list, while nil means a wrong path or a failed read,
// so callers can tell a leaf from an error.
vostra::IListResId TDatabaseOpertion::GetIndustryIds(const IResPath& aPath, PtrError aError) {
  std::string parentId;
  // The item's path gives parent "0"; a path ending in industry 12 gives "12", and the query then
  // returns the rows whose ParentId is 12.
  if (TResPathUtils::IsConfigItemOfIndustryPath(aPath))
    parentId = kTopParentId;
  else if (TResPathUtils::IsIndustryPath(aPath))
    parentId = LastId(aPath);
  else
    return TError::SetErrorResult<vostra::IListResId>(nullptr, aError, vostra::ecParamError);
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    vostra::TDbWorker::TLocker lock(*worker);
    auto ids = vostra::MakeListResId(kIdsCapacity);
    // The parent id is bound as a parameter rather than joined into the SQL text, so quotes in an
    // id cannot alter the query.
    for (auto& id : worker->ListIds<TRow>("[ParentId] = ?1", {parentId}))
      ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_Industry, std::move(id)));
    return ids;
  } catch (const std::exception& e) {
    return TError::SetErrorResult<vostra::IListResId>(nullptr, aError, vostra::ecOtherError,
                                                      e.what());
  }
}

vostra::Ref<IIndustry> TDatabaseOpertion::GetIndustry(const IResPath& aPath, PtrError aError) {
  if (!TResPathUtils::IsIndustryPath(aPath))
    return TError::SetErrorResult<vostra::Ref<IIndustry>>(nullptr, aError, vostra::ecParamError);
  // Declared outside the try block, so the lock is already given back when the industry is built
  // from the row.
  TRow row;
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    vostra::TDbWorker::TLocker lock(*worker);
    if (!worker->GetEntity(LastId(aPath), row))
      return TError::SetErrorResult<vostra::Ref<IIndustry>>(nullptr, aError, vostra::ecOtherError);
  } catch (const std::exception& e) {
    return TError::SetErrorResult<vostra::Ref<IIndustry>>(nullptr, aError, vostra::ecOtherError,
                                                          e.what());
  }
  auto industry = vostra::MakeRef<TIndustry>();
  industry->Name = std::move(row.Name);
  industry->ParentId = std::move(row.ParentId);
  return industry;
}

bool TDatabaseOpertion::SaveIndustry(const IResPath& aPath, const vostra::Ref<IIndustry>& aIndustry,
                                     PtrError aError) {
  if (!TResPathUtils::IsIndustryPath(aPath) || !aIndustry)
    return TError::SetErrorResult(false, aError, vostra::ecParamError);
  const IResPath parent = aPath->Parent();
  TRow row;
  row.Name = aIndustry->OIndustry()->Name;
  // The path decides the parent and the entity's own ParentId is ignored. Industry 12 below
  // industry 5 on the path is stored with parent "5"; industry 5 directly below the industry item
  // gets "0".
  row.ParentId = TResPathUtils::IsIndustryPath(parent) ? LastId(parent) : kTopParentId;
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    vostra::TDbWorker::TLocker lock(*worker);
    if (!worker->Replace(LastId(aPath), row))
      return TError::SetErrorResult(false, aError, vostra::ecOtherError);
  } catch (const std::exception& e) {
    return TError::SetErrorResult(false, aError, vostra::ecOtherError, e.what());
  }
  return true;
}

// The version row stays. Until new rows arrive CheckIndustryValid still answers false, because it
// refuses an empty table.
bool TDatabaseOpertion::DeleteAllIndustry(PtrError aError) {
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    vostra::TDbWorker::TLocker lock(*worker);
    return worker->DeleteAll<TRow>();
  } catch (const std::exception& e) {
    return TError::SetErrorResult(false, aError, vostra::ecOtherError, e.what());
  }
}

void TDatabaseOpertion::BeginUpdate() {
  IAppDbWorker worker = TDataManager::OpenAppDbWorker();
  // Locked by hand because the lock must outlast this call; a scoped locker would give it back on
  // return.
  worker->Lock();
  try {
    worker->BeginTransaction();
  } catch (...) {
    // No transaction has begun, so the caller has nothing to end; the lock must go back before the
    // exception leaves.
    worker->UnLock();
    throw;
  }
}

bool TDatabaseOpertion::EndUpdate(const std::string& aMd5, PtrError aError) {
  IAppDbWorker worker = TDataManager::OpenAppDbWorker();
  bool committed = false;
  try {
    TDictRow version;
    version.Value = aMd5;
    // The version is written in the same transaction as the rows, so the digest and the tree it
    // stands for take effect together.
    if (worker->Replace(kDictIndustryUpdateVersion, version)) {
      worker->SetTransactionSuccessful();
      committed = true;
    } else {
      TError::SetError(aError, TError::Make(vostra::ecOtherError));
    }
  } catch (const std::exception& e) {
    TError::SetError(aError, TError::Make(vostra::ecOtherError, e.what()));
  }
  // The form without arguments rolls back and also unlocks, so this branch must not unlock a
  // second time.
  if (!committed) {
    EndUpdate();
    return false;
  }
  worker->UnLock();
  return true;
}

void TDatabaseOpertion::EndUpdate() noexcept {
  IAppDbWorker worker = TDataManager::Instance()->AppDbWorker();
  if (!worker) return;
  try {
    // A failed rollback is only logged: this function may not throw, and the lock still has to be
    // given back below.
    worker->EndTransaction();
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "industry update not rolled back", e.what());
  }
  worker->UnLock();
}

bool TDatabaseOpertion::CheckIndustryValid(const std::string& aMd5) {
  try {
    IAppDbWorker worker = TDataManager::OpenAppDbWorker();
    vostra::TDbWorker::TLocker lock(*worker);
    // Tested before the version, so a digest left from an earlier tree does not make an empty
    // table valid.
    if (worker->CountOfEntity<TRow>() <= 0) return false;
    TDictRow version;
    // A missing version row counts as not valid, just like the digest of another program file.
    return worker->GetEntity(kDictIndustryUpdateVersion, version) && version.Value == aMd5;
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "industries not checked", e.what());
    return false;
  }
}

}  // namespace biz::config::industry::inner
