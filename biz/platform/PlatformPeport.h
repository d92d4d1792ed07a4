/*
 * Holds a report link as two plain texts, readable through the class information and reachable
 * from the interface without a cast.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TPlatformPeport;

class IPlatformPeport : public virtual vostra::IArcObject {
 public:
  virtual TPlatformPeport* OPlatformPeport() = 0;
};

// One report link of a store.
class TPlatformPeport : public vostra::TArcObject, public virtual IPlatformPeport {
 public:
  std::string Name;
  std::string Url;

  TPlatformPeport* OPlatformPeport() override { return this; }
  void Reset();
  // The result shares nothing with this object, so changing one leaves the other as it was.
  vostra::Ref<IPlatformPeport> Copy() const;

  VOSTRA_ARC_CLASS_INFO(TPlatformPeport)

 protected:
  ~TPlatformPeport() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TPlatformPeport)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(Url)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
