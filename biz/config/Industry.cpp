/*
 * Clears, duplicates and titles one node of the industry tree; a copy shares no data with its
 * source.
 */
#include "biz/config/Industry.h"

namespace biz {

void TIndustry::Reset() {
  Name.clear();
  ParentId.clear();
}

vostra::Ref<IIndustry> TIndustry::Copy() const {
  auto copy = vostra::MakeRef<TIndustry>();
  copy->Name = Name;
  copy->ParentId = ParentId;
  return copy;
}

std::string TIndustry::TitleString() { return Name; }

}  // namespace biz
