/*
 * Wraps the list that the account manager gives in a visitor; a path that holds an id returns
 * before the manager is asked for.
 */
#include "inquiry/listing/AccountResVisitorFactory.h"

#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"

namespace inquiry {

vostra::Ref<IResVisitor> TAccountResVisitorFactory::CreateVisitor(
    const TRcResPath* aPath, IListOpertion* /*aOpertion*/) const {
  if (aPath != nullptr && aPath->Count() > 0) return nullptr;
  return vostra::MakeRef<TAccountResVisitor>(
      BuiltSingleton(AccountManager(), kTextAccountManagerNotBuilt).GetAccounts());
}

}  // namespace inquiry
