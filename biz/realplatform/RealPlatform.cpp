/*
 * Clears or copies the name and web address of a platform kind, its only two fields.
 */
#include "biz/realplatform/RealPlatform.h"

namespace biz {

void TRealPlatform::Reset() {
  Name.clear();
  Url.clear();
}

vostra::Ref<IRealPlatform> TRealPlatform::Copy() const {
  auto copy = vostra::MakeRef<TRealPlatform>();
  copy->Name = Name;
  copy->Url = Url;
  return copy;
}

}  // namespace biz
