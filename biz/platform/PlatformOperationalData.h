/*
 * Carries three whole numbers about one store and publishes them by name through the class
 * information. Code that holds only the interface reaches the fields through its one method, which
 * returns the object itself.
 */
#pragma once

#include <string>

#include "framework/arc/ArcObject.h"
#include "framework/manager/TitlePrintable.h"
#include "framework/rtti/ClassInfo.h"

namespace biz {

class TPlatformOperationalData;

class IPlatformOperationalData : public virtual vostra::IArcObject {
 public:
  virtual TPlatformOperationalData* OPlatformOperationalData() = 0;
};

// Today's figures of a store.
class TPlatformOperationalData : public vostra::TArcObject,
                                 public virtual IPlatformOperationalData,
                                 public virtual vostra::ITitlePrintable {
 public:
  int ViewsToday = 0;
  int VisitorsToday = 0;
  // -1 stands for a count that failed, so 0 is a real answer: no such buyers.
  int InquiryMailNumber = 0;

  TPlatformOperationalData* OPlatformOperationalData() override { return this; }
  std::string TitleString() override;

  VOSTRA_ARC_CLASS_INFO(TPlatformOperationalData)

 protected:
  ~TPlatformOperationalData() override = default;
};

VOSTRA_BEGIN_CLASS_INFO(TPlatformOperationalData)
VOSTRA_PROPERTY(ViewsToday)
VOSTRA_PROPERTY(VisitorsToday)
VOSTRA_PROPERTY(InquiryMailNumber)
VOSTRA_END_CLASS_INFO()

}  // namespace biz
