#include "inquiry/listing/AccountResVisitorFactory.h"

#include "framework/core/Exception.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"

namespace inquiry {

vostra::Ref<IResVisitor> TAccountResVisitorFactory::CreateVisitor(
    const TRcResPath* aPath, IListOpertion* /*aOpertion*/) const {
  if (aPath != nullptr && aPath->Count() > 0) return nullptr;
  TAccountManager* accounts = AccountManager();
  if (accounts == nullptr) throw vostra::Exception(kTextAccountManagerNotBuilt);
  return vostra::MakeRef<TAccountResVisitor>(accounts->GetAccounts());
}

}  // namespace inquiry
