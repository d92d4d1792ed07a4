/*
 * Asks the inquiry-mail manager for the platform ids of a path and wraps them in a visitor, which
 * takes a nil list as an empty one.
 */
#include "inquiry/listing/CloudMailPlatFormResVisitorFactory.h"

#include "inquiry/Texts.h"
#include "inquiry/inquiry/InquiryMailManager.h"

namespace inquiry {

vostra::Ref<IResVisitor> TCloudMailPlatFormResVisitorFactory::CreateVisitor(
    const TRcResPath* aPath, IListOpertion* /*aOpertion*/) const {
  if (aPath == nullptr) return nullptr;
  return vostra::MakeRef<TCloudMailPlatFormResVisitor>(
      BuiltSingleton(InquiryMailManager(), kTextInquiryMailManagerNotBuilt).GetPlatformIds(aPath));
}

}  // namespace inquiry
