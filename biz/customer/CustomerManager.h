#pragma once

#include <string>
#include <vector>

#include "biz/customer/Customer.h"
#include "biz/customer/CustomerGroup.h"
#include "biz/customer/inner/ServerOpertion.h"
#include "biz/manager/BizManager.h"
#include "framework/data/Cache.h"
#include "framework/typ/ResId.h"
#include "framework/typ/ResPath.h"

namespace biz {

// The user's customers ("contacts" on the business server) and customer
// groups. Lists fetch from the server and keep copies of what came; gets
// answer copies of what was listed, without a request. Saves, deletes and
// moves go to the server first and change the caches only after success.
// Supports, in this order: the customer folder under an account, the
// groups under the folder, the customers under a group.
//
// Called from worker threads; the caches lock themselves.
class TCustomerManager : public TBizManager {
 public:
  // At most this many customers are kept; a full cache drops the oldest.
  static constexpr int kCustomerCacheSize = 500;
  static constexpr int kPageSize = 100;

  static vostra::Ref<ICustomer> CreateCustomer();
  static vostra::Ref<ICustomerGroup> CreateCustomerGroup();
  // The account path plus CustomerFolder:"0"; nil for another path.
  vostra::IResPath CustomerFolderPath(const vostra::IResPath& aAccountPath) const;

  // Copies of what the last lists gave; nil for another path or an element
  // that was never listed (or was dropped since).
  vostra::Ref<ICustomer> GetCustomer(const vostra::IResPath& aPath);
  vostra::Ref<ICustomerGroup> GetCustomerGroup(const vostra::IResPath& aPath);

  // A customer path saves that customer; a group path saves a new one into
  // the group (it enters the cache with the next list).
  bool SaveCustomer(const vostra::IResPath& aPath, const vostra::Ref<ICustomer>& aCustomer,
                    vostra::PtrError aError = nullptr);
  // A group path renames the group; the customer folder path makes a new one.
  bool SaveCustomerGroup(const vostra::IResPath& aPath, const vostra::Ref<ICustomerGroup>& aGroup,
                         vostra::PtrError aError = nullptr);
  bool DeleteCustomer(const vostra::IListResPath& aPaths, vostra::PtrError aError = nullptr);
  bool DeleteCustomerGroups(const vostra::IListResPath& aPaths, vostra::PtrError aError = nullptr);
  // Lists show the move after their next refresh; the caches stay.
  bool MoveCustomerToGroup(const vostra::IListResPath& aPaths, const vostra::IResPath& aGroupPath,
                           vostra::PtrError aError = nullptr);

  // What the supports list: the ids of the groups under a customer folder
  // path, of the customers of a group path holding aSearch. Copies of the
  // elements are cached once the whole reply has come; nil on failure.
  vostra::IListResId ListCustomerGroups(const vostra::IResPath& aFolderPath,
                                        vostra::PtrError aError = nullptr);
  vostra::IListResId ListCustomers(const vostra::IResPath& aGroupPath, const std::string& aSearch,
                                   vostra::PtrError aError = nullptr);

  VOSTRA_SINGLETON(TCustomerManager)

 protected:
  void CreateCaches() override;
  void CreateOpertions() override;
  std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() override;
  void ReleaseOpertionsAndCaches() override;

 private:
  vostra::Ref<customer::inner::IServerOpertion> FServerOpertion;
  vostra::Ref<vostra::ICacheInMemory<ICustomer>> FCustomerCache;
  vostra::Ref<vostra::ICacheInMemory<ICustomerGroup>> FCustomerGroupCache;
};

}  // namespace biz
