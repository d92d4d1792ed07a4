/*
 * Clears, duplicates and titles one contact group.
 */
#include "biz/customer/CustomerGroup.h"

namespace biz {

void TCustomerGroup::Reset() {
  Name.clear();
  Count = 0;
}

vostra::Ref<ICustomerGroup> TCustomerGroup::Copy() const {
  auto copy = vostra::MakeRef<TCustomerGroup>();
  copy->Name = Name;
  copy->Count = Count;
  return copy;
}

std::string TCustomerGroup::TitleString() {
  // For the name "Asia", a count of 3 gives "Asia (3)", 0 gives "Asia (0)" and -1 gives "Asia".
  if (Count == kCountUnknown) return Name;
  return Name + " (" + std::to_string(Count) + ")";
}

}  // namespace biz
