#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TCustomsCodeConfig;

class ICustomsCodeConfig : public virtual vostra::IArcObject {
 public:
  virtual TCustomsCodeConfig* OCustomsCodeConfig() = 0;
};

// What the customs-code search offers.
class TCustomsCodeConfig : public vostra::TArcObject, public virtual ICustomsCodeConfig {
 public:
  bool CanPayQuery = false;  // the paid query is offered
  std::string PayQueryUrl;   // its web page
  std::string FreeYear;      // the year the free query serves

  TCustomsCodeConfig* OCustomsCodeConfig() override { return this; }

  VOSTRA_ARC_CLASS_INFO(TCustomsCodeConfig)

 protected:
  ~TCustomsCodeConfig() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TCustomsCodeConfig)
VOSTRA_PROPERTY(CanPayQuery)
VOSTRA_PROPERTY(PayQueryUrl)
VOSTRA_PROPERTY(FreeYear)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
