/*
 * Holds the search text of a customer listing; Clone copies it into a separate option.
 */
#include "biz/customer/ListCustomerOption.h"

#include <utility>

namespace biz {

TListCustomerOption::TListCustomerOption(std::string aSearchText)
    : FSearchText(std::move(aSearchText)) {}

vostra::Ref<vostra::IListOption> TListCustomerOption::Clone() {
  return vostra::MakeRef<TListCustomerOption>(FSearchText);
}

}  // namespace biz
