#pragma once

#include "inquiry/listing/ResIdListVisitor.h"
#include "inquiry/listing/ResVisitorFactoryBase.h"

namespace inquiry {

// The platforms of an account's cloud mails.
class TCloudMailPlatFormResVisitor : public TResIdListVisitor {
 public:
  using TResIdListVisitor::TResIdListVisitor;

 protected:
  ~TCloudMailPlatFormResVisitor() override = default;
};

// Lists the platforms of the cloud mails of the path's account; nothing for a nil path.
class TCloudMailPlatFormResVisitorFactory : public TResVisitorFactoryBase {
 public:
  using TResVisitorFactoryBase::CreateVisitor;
  vostra::Ref<IResVisitor> CreateVisitor(const TRcResPath* aPath,
                                         IListOpertion* aOpertion) const override;
};

}  // namespace inquiry
