/*
 * Turns the pointer to the inquiry-mail manager into a reference, raising when it is nil, so
 * callers need no check.
 */
#include "inquiry/listing/CloudMailLists.h"

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"

namespace inquiry::internal {

TInquiryMailManager& BuiltInquiryMailManager() {
  TInquiryMailManager* manager = InquiryMailManager();
  if (manager == nullptr) throw vostra::Exception(kTextInquiryMailManagerNotBuilt);
  return *manager;
}

}  // namespace inquiry::internal
