#pragma once

#include "biz/inner/InnerOpertion.h"
#include "biz/realplatform/RealPlatformNumberInfo.h"
#include "framework/error/Error.h"

namespace biz::realplatform::inner {

class TServerOpertion;

class IServerOpertion : public virtual IInnerOpertion {
 public:
  virtual TServerOpertion* OServerOpertion() = 0;
};

// The counts and links per kind of sales platform from the business server.
class TServerOpertion : public TInnerOpertion, public virtual IServerOpertion {
 public:
  TServerOpertion* OServerOpertion() override { return this; }

  vostra::Ref<IRealPlatformNumberInfo> GetRealPlatformNumberInfo(vostra::PtrError aError = nullptr);

 protected:
  ~TServerOpertion() override = default;
};

}  // namespace biz::realplatform::inner
