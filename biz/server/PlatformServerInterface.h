#pragma once

#include <string>
#include <vector>

#include "biz/platform/Platform.h"
#include "biz/platform/PlatformOperationalData.h"
#include "biz/platform/PlatformPeport.h"
#include "biz/realplatform/RealPlatformNumberInfo.h"
#include "biz/server/BizJsonObj.h"
#include "biz/server/ServerInterfaceBase.h"

namespace biz {

// The user's stores: the list, one store, its reports and today's figures,
// and the counts per kind of sales platform.
class TPlatformServerInterface final : public TServerInterfaceBase {
 public:
  using TPeportList = vostra::Ref<vostra::IArcWarpper<std::vector<vostra::Ref<IPlatformPeport>>>>;

  TPlatformServerInterface();

  // Reports the product library first, then every store of the list fetched
  // by GetPlatform (one request each, a new entity each). A store that fails
  // is left out and its error stays in aError; the result is still True.
  // False when the list is refused or the reply holds no list.
  bool GetPlatforms(const std::string& aAccountId, vostra::PtrError aError,
                    const TListProc<IPlatform>& aListProc);
  vostra::Ref<IPlatform> GetPlatform(const std::string& aAccountId, const std::string& aId,
                                     vostra::PtrError aError = nullptr);
  // The reports in reply order; empty when the reply lists none.
  TPeportList GetPlatformPeports(const std::string& aAccountId, const std::string& aId,
                                 vostra::PtrError aError = nullptr);
  // InquiryMailNumber stays 0: the store manager counts the inquiries.
  vostra::Ref<IPlatformOperationalData> GetPlatformOperationalData(
      const std::string& aAccountId, const std::string& aId, vostra::PtrError aError = nullptr);
  vostra::Ref<IRealPlatformNumberInfo> GetSupportRealPlatformNumberInfo(
      vostra::PtrError aError = nullptr);

  // The server offers no store writes: both raise kTextServerNotSupported and
  // send nothing.
  bool SavePlatform(const std::string& aAccountId, const std::string& aId,
                    const vostra::Ref<IPlatform>& aPlatform, vostra::PtrError aError = nullptr);
  bool DeletePlatform(const std::string& aAccountId, const std::string& aId,
                      vostra::PtrError aError = nullptr);

 private:
  IBizJsonObj FJsonObject;
};

}  // namespace biz
