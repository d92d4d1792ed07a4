#pragma once

#include "inquiry/listing/ResIdListVisitor.h"
#include "inquiry/listing/ResVisitorFactoryBase.h"

namespace inquiry {

// The mail accounts, by their order in the directory.
class TAccountResVisitor : public TResIdListVisitor {
 public:
  using TResIdListVisitor::TResIdListVisitor;

 protected:
  ~TAccountResVisitor() override = default;
};

// Lists the present mail accounts, which stand at the top: only for a nil or
// empty path; below an account there are none to list. Needs the mail-side
// account manager.
class TAccountResVisitorFactory : public TResVisitorFactoryBase {
 public:
  using TResVisitorFactoryBase::CreateVisitor;
  vostra::Ref<IResVisitor> CreateVisitor(const TRcResPath* aPath,
                                         IListOpertion* aOpertion) const override;
};

}  // namespace inquiry
