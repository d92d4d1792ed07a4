#pragma once

#include "inquiry/listing/ResIdListVisitor.h"
#include "inquiry/listing/ResVisitorFactoryBase.h"

namespace inquiry {

// Cloud mails of a platform or a contact.
class TCloudMailResVisitor : public TResIdListVisitor {
 public:
  using TResIdListVisitor::TResIdListVisitor;

 protected:
  ~TCloudMailResVisitor() override = default;
};

// Lists cloud mails; nothing for a nil path. With an IMailListOpertion it
// lists every mail of the path's platform (deleted ones too) filtered and
// ordered as the option says, and nothing for a sort mode outside 0 to 4;
// with any other option or none, the undeleted mails of the platform, oldest
// first.
class TCloudMailResVisitorFactory : public TResVisitorFactoryBase {
 public:
  using TResVisitorFactoryBase::CreateVisitor;
  vostra::Ref<IResVisitor> CreateVisitor(const TRcResPath* aPath,
                                         IListOpertion* aOpertion) const override;
};

}  // namespace inquiry
