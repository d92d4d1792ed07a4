#include "inquiry/listing/CloudMailPlatFormResVisitorFactory.h"

#include "inquiry/listing/CloudMailLists.h"

namespace inquiry {

vostra::Ref<IResVisitor> TCloudMailPlatFormResVisitorFactory::CreateVisitor(
    const TRcResPath* aPath, IListOpertion* /*aOpertion*/) const {
  if (aPath == nullptr) return nullptr;
  return vostra::MakeRef<TCloudMailPlatFormResVisitor>(
      internal::BuiltInquiryMailManager().GetPlatformIds(aPath));
}

}  // namespace inquiry
