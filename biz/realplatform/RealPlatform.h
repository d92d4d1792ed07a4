#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TRealPlatform;

class IRealPlatform : public virtual vostra::IArcObject {
 public:
  virtual TRealPlatform* ORealPlatform() = 0;
};

// A kind of sales platform on which a user may own stores.
class TRealPlatform : public vostra::TArcObject,
                      public virtual IRealPlatform,
                      public virtual vostra::ITitlePrintable {
 public:
  std::string Name;  // shown name, also the title
  std::string Url;   // the platform's web address

  TRealPlatform* ORealPlatform() override { return this; }
  void Reset();
  vostra::Ref<IRealPlatform> Copy() const;
  std::string TitleString() override { return Name; }

  VOSTRA_ARC_CLASS_INFO(TRealPlatform)

 protected:
  ~TRealPlatform() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TRealPlatform)
VOSTRA_PROPERTY(Name)
VOSTRA_PROPERTY(Url)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
