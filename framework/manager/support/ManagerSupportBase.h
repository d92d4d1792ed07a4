#pragma once

#include <string>

#include "framework/manager/ManagerSupport.h"

namespace vostra {

// A support whose every operation answers the neutral default: no listing
// and no error, nothing to preload, always valid, no title and no detail.
// Supports override what they serve.
class TManagerSupportBase : public TArcObject, public virtual IManagerSupport {
 public:
  Ref<IResVisitor> List(const IResPath& aPath, const Ref<IListOption>& aOption,
                        PtrError aError) override;
  Ref<IResVisitor> ListNew(const IVisitorInfo& aInfo, PtrError aError) override;
  Ref<IResVisitor> ListMore(const IVisitorInfo& aInfo, PtrError aError) override;
  Ref<IResVisitor> ListPage(const IVisitorInfo& aInfo, int aPage, PtrError aError) override;
  void Preload(const IResPath& aPath, PtrError aError) override;
  bool IsValid(const IResPath& aPath) override;
  std::string Title(const IResPath& aPath) override;
  std::string Detail(const IResPath& aPath) override;

 protected:
  ~TManagerSupportBase() override = default;
};

}  // namespace vostra
