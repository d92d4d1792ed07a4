#pragma once

#include "biz/inner/InnerOpertion.h"
#include "biz/platform/Platform.h"
#include "biz/platform/PlatformOperationalData.h"
#include "biz/server/PlatformServerInterface.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"

namespace biz::platform::inner {

class TServerOpertion;

class IServerOpertion : public virtual IInnerOpertion {
 public:
  virtual TServerOpertion* OServerOpertion() = 0;
};

// The stores' requests: the platform user comes from the path's account,
// the store from its store id.
class TServerOpertion : public TInnerOpertion, public virtual IServerOpertion {
 public:
  using TPeportList = TPlatformServerInterface::TPeportList;

  TServerOpertion* OServerOpertion() override { return this; }

  // The stores of the account of a store folder path, the product library
  // first; False when the list itself is refused.
  bool GetPlatforms(const vostra::IResPath& aFolderPath, vostra::PtrError aError,
                    const TListProc<IPlatform>& aListProc);
  // The store of a path that holds one (a store path or a path inside it).
  vostra::Ref<IPlatform> GetPlatform(const vostra::IResPath& aPath,
                                     vostra::PtrError aError = nullptr);
  TPeportList GetPlatformPeports(const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);
  vostra::Ref<IPlatformOperationalData> GetPlatformOperationalData(
      const vostra::IResPath& aPath, vostra::PtrError aError = nullptr);

 protected:
  ~TServerOpertion() override = default;
};

}  // namespace biz::platform::inner
