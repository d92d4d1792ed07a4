#pragma once

#include <string>
#include <vector>

#include "biz/image/Bitmap.h"
#include "biz/manager/BizManager.h"
#include "biz/realplatform/RealPlatform.h"
#include "biz/realplatform/RealPlatformNumberInfo.h"
#include "biz/realplatform/inner/DatabaseOpertion.h"
#include "biz/realplatform/inner/ServerOpertion.h"
#include "framework/data/Cache.h"

namespace biz {

// The kinds of sales platform (from the profiles library) with their icons,
// the kind of a store, and the counts per kind that the business server
// gives for the home page. Supports, in this order: the platform-kind folder,
// the kinds, the one number-info element.
class TRealPlatformManager : public TBizManager {
 public:
  static constexpr int kPageSize = 100;
  static constexpr const char* kNumberInfoId = "NumberInfo";
  static constexpr const char* kWhiteIconSuffix = "_White";
  static constexpr const char* kColorIconSuffix = "_Color";

  // RealPlatformFolder:"0" (nil while stopped).
  vostra::IResPath FolderPath() const { return FolderPathAt(0); }

  // The kinds' RealPlatform ids by their Order; none while the library is closed.
  vostra::IListResId GetRealPlatformIds();
  // A copy of the kind of a platform-kind path; nil for another path or a
  // kind the library does not hold.
  vostra::Ref<IRealPlatform> GetRealPlatform(const vostra::IResPath& aPath);
  // The white or the colour icon of a platform kind. ecParamError for another
  // path, ecInnerError while the library is closed, ecOtherError for a kind
  // without that icon; nil without an error for bytes that are no picture.
  IBitmap GetRealPlatformIcon(const vostra::IResPath& aPath, bool aIsWhite,
                              vostra::PtrError aError = nullptr);
  // The counts and links from the server, fetched anew on every call.
  vostra::Ref<IRealPlatformNumberInfo> GetRealPlatformNumberInfo(vostra::PtrError aError = nullptr);
  // A platform-kind path itself; for a store or a path inside one, the kind
  // of that store (known once the store was loaded); else nil.
  vostra::IResPath RealPlatformPathByPath(const vostra::IResPath& aPath);

  VOSTRA_SINGLETON(TRealPlatformManager)

 protected:
  void CreateCaches() override;
  void CreateOpertions() override;
  std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() override;
  void InstallHook() override;
  void ClearHook() override;
  void ReleaseOpertionsAndCaches() override;

 private:
  vostra::Ref<realplatform::inner::IServerOpertion> FServerOpertion;
  vostra::Ref<realplatform::inner::IDatabaseOpertion> FDatabaseOpertion;
  vostra::Ref<vostra::ICacheInMemory<IRealPlatform>> FRealPlatformCache;
};

}  // namespace biz
