/*
 * Carries the links of one server reply as a reference-counted entity. The configuration manager
 * takes the links out through OCommonUrls and stores them in fields of its own, so this object is
 * needed only until they are copied.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TCommonUrls;

class ICommonUrls : public virtual vostra::IArcObject {
 public:
  virtual TCommonUrls* OCommonUrls() = 0;
};

// Links that the server publishes.
class TCommonUrls : public vostra::TArcObject, public virtual ICommonUrls {
 public:
  std::string CommonBuyPlatformUrl;
  std::string CommonRegisterUrl;
  std::string CommonCustomerServiceUrl;
  std::string CommonFindPasswordUrl;
  std::string CommonNewsUrl;
  std::string CommonHelpCenter;

  TCommonUrls* OCommonUrls() override { return this; }
  void Reset();
  vostra::Ref<ICommonUrls> Copy() const;

  VOSTRA_ARC_CLASS_INFO(TCommonUrls)

 protected:
  ~TCommonUrls() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TCommonUrls)
VOSTRA_PROPERTY(CommonBuyPlatformUrl)
VOSTRA_PROPERTY(CommonRegisterUrl)
VOSTRA_PROPERTY(CommonCustomerServiceUrl)
VOSTRA_PROPERTY(CommonFindPasswordUrl)
VOSTRA_PROPERTY(CommonNewsUrl)
VOSTRA_PROPERTY(CommonHelpCenter)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
