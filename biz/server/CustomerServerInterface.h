#pragma once

#include <string>
#include <vector>

#include "biz/customer/Customer.h"
#include "biz/customer/CustomerGroup.h"
#include "biz/server/ServerInterfaceBase.h"
#include "framework/server/JsonObj.h"

namespace biz {

// The user's contacts ("contacts" on the wire) and their groups.
class TCustomerServerInterface final : public TServerInterfaceBase {
 public:
  TCustomerServerInterface();

  // The built-in groups of all contacts and of ungrouped contacts first (under
  // Biz_CustomerGroupId_All and Biz_CustomerGroupId_None, Count -1 unless the
  // server counts them), then the user's groups. One reused entity.
  bool GetGroups(const std::string& aAccountId, vostra::PtrError aError,
                 const TListProc<ICustomerGroup>& aListProc);
  // Creates (aGroupId empty) or renames a group.
  bool SaveGroup(const std::string& aAccountId, const std::string& aGroupId,
                 const vostra::Ref<ICustomerGroup>& aGroup, vostra::PtrError aError = nullptr);
  bool DeleteGroups(const std::vector<std::string>& aGroupIds, vostra::PtrError aError = nullptr);
  // The contacts of a group (the built-in ones included) matching aSearch.
  // One reused entity, reset before each contact.
  bool GetCustomers(const std::string& aAccountId, const std::string& aGroupId,
                    const std::string& aSearch, vostra::PtrError aError,
                    const TListProc<ICustomer>& aListProc);
  vostra::Ref<ICustomer> GetCustomer(const std::string& aAccountId, const std::string& aId,
                                     vostra::PtrError aError = nullptr);
  // Saves a contact (aId empty: a new one) into aGroupId as given. Tel is
  // not sent.
  bool SaveCustomer(const std::string& aAccountId, const std::string& aGroupId,
                    const std::string& aId, const vostra::Ref<ICustomer>& aCustomer,
                    vostra::PtrError aError = nullptr);
  bool DeleteCustomer(const std::string& aAccountId, const std::vector<std::string>& aIds,
                      vostra::PtrError aError = nullptr);
  // Moves contacts into a group (Biz_CustomerGroupId_None: into none). The
  // group of all contacts takes none: ecParamError without a request.
  bool MoveCustomerToGroup(const std::string& aAccountId, const std::string& aGroupId,
                           const std::vector<std::string>& aIds, vostra::PtrError aError = nullptr);

 private:
  vostra::IJsonObj FJsonObject;
};

}  // namespace biz
