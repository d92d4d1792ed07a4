#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TPlatform;

class IPlatform : public virtual vostra::IArcObject {
 public:
  virtual TPlatform* OPlatform() = 0;
};

// One store of the user.
class TPlatform : public vostra::TArcObject,
                  public virtual IPlatform,
                  public virtual vostra::ITitlePrintable {
 public:
  std::string RealPlatformName;  // shown name
  std::string RealPlatformId;    // the kind of sales platform (a real-platform id)
  std::string OpenReportUrl;     // address of the store's reports page

  TPlatform* OPlatform() override { return this; }
  void Reset();
  vostra::Ref<IPlatform> Copy() const;
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TPlatform)

 protected:
  ~TPlatform() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TPlatform)
VOSTRA_PROPERTY(RealPlatformName)
VOSTRA_PROPERTY(RealPlatformId)
VOSTRA_PROPERTY(OpenReportUrl)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
