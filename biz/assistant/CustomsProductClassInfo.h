/*
 * Holds one result of the customs-code search as a reference-counted entity, reached from its
 * interface through OCustomsProductClassInfo and published by name.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TCustomsProductClassInfo;

class ICustomsProductClassInfo : public virtual vostra::IArcObject {
 public:
  virtual TCustomsProductClassInfo* OCustomsProductClassInfo() = 0;
};

// One HS code found by a key word.
class TCustomsProductClassInfo : public vostra::TArcObject,
                                 public virtual ICustomsProductClassInfo {
 public:
  // The code is text and not a number, so leading zeros survive: "0101" stays different from
  // "101".
  std::string Code;
  std::string CnDesp;
  std::string EnDesp;

  TCustomsProductClassInfo* OCustomsProductClassInfo() override { return this; }
  void Reset();
  vostra::Ref<ICustomsProductClassInfo> Copy() const;

  VOSTRA_ARC_CLASS_INFO(TCustomsProductClassInfo)

 protected:
  ~TCustomsProductClassInfo() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TCustomsProductClassInfo)
VOSTRA_PROPERTY(Code)
VOSTRA_PROPERTY(CnDesp)
VOSTRA_PROPERTY(EnDesp)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
