/*
 * Clears, copies and titles a group of goods; "Toys" with 12 goods is titled "Toys (12)".
 */
#include "biz/product/ProductGroup.h"

namespace biz {

void TProductGroup::Reset() {
  Name.clear();
  Count = 0;
}

vostra::Ref<IProductGroup> TProductGroup::Copy() const {
  auto copy = vostra::MakeRef<TProductGroup>();
  copy->Name = Name;
  copy->Count = Count;
  return copy;
}

std::string TProductGroup::TitleString() { return Name + " (" + std::to_string(Count) + ")"; }

}  // namespace biz
