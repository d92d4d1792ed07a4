/*
 * Clears, copies and titles a store record. Reset and Copy name each field by hand, so a new field
 * has to be added to both.
 */
#include "biz/platform/Platform.h"

namespace biz {

void TPlatform::Reset() {
  RealPlatformName.clear();
  RealPlatformId.clear();
  OpenReportUrl.clear();
}

vostra::Ref<IPlatform> TPlatform::Copy() const {
  auto copy = vostra::MakeRef<TPlatform>();
  copy->RealPlatformName = RealPlatformName;
  copy->RealPlatformId = RealPlatformId;
  copy->OpenReportUrl = OpenReportUrl;
  return copy;
}

// Name "Shop" and id "p1" give "Shop (p1)".
std::string TPlatform::TitleString() { return RealPlatformName + " (" + RealPlatformId + ")"; }

}  // namespace biz
