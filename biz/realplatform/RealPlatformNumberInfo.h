/*
 * Carries the counts and links per kind of sales platform as one reference-counted object, whose
 * fields are also listed in a class info table so that they can be reached by name.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TRealPlatformNumberInfo;

class IRealPlatformNumberInfo : public virtual vostra::IArcObject {
 public:
  virtual TRealPlatformNumberInfo* ORealPlatformNumberInfo() = 0;
};

// Counts per kind of sales platform: a count and a link for each of six kinds.
class TRealPlatformNumberInfo : public vostra::TArcObject, public virtual IRealPlatformNumberInfo {
 public:
  // Counts start at 0 and links empty, so a field that was not filled in cannot be told from a
  // real zero.
  int Yz = 0;
  int Oz = 0;
  int All = 0;
  int Nmz = 0;
  int Fz = 0;
  int Bmz = 0;
  std::string OzUrl;
  std::string AllUrl;
  std::string NmzUrl;
  std::string FzUrl;
  std::string BmzUrl;
  std::string YzUrl;

  TRealPlatformNumberInfo* ORealPlatformNumberInfo() override { return this; }

  VOSTRA_ARC_CLASS_INFO(TRealPlatformNumberInfo)

 protected:
  ~TRealPlatformNumberInfo() override = default;
};

// The twelve entries match the twelve fields by name; a field added or renamed above must be
// changed here too.
VOSTRA_BEGIN_CLASS_INFO(TRealPlatformNumberInfo)
VOSTRA_PROPERTY(Yz)
VOSTRA_PROPERTY(Oz)
VOSTRA_PROPERTY(All)
VOSTRA_PROPERTY(Nmz)
VOSTRA_PROPERTY(Fz)
VOSTRA_PROPERTY(Bmz)
VOSTRA_PROPERTY(OzUrl)
VOSTRA_PROPERTY(AllUrl)
VOSTRA_PROPERTY(NmzUrl)
VOSTRA_PROPERTY(FzUrl)
VOSTRA_PROPERTY(BmzUrl)
VOSTRA_PROPERTY(YzUrl)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
