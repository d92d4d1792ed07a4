#pragma once

#include <string>

#include "framework/manager/utils/ResPathUtils.h"

namespace biz {

// The shapes a business path may have, their predicates, the account and
// store prefixes and the ids of the built-in records. A shape names the
// types of the ids from the root; only the industry item's id is compared
// as text. Nil paths give False or nil; nothing raises.
class TResPathUtils : public vostra::TResPathUtils {
 public:
  TResPathUtils() = delete;

  // The configuration item under which the industry tree hangs.
  static const std::string& Biz_ConfigItem_Industry();
  // Built-in customer groups: all contacts, contacts in no group.
  static const std::string& Biz_CustomerGroupId_All();
  static const std::string& Biz_CustomerGroupId_None();
  // The real platform of distribution.
  static const std::string& Biz_PlatformId_Fenxiao();
  // The built-in product library, the first store of every user.
  static const std::string& Biz_PlatformId_Quellin();
  // Built-in product groups: a store's listed goods, the library's goods in
  // no group, a store's goods to change before listing.
  static const std::string& Biz_ProductGroupId_HasDeployed();
  static const std::string& Biz_ProductGroupId_None();
  static const std::string& Biz_ProductGroupId_ToBeDeployed();

  // The id of the path's last element; "" for nil or the root.
  static std::string LastId(const vostra::IResPath& aPath);

  static bool IsConfigFolderPath(const vostra::IResPath& aPath);
  static bool IsConfigItemPath(const vostra::IResPath& aPath);
  static bool IsConfigItemOfIndustryPath(const vostra::IResPath& aPath);
  // The item of the industry tree, then one or more industries.
  static bool IsIndustryPath(const vostra::IResPath& aPath);
  static bool IsRealAccountFolderPath(const vostra::IResPath& aPath);
  static bool IsRealAccountPath(const vostra::IResPath& aPath);
  static bool IsRealPlatformFolderPath(const vostra::IResPath& aPath);
  static bool IsRealPlatformPath(const vostra::IResPath& aPath);
  static bool IsPlatformNumberInfoPath(const vostra::IResPath& aPath);
  static bool IsAccountFolderPath(const vostra::IResPath& aPath);
  static bool IsAccountPath(const vostra::IResPath& aPath);
  static bool IsPlatformFolderPath(const vostra::IResPath& aPath);
  // A store: AccountFolder, Account, PlatformFolder, Platform.
  static bool IsPlatformPath(const vostra::IResPath& aPath);
  static bool IsPlatformOperationalDataPath(const vostra::IResPath& aPath);
  static bool IsProductFolderPath(const vostra::IResPath& aPath);
  static bool IsProductGroupFolderPath(const vostra::IResPath& aPath);
  static bool IsProductGroupPath(const vostra::IResPath& aPath);
  // Under the product folder or under a product group of a store.
  static bool IsProductPath(const vostra::IResPath& aPath);
  static bool IsCustomerFolderPath(const vostra::IResPath& aPath);
  static bool IsCustomerGroupPath(const vostra::IResPath& aPath);
  static bool IsCustomerPath(const vostra::IResPath& aPath);
  static bool IsAssistantFolderPath(const vostra::IResPath& aPath);
  static bool IsAssistantGroupPath(const vostra::IResPath& aPath);
  static bool IsAssistantMessagePath(const vostra::IResPath& aPath);
  static bool IsProductRuleFolderPath(const vostra::IResPath& aPath);
  static bool IsProductRulePath(const vostra::IResPath& aPath);
  static bool IsProductPropertyRulePath(const vostra::IResPath& aPath);

  // The first two ids (all, when fewer) have the account shape.
  static bool IsContainAccountPath(const vostra::IResPath& aPath);
  // The first four ids (all, when fewer) have the store shape.
  static bool IsContainPlatformPath(const vostra::IResPath& aPath);
  // The account path (two ids) every record of a user lies under; else nil.
  static vostra::IResPath AccountPath(const vostra::IResPath& aPath);
  // The store path (four ids) every record of a store lies under; else nil.
  static vostra::IResPath PlatformPath(const vostra::IResPath& aPath);

  // The shape, and the last id is exactly the built-in one.
  static bool IsAllCustomerGroupPath(const vostra::IResPath& aPath);
  static bool IsNoneCustomerGroupPath(const vostra::IResPath& aPath);
  static bool IsHasDeployedProductGroupPath(const vostra::IResPath& aPath);
  static bool IsToBeDeployedProductGroupPath(const vostra::IResPath& aPath);
  static bool IsNoneProductGroupPath(const vostra::IResPath& aPath);
  static bool IsFenxiaoPlatformPath(const vostra::IResPath& aPath);
  static bool IsQuellinPlatformPath(const vostra::IResPath& aPath);

  // Customers may be moved into the group: every path but the two built-in
  // groups of all and of ungrouped contacts (nil and paths of other kinds too).
  static bool IsEnterCustomerGroupPath(const vostra::IResPath& aPath);
};

}  // namespace biz
