#pragma once

#include <string>
#include <vector>

#include "biz/manager/BizManager.h"
#include "biz/platform/Platform.h"
#include "biz/platform/PlatformOperationalData.h"
#include "biz/platform/inner/ServerOpertion.h"
#include "framework/data/Cache.h"

namespace biz {

// The user's stores (the product library first): listed and loaded from the
// business server and kept in memory, with today's figures and the report
// links of a store, fetched anew each time. Supports, in this order: the
// store folder of an account, the stores, the one operational-data element
// of a store.
class TPlatformManager : public TBizManager {
 public:
  using TPeportList = platform::inner::TServerOpertion::TPeportList;

  static constexpr int kPageSize = 100;
  static constexpr const char* kOperationalDataId = "OperationalData";

  // The store folder of an account path; nil for another path.
  vostra::IResPath PlatformFolderPath(const vostra::IResPath& aAccountPath) const;

  // The Platform ids of a store folder path, each store kept in memory;
  // ecParamError for another path, nil when the list is refused.
  vostra::IListResId GetPlatformIds(const vostra::IResPath& aPath,
                                    vostra::PtrError aError = nullptr);
  // A copy of the store of a store path once it was listed or preloaded; nil
  // otherwise.
  vostra::Ref<IPlatform> GetPlatform(const vostra::IResPath& aPath);
  // Loads the store of a store path from the server; memory changes only on
  // success.
  bool PreloadPlatform(const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);
  // Today's figures of a store (a store path or its operational-data path):
  // the server's views and visitors with the number of buyers whose
  // inquiries are new (-1 when that count failed). When only the count
  // worked, zeros with the count and the server's error; nil when both failed.
  vostra::Ref<IPlatformOperationalData> GetPlatformOperationalData(
      const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);
  // The report links of a store path, not kept.
  TPeportList GetPlatformPeports(const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);

  VOSTRA_SINGLETON(TPlatformManager)

 protected:
  void CreateCaches() override;
  void CreateOpertions() override;
  std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() override;
  void InstallHook() override;
  void ClearHook() override;
  void ReleaseOpertionsAndCaches() override;

 private:
  // The platform kind of the loaded store of a store path; empty otherwise.
  std::string RealPlatformIdOfStore(const vostra::IResPath& aPath);
  // The mail engine's count for a platform kind; -1 when it is not there or
  // fails.
  static int CountNewInquiryBuyers(const std::string& aRealPlatformId);

  vostra::Ref<platform::inner::IServerOpertion> FServerOpertion;
  vostra::Ref<vostra::ICacheInMemory<IPlatform>> FPlatformCache;
};

}  // namespace biz
