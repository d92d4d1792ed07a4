/*
 * Wraps the contact ids that the inquiry-mail manager finds for the path in a visitor; a nil path
 * returns before the manager is looked up.
 */
#include "inquiry/listing/CloudMailContactsResVisitorFactory.h"

#include "inquiry/Texts.h"
#include "inquiry/inquiry/InquiryMailManager.h"

namespace inquiry {

vostra::Ref<IResVisitor> TCloudMailContactsResVisitorFactory::CreateVisitor(
    const TRcResPath* aPath, IListOpertion* /*aOpertion*/) const {
  if (aPath == nullptr) return nullptr;
  return vostra::MakeRef<TCloudMailContactsResVisitor>(
      BuiltSingleton(InquiryMailManager(), kTextInquiryMailManagerNotBuilt)
          .GetInquiryContactIds(aPath));
}

}  // namespace inquiry
