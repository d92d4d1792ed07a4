/*
 * Clears, copies and titles a login account; a new field must be added to both Reset and Copy.
 */
#include "biz/account/Account.h"

namespace biz {

void TAccount::Reset() {
  Name.clear();
  Password.clear();
  RealId.clear();
}

vostra::Ref<IAccount> TAccount::Copy() const {
  auto copy = vostra::MakeRef<TAccount>();
  copy->Name = Name;
  copy->Password = Password;
  copy->RealId = RealId;
  return copy;
}

std::string TAccount::TitleString() { return Name; }

}  // namespace biz
