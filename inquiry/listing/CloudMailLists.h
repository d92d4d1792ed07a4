#pragma once

#include "inquiry/inquiry/InquiryMailManager.h"

namespace inquiry::internal {

// The inquiry-mail manager that the cloud-mail factories list through;
// raises kTextInquiryMailManagerNotBuilt while it is not built.
TInquiryMailManager& BuiltInquiryMailManager();

}  // namespace inquiry::internal
