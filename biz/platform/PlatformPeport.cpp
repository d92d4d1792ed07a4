/*
 * Clears and duplicates a report link field by field, so a new field must be added to both
 * methods.
 */
#include "biz/platform/PlatformPeport.h"

namespace biz {

void TPlatformPeport::Reset() {
  Name.clear();
  Url.clear();
}

vostra::Ref<IPlatformPeport> TPlatformPeport::Copy() const {
  auto copy = vostra::MakeRef<TPlatformPeport>();
  copy->Name = Name;
  copy->Url = Url;
  return copy;
}

}  // namespace biz
