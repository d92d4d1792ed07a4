/*
 * Gives each operation an answer that does nothing. The listings leave aError untouched, so nil
 * without an error means not served rather than failed.
 */
#include "framework/manager/support/ManagerSupportBase.h"

namespace vostra {

Ref<IResVisitor> TManagerSupportBase::List(const IResPath&, const Ref<IListOption>&, PtrError) {
  return nullptr;
}

Ref<IResVisitor> TManagerSupportBase::ListNew(const IVisitorInfo&, PtrError) { return nullptr; }

Ref<IResVisitor> TManagerSupportBase::ListMore(const IVisitorInfo&, PtrError) { return nullptr; }

Ref<IResVisitor> TManagerSupportBase::ListPage(const IVisitorInfo&, int, PtrError) {
  return nullptr;
}

void TManagerSupportBase::Preload(const IResPath&, PtrError) {}

// True, because a support that cannot check must not make its resources look gone.
bool TManagerSupportBase::IsValid(const IResPath&) { return true; }

std::string TManagerSupportBase::Title(const IResPath&) { return {}; }

std::string TManagerSupportBase::Detail(const IResPath&) { return {}; }

}  // namespace vostra
