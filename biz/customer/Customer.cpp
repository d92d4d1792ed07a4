/*
 * Clears, duplicates and titles one contact. Reset and Copy name the fields one by one, so a new
 * field must be added to both, or it goes stale or gets lost.
 */
#include "biz/customer/Customer.h"

namespace biz {

void TCustomer::Reset() {
  Name.clear();
  Company.clear();
  Email.clear();
  IndustryId.clear();
  Tel.clear();
  Remark.clear();
  Lang = kLangUnset;
  ImageUrl.clear();
}

vostra::Ref<ICustomer> TCustomer::Copy() const {
  auto copy = vostra::MakeRef<TCustomer>();
  copy->Name = Name;
  copy->Company = Company;
  copy->Email = Email;
  copy->IndustryId = IndustryId;
  copy->Tel = Tel;
  copy->Remark = Remark;
  copy->Lang = Lang;
  copy->ImageUrl = ImageUrl;
  return copy;
}

std::string TCustomer::TitleString() { return Name; }

}  // namespace biz
