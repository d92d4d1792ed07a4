/*
 * Turns contact and contact-group paths into requests on the server manager's customer interface.
 * A method first checks its arguments and the shape of its paths, then reads the ids out of them
 * and passes these on, so a refused call never reaches the server. Listed records come back
 * through the caller's aListProc.
 */
#include "biz/customer/inner/ServerOpertion.h"

#include "biz/server/ServerManager.h"
#include "biz/utils/ResPathUtils.h"

namespace biz::customer::inner {

using vostra::IListResPath;
using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;
using vostra::TError;

namespace {

bool ParamError(PtrError aError) {
  return TError::SetErrorResult(false, aError, TError::Make(vostra::ecParamError));
}

// A nil list counts as empty, so callers that test this first may dereference the list and take
// its front().
bool IsEmpty(const IListResPath& aPaths) { return !aPaths || aPaths->Obj().empty(); }

// Every path is given and has the shape.
bool AllOfShape(const IListResPath& aPaths, bool (*aShape)(const IResPath&)) {
  for (const IResPath& path : aPaths->Obj())
    if (!aShape(path)) return false;
  return true;
}

TCustomerServerInterface* CustomerSi() { return TServerManager::Instance()->CustomerSi(); }

}  // namespace

bool TServerOpertion::GetCustomerGroups(const IResPath& aFolderPath, PtrError aError,
                                        const TListProc<ICustomerGroup>& aListProc) {
  if (!TResPathUtils::IsCustomerFolderPath(aFolderPath)) return ParamError(aError);
  return CustomerSi()->GetGroups(RealAccountIdOf(aFolderPath), aError, aListProc);
}

bool TServerOpertion::GetCustomers(const IResPath& aGroupPath, const std::string& aSearch,
                                   PtrError aError, const TListProc<ICustomer>& aListProc) {
  if (!TResPathUtils::IsCustomerGroupPath(aGroupPath)) return ParamError(aError);
  return CustomerSi()->GetCustomers(RealAccountIdOf(aGroupPath), LastId(aGroupPath), aSearch,
                                    aError, aListProc);
}

bool TServerOpertion::SaveCustomer(const IResPath& aPath, const Ref<ICustomer>& aCustomer,
                                   PtrError aError) {
  if (!aCustomer) return ParamError(aError);
  std::string groupId;
  std::string contactId;
  // A customer path gives both ids: for customer 42 listed under group 7, contactId is 42 and
  // groupId is 7. A group path leaves contactId empty, which stands for a new contact.
  if (TResPathUtils::IsCustomerPath(aPath)) {
    // An existing contact stays in the group it was listed under, built-in
    // groups included: the server reads those ids as "where it is".
    contactId = LastId(aPath);
    groupId = LastId(aPath->Parent());
  } else if (TResPathUtils::IsCustomerGroupPath(aPath)) {
    // A group path that fails this test is a built-in group; groupId then stays empty and the
    // contact is saved into no group.
    if (TResPathUtils::IsEnterCustomerGroupPath(aPath)) groupId = LastId(aPath);
  } else {
    return ParamError(aError);
  }
  return CustomerSi()->SaveCustomer(RealAccountIdOf(aPath), groupId, contactId, aCustomer, aError);
}

bool TServerOpertion::SaveCustomerGroup(const IResPath& aPath, const Ref<ICustomerGroup>& aGroup,
                                        PtrError aError) {
  if (!aGroup) return ParamError(aError);
  std::string groupId;
  // The groupId left empty by a customer folder path asks for a new group.
  if (TResPathUtils::IsCustomerGroupPath(aPath))
    groupId = LastId(aPath);
  else if (!TResPathUtils::IsCustomerFolderPath(aPath))
    return ParamError(aError);
  return CustomerSi()->SaveGroup(RealAccountIdOf(aPath), groupId, aGroup, aError);
}

bool TServerOpertion::DeleteCustomer(const IListResPath& aPaths, PtrError aError) {
  if (IsEmpty(aPaths)) return true;
  if (!AllOfShape(aPaths, &TResPathUtils::IsCustomerPath)) return ParamError(aError);
  // The request carries one account, read from the first path, so the paths must all belong to the
  // same account.
  return CustomerSi()->DeleteCustomer(RealAccountIdOf(aPaths->Obj().front()), IdsOf(aPaths),
                                      aError);
}

bool TServerOpertion::DeleteCustomerGroups(const IListResPath& aPaths, PtrError aError) {
  if (IsEmpty(aPaths)) return true;
  if (!AllOfShape(aPaths, &TResPathUtils::IsCustomerGroupPath)) return ParamError(aError);
  // Unlike the contact requests, this one sends the ids alone, without an account.
  return CustomerSi()->DeleteGroups(IdsOf(aPaths), aError);
}

bool TServerOpertion::MoveCustomerToGroup(const IListResPath& aPaths, const IResPath& aGroupPath,
                                          PtrError aError) {
  if (IsEmpty(aPaths)) return true;
  if (!TResPathUtils::IsCustomerGroupPath(aGroupPath) ||
      !AllOfShape(aPaths, &TResPathUtils::IsCustomerPath))
    return ParamError(aError);
  // Here the account comes from the target group, not from the customers' own paths.
  return CustomerSi()->MoveCustomerToGroup(RealAccountIdOf(aGroupPath), LastId(aGroupPath),
                                           IdsOf(aPaths), aError);
}

}  // namespace biz::customer::inner
