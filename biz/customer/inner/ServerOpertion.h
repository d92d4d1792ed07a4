#pragma once

#include <string>

#include "biz/customer/Customer.h"
#include "biz/customer/CustomerGroup.h"
#include "biz/inner/InnerOpertion.h"
#include "biz/server/ServerInterfaceBase.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"

namespace biz::customer::inner {

class TServerOpertion;

class IServerOpertion : public virtual IInnerOpertion {
 public:
  virtual TServerOpertion* OServerOpertion() = 0;
};

// The user's contacts and contact groups on the business server, through
// the server manager's customer interface. Every call names its records by
// path and sends the platform user behind the path's login account; a path
// of the wrong shape is ecParamError and sends nothing.
class TServerOpertion : public TInnerOpertion, public virtual IServerOpertion {
 public:
  TServerOpertion* OServerOpertion() override { return this; }

  // The groups under a customer folder path: the built-in groups of all and
  // of ungrouped contacts, then the user's groups (one reused entity).
  bool GetCustomerGroups(const vostra::IResPath& aFolderPath, vostra::PtrError aError,
                         const TListProc<ICustomerGroup>& aListProc);
  // The contacts of a group path holding aSearch (all for an empty text).
  bool GetCustomers(const vostra::IResPath& aGroupPath, const std::string& aSearch,
                    vostra::PtrError aError, const TListProc<ICustomer>& aListProc);
  // A customer path saves that contact into the group it was listed under;
  // a group path saves a new contact into that group, or into none for the
  // two built-in groups.
  bool SaveCustomer(const vostra::IResPath& aPath, const vostra::Ref<ICustomer>& aCustomer,
                    vostra::PtrError aError = nullptr);
  // A group path renames that group; the customer folder path makes a new one.
  bool SaveCustomerGroup(const vostra::IResPath& aPath, const vostra::Ref<ICustomerGroup>& aGroup,
                         vostra::PtrError aError = nullptr);
  // Every path a customer path; nothing is sent for none.
  bool DeleteCustomer(const vostra::IListResPath& aPaths, vostra::PtrError aError = nullptr);
  // Every path a group path; nothing is sent for none.
  bool DeleteCustomerGroups(const vostra::IListResPath& aPaths, vostra::PtrError aError = nullptr);
  // Every path a customer path and the target a group path (but not the
  // group of all contacts); nothing is sent for no customers, whatever the
  // target.
  bool MoveCustomerToGroup(const vostra::IListResPath& aPaths, const vostra::IResPath& aGroupPath,
                           vostra::PtrError aError = nullptr);

 protected:
  ~TServerOpertion() override = default;
};

}  // namespace biz::customer::inner
