/*
 * Searches the templates in list order by domain, ignoring case and passing over null entries.
 */
#include "inquiry/config/AccountInfoTemplate.h"

#include "framework/core/Text.h"

namespace inquiry {

int TRcAccountInfoTemplateList::IndexOfDomain(const std::string& aDomain) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItem(i) && vostra::SameText(GetItem(i)->Domain(), aDomain)) return i;
  }
  return -1;
}

}  // namespace inquiry
