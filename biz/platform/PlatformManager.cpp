/*
 * Lists an account's stores, caches them by store id and offers them to the resource tree through
 * three supports: the store folder, the stores and one operational data element per store. Listing
 * and preloading fill the cache from the server. GetPlatform and the hook for the store's platform
 * kind read the cache alone, so they find a store only after it was listed or preloaded. Stores
 * are copied on the way in and out, so a caller's changes do not reach the cached record. Supports
 * and hook hold a plain pointer to the manager.
 */
#include "biz/platform/PlatformManager.h"

#include <exception>

#include "biz/Texts.h"
#include "biz/inner/Hooks.h"
#include "biz/manager/BizElementSupport.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/log/Log.h"

namespace biz {

using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;

namespace platform {

namespace {

// Stores listed by a user, as a rule.
constexpr int kStoresCapacity = 16;

}  // namespace

class TPlatformFolderSupport : public TBizFolderSupport {
 public:
  // The first test is for the parent under which the folder is listed, the second for the folder
  // itself.
  TPlatformFolderSupport()
      : TBizFolderSupport(ResType_PlatformFolder, &TResPathUtils::IsAccountPath,
                          &TResPathUtils::IsPlatformFolderPath) {}
};

// Forwards the tree's requests to the manager. The mode and paging arguments go unused because
// GetPlatformIds gives all its ids in one list.
class TPlatformSupport : public TBizElementSupport<TPlatformManager> {
 public:
  explicit TPlatformSupport(TPlatformManager* aOwner)
      : TBizElementSupport(aOwner, ResType_Platform, TPlatformManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsPlatformFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsPlatformPath(aPath);
  }
  int ListElements(const IResPath& aPath, vostra::TArcObject*, TListMode, const vostra::IResId&,
                   int, int, bool& aHasMore, int& aCurrPage, int& aTotalPage,
                   vostra::IListResId& aIds, PtrError aError) override {
    // A failed listing is nil and becomes kListNoList, while an account without stores gives an
    // empty list and kListOk.
    return Listed(FOwner->GetPlatformIds(aPath, aError), aHasMore, aCurrPage, aTotalPage, aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetPlatform(aPath);
  }
};

// The one element "OperationalData" of a store, fetched anew for every look.
class TOperationalDataSupport : public TBizElementSupport<TPlatformManager> {
 public:
  explicit TOperationalDataSupport(TPlatformManager* aOwner)
      : TBizElementSupport(aOwner, ResType_PlatformOperationalData, TPlatformManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override { return TResPathUtils::IsPlatformPath(aPath); }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsPlatformOperationalDataPath(aPath);
  }
  int ListElements(const IResPath&, vostra::TArcObject*, TListMode, const vostra::IResId&, int, int,
                   bool& aHasMore, int& aCurrPage, int& aTotalPage, vostra::IListResId& aIds,
                   PtrError) override {
    // The single id is made locally, so listing needs no server call; the figures are fetched only
    // in GetElement.
    auto ids = vostra::MakeListResId(1);
    ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_PlatformOperationalData,
                                                         TPlatformManager::kOperationalDataId));
    return Listed(ids, aHasMore, aCurrPage, aTotalPage, aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    // Any other id ends here, before it costs a server request.
    if (TResPathUtils::LastId(aPath) != TPlatformManager::kOperationalDataId) return nullptr;
    return FOwner->GetPlatformOperationalData(aPath);
  }
  // Titled without asking the server.
  std::string Title(const IResPath& aPath) override {
    if (!IsElementPath(aPath) ||
        TResPathUtils::LastId(aPath) != TPlatformManager::kOperationalDataId)
      return {};
    return kTextPlatformOperationalDataTitle;
  }
};

}  // namespace platform

void TPlatformManager::CreateCaches() {
  FPlatformCache = vostra::MakeRef<vostra::TCacheInMemory<IPlatform>>();
}

void TPlatformManager::CreateOpertions() {
  FServerOpertion = vostra::MakeRef<platform::inner::TServerOpertion>();
}

std::vector<Ref<vostra::IManagerSupportType>> TPlatformManager::CreateSupports() {
  // The order counts: PlatformFolderPath asks for the folder support at index 0, so it has to stay
  // first.
  return {
      vostra::MakeRef<platform::TPlatformFolderSupport>(),
      vostra::MakeRef<platform::TPlatformSupport>(this),
      vostra::MakeRef<platform::TOperationalDataSupport>(this),
  };
}

void TPlatformManager::InstallHook() {
  // The lambda captures this and reads FPlatformCache, so the hook must be cleared before the
  // cache is released; Init and Uninit keep that order.
  PlatformRealIdHook.Set([this](const IResPath& aPath, std::string& aRealPlatformId) {
    aRealPlatformId = RealPlatformIdOfStore(aPath);
  });
}

void TPlatformManager::ClearHook() { PlatformRealIdHook.Clear(); }

void TPlatformManager::ReleaseOpertionsAndCaches() {
  // The getters use both pointers without testing them, so none of them may run after this point.
  FServerOpertion = nullptr;
  FPlatformCache = nullptr;
}

IResPath TPlatformManager::PlatformFolderPath(const IResPath& aAccountPath) const {
  if (!TResPathUtils::IsAccountPath(aAccountPath)) return nullptr;
  // Nil also while the manager is stopped, since the folder support is then not registered.
  return FolderPathAt(0, aAccountPath);
}

vostra::IListResId TPlatformManager::GetPlatformIds(const IResPath& aPath, PtrError aError) {
  if (!TResPathUtils::IsPlatformFolderPath(aPath))
    return vostra::TError::SetErrorResult<vostra::IListResId>(
        nullptr, aError, vostra::TError::Make(vostra::ecParamError));
  auto ids = vostra::MakeListResId(platform::kStoresCapacity);
  // The callback fills the id list and the cache together, so a listed store can be answered by
  // GetPlatform without another request.
  const bool listed = FServerOpertion->OServerOpertion()->GetPlatforms(
      aPath, aError, [&](const std::string& aId, const Ref<IPlatform>& aPlatform) {
        ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_Platform, aId));
        // Copied because list procedures may hand out the same entity again for the next store.
        FPlatformCache->OCache()->Put(aId, aPlatform->OPlatform()->Copy());
      });
  // A listing that fails gives nil even when some ids had already arrived, so a partial list is
  // not taken for a full one.
  return listed ? ids : nullptr;
}

