/*
 * Holds one row of customs trade figures as a reference-counted entity, reached from its interface
 * through OCustomsCodeInfo and published by name through the class info.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TCustomsCodeInfo;

class ICustomsCodeInfo : public virtual vostra::IArcObject {
 public:
  virtual TCustomsCodeInfo* OCustomsCodeInfo() = 0;
};

// One row of trade figures of an HS code.
class TCustomsCodeInfo : public vostra::TArcObject, public virtual ICustomsCodeInfo {
 public:
  // All the fields are text, Year, Value and IsImp included, so they must be converted before any
  // arithmetic or numeric comparison.
  std::string Year;
  std::string Value;
  std::string CnDesp;
  std::string HS;
  std::string CountryCode;
  std::string IsImp;
  std::string CnCountryName;

  TCustomsCodeInfo* OCustomsCodeInfo() override { return this; }
  void Reset();
  vostra::Ref<ICustomsCodeInfo> Copy() const;

  VOSTRA_ARC_CLASS_INFO(TCustomsCodeInfo)

 protected:
  ~TCustomsCodeInfo() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TCustomsCodeInfo)
VOSTRA_PROPERTY(Year)
VOSTRA_PROPERTY(Value)
VOSTRA_PROPERTY(CnDesp)
VOSTRA_PROPERTY(HS)
VOSTRA_PROPERTY(CountryCode)
VOSTRA_PROPERTY(IsImp)
VOSTRA_PROPERTY(CnCountryName)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
