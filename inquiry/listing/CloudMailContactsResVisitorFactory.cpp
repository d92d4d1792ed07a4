#include "inquiry/listing/CloudMailContactsResVisitorFactory.h"

#include "inquiry/listing/CloudMailLists.h"

namespace inquiry {

vostra::Ref<IResVisitor> TCloudMailContactsResVisitorFactory::CreateVisitor(
    const TRcResPath* aPath, IListOpertion* /*aOpertion*/) const {
  if (aPath == nullptr) return nullptr;
  return vostra::MakeRef<TCloudMailContactsResVisitor>(
      internal::BuiltInquiryMailManager().GetInquiryContactIds(aPath));
}

}  // namespace inquiry