Ref<IPlatform> TPlatformManager::GetPlatform(const IResPath& aPath) {
  if (!TResPathUtils::IsPlatformPath(aPath)) return nullptr;
  // A store that is not cached gives nil; the server is not asked here.
  auto cached = FPlatformCache->OCache()->Get(aPath->Last()->Id());
  return cached ? cached->OPlatform()->Copy() : nullptr;
}

bool TPlatformManager::PreloadPlatform(const IResPath& aPath, PtrError aError) {
  if (!TResPathUtils::IsPlatformPath(aPath))
    return vostra::TError::SetErrorResult(false, aError,
                                          vostra::TError::Make(vostra::ecParamError));
  // Asks the server even when the store is cached, so a success replaces the cached copy; a
  // failure returns before the cache is touched.
  Ref<IPlatform> store = FServerOpertion->OServerOpertion()->GetPlatform(aPath, aError);
  if (!store) return false;
  FPlatformCache->OCache()->Put(aPath->Last()->Id(), store->OPlatform()->Copy());
  return true;
}

Ref<IPlatformOperationalData> TPlatformManager::GetPlatformOperationalData(const IResPath& aPath,
                                                                           PtrError aError) {
  // Both accepted path shapes are brought down to the store's own path, which the server call and
  // the count below need.
  IResPath store;
  if (TResPathUtils::IsPlatformPath(aPath))
    store = aPath;
  else if (TResPathUtils::IsPlatformOperationalDataPath(aPath))
    store = aPath->Parent();
  else
    return vostra::TError::SetErrorResult<Ref<IPlatformOperationalData>>(
        nullptr, aError, vostra::TError::Make(vostra::ecParamError));

  Ref<IPlatformOperationalData> data =
      FServerOpertion->OServerOpertion()->GetPlatformOperationalData(store, aError);
  // The two sources are independent, and one is enough for a result. No server data and a count of
  // 3 give a new record holding 3; server data and a count of -1 give the server's record holding
  // -1; no data and -1 give nil.
  const int count = CountNewInquiryBuyers(RealPlatformIdOfStore(store));
  // The server's error stays in aError beside the count.
  if (!data && count != -1) data = vostra::MakeRef<TPlatformOperationalData>();
  if (data) data->OPlatformOperationalData()->InquiryMailNumber = count;
  return data;
}

TPlatformManager::TPeportList TPlatformManager::GetPlatformPeports(const IResPath& aPath,
                                                                   PtrError aError) {
  if (!TResPathUtils::IsPlatformPath(aPath))
    return vostra::TError::SetErrorResult<TPeportList>(nullptr, aError,
                                                       vostra::TError::Make(vostra::ecParamError));
  return FServerOpertion->OServerOpertion()->GetPlatformPeports(aPath, aError);
}

std::string TPlatformManager::RealPlatformIdOfStore(const IResPath& aPath) {
  if (!TResPathUtils::IsPlatformPath(aPath)) return {};
  auto cached = FPlatformCache->OCache()->Get(aPath->Last()->Id());
  // Empty for a store that is not cached, which is also what readers of PlatformRealIdHook then
  // get.
  return cached ? cached->OPlatform()->RealPlatformId : std::string();
}

// Returns -1 when there is no count, because no hook is set or it threw; 0 is a real count. No
// exception from the hook passes on, so a failed count does not cost the caller the server's
// figures.
int TPlatformManager::CountNewInquiryBuyers(const std::string& aRealPlatformId) {
  auto count = NewInquiryBuyersHook.Get();
  if (!count) return -1;
  try {
    return count(aRealPlatformId);
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolWorn, "new inquiry buyers not counted", e.what());
  } catch (...) {
    vostra::TLog::O(vostra::lolWorn, "new inquiry buyers not counted", "unknown exception");
  }
  return -1;
}

}  // namespace biz
