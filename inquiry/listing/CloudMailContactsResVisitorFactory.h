#pragma once

#include "inquiry/listing/ResIdListVisitor.h"
#include "inquiry/listing/ResVisitorFactoryBase.h"

namespace inquiry {

// The contacts of a platform's cloud mails.
class TCloudMailContactsResVisitor : public TResIdListVisitor {
 public:
  using TResIdListVisitor::TResIdListVisitor;

 protected:
  ~TCloudMailContactsResVisitor() override = default;
};

// Lists the contacts of the platform that a platform path ends with, each
// named by its newest mail; nothing for a nil path.
class TCloudMailContactsResVisitorFactory : public TResVisitorFactoryBase {
 public:
  using TResVisitorFactoryBase::CreateVisitor;
  vostra::Ref<IResVisitor> CreateVisitor(const TRcResPath* aPath,
                                         IListOpertion* aOpertion) const override;
};

}  // namespace inquiry
