/*
 * Lists the kinds of sales platform and gives out their data, icons and server counts. Kinds and
 * icons are read through the database operation, counts through the server operation, and single
 * kinds pass through a memory cache of copies. The support classes show the same data as paths:
 * the two element supports decide which paths are theirs and call back into the manager through
 * FOwner. Caches and operations must exist before a getter is used.
 */
#include "biz/realplatform/RealPlatformManager.h"

#include "biz/Texts.h"
#include "biz/inner/Hooks.h"
#include "biz/manager/BizElementSupport.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"

namespace biz {

using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;

namespace realplatform {

// Ties the platform-kind folder to the root: the first test names the parent path, the second the
// folder itself.
class TRealPlatformFolderSupport : public TBizFolderSupport {
 public:
  TRealPlatformFolderSupport()
      : TBizFolderSupport(ResType_RealPlatformFolder, &vostra::TResPathUtils::IsRootPath,
                          &TResPathUtils::IsRealPlatformFolderPath) {}
};

class TRealPlatformSupport : public TBizElementSupport<TRealPlatformManager> {
 public:
  explicit TRealPlatformSupport(TRealPlatformManager* aOwner)
      : TBizElementSupport(aOwner, ResType_RealPlatform, TRealPlatformManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsRealPlatformFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsRealPlatformPath(aPath);
  }
  // The unnamed arguments are ignored: the kinds are listed in full each time, whatever page, mode
  // or filter is asked for.
  int ListElements(const IResPath&, vostra::TArcObject*, TListMode, const vostra::IResId&, int, int,
                   bool& aHasMore, int& aCurrPage, int& aTotalPage, vostra::IListResId& aIds,
                   PtrError) override {
    return Listed(FOwner->GetRealPlatformIds(), aHasMore, aCurrPage, aTotalPage, aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetRealPlatform(aPath);
  }
};

// The one element "NumberInfo", fetched anew for every look.
class TNumberInfoSupport : public TBizElementSupport<TRealPlatformManager> {
 public:
  explicit TNumberInfoSupport(TRealPlatformManager* aOwner)
      : TBizElementSupport(aOwner, ResType_PlatformNumberInfo, TRealPlatformManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsRealPlatformFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsPlatformNumberInfoPath(aPath);
  }
  int ListElements(const IResPath&, vostra::TArcObject*, TListMode, const vostra::IResId&, int, int,
                   bool& aHasMore, int& aCurrPage, int& aTotalPage, vostra::IListResId& aIds,
                   PtrError) override {
    auto ids = vostra::MakeListResId(1);
    // The id is fixed, so listing this element needs no request; only GetElement asks the server.
    ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_PlatformNumberInfo,
                                                         TRealPlatformManager::kNumberInfoId));
    return Listed(ids, aHasMore, aCurrPage, aTotalPage, aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    // The path test looks at the shape, so the id is compared as well; another id gives nil
    // without a request.
    if (TResPathUtils::LastId(aPath) != TRealPlatformManager::kNumberInfoId) return nullptr;
    return FOwner->GetRealPlatformNumberInfo();
  }
  // Titled without asking the server.
  std::string Title(const IResPath& aPath) override {
    if (!IsElementPath(aPath) ||
        TResPathUtils::LastId(aPath) != TRealPlatformManager::kNumberInfoId)
      return {};
    return kTextPlatformNumberInfoTitle;
  }
};

}  // namespace realplatform

void TRealPlatformManager::CreateCaches() {
  FRealPlatformCache = vostra::MakeRef<vostra::TCacheInMemory<IRealPlatform>>();
}

void TRealPlatformManager::CreateOpertions() {
  FServerOpertion = vostra::MakeRef<realplatform::inner::TServerOpertion>();
  FDatabaseOpertion = vostra::MakeRef<realplatform::inner::TDatabaseOpertion>();
}

std::vector<Ref<vostra::IManagerSupportType>> TRealPlatformManager::CreateSupports() {
  return {
      vostra::MakeRef<realplatform::TRealPlatformFolderSupport>(),
      vostra::MakeRef<realplatform::TRealPlatformSupport>(this),
      vostra::MakeRef<realplatform::TNumberInfoSupport>(this),
  };
}

void TRealPlatformManager::InstallHook() {
  // The hook holds a bare this, so ClearHook must run before the manager goes away.
  RealPlatformFolderHook.Set([this](IResPath& aPath) { aPath = FolderPath(); });
}

void TRealPlatformManager::ClearHook() { RealPlatformFolderHook.Clear(); }

// The getters use these members without a nil check, so they may be called only between the create
// calls and this one.
void TRealPlatformManager::ReleaseOpertionsAndCaches() {
  FServerOpertion = nullptr;
  FDatabaseOpertion = nullptr;
  FRealPlatformCache = nullptr;
}

// The ids come already sorted from the database operation, and the order is kept. An empty list
// can also mean a closed library or a failed read.
vostra::IListResId TRealPlatformManager::GetRealPlatformIds() {
  const std::vector<std::string> kinds =
      FDatabaseOpertion->ODatabaseOpertion()->GetRealPlatformIds();
  auto ids = vostra::MakeListResId(static_cast<int>(kinds.size()));
  for (const std::string& id : kinds)
    ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_RealPlatform, id));
  return ids;
}

Ref<IRealPlatform> TRealPlatformManager::GetRealPlatform(const IResPath& aPath) {
  if (!TResPathUtils::IsRealPlatformPath(aPath)) return nullptr;
  const std::string id = aPath->Last()->Id();
  // Callers get a copy, so changing the returned kind does not alter the cached one.
  if (auto cached = FRealPlatformCache->OCache()->Get(id)) return cached->ORealPlatform()->Copy();
  Ref<IRealPlatform> kind = FDatabaseOpertion->ODatabaseOpertion()->GetRealPlatform(id);
  // A copy goes into the cache because the caller receives the original. Nil is not stored, so a
  // kind that was missing or could not be read is looked up again next time.
  if (kind) FRealPlatformCache->OCache()->Put(id, kind->ORealPlatform()->Copy());
  return kind;
}

IBitmap TRealPlatformManager::GetRealPlatformIcon(const IResPath& aPath, bool aIsWhite,
                                                  PtrError aError) {
  if (!TResPathUtils::IsRealPlatformPath(aPath))
    return vostra::TError::SetErrorResult<IBitmap>(nullptr, aError,
                                                   vostra::TError::Make(vostra::ecParamError));
  // Icons are keyed by kind id plus suffix: kind 7 has the icon ids 7_White and 7_Color.
  const std::string iconId = aPath->Last()->Id() + (aIsWhite ? kWhiteIconSuffix : kColorIconSuffix);
  auto bytes = FDatabaseOpertion->ODatabaseOpertion()->GetRealPlatformIcon(iconId, aError);
  // The database operation has set aError by now, so nil is passed on as it is.
  if (!bytes) return nullptr;
  // The view only borrows the bytes, which stay alive in the local variable until the call
  // returns.
  return TBitmap::CreateFromBytes(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

Ref<IRealPlatformNumberInfo> TRealPlatformManager::GetRealPlatformNumberInfo(PtrError aError) {
  return FServerOpertion->OServerOpertion()->GetRealPlatformNumberInfo(aError);
}

IResPath TRealPlatformManager::RealPlatformPathByPath(const IResPath& aPath) {
  // A kind path is answered without a read; any other path is left to the database operation.
  if (TResPathUtils::IsRealPlatformPath(aPath)) return aPath;
  return FDatabaseOpertion->ODatabaseOpertion()->GetRealPlatformPath(aPath);
}

}  // namespace biz
