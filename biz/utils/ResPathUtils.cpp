/*
 * Decides which kind of business record a path points to by matching the types of its ids against
 * fixed shapes. A shape function tests the id at n-1 and hands n-1 to its parent shape, until a
 * root folder ends the chain. The public predicates run a shape over the full length through
 * Whole, or through BuiltIn when the last id must also equal a known text. The account and store
 * prefix queries run the same shapes over the first two or four ids only.
 */
#include "biz/utils/ResPathUtils.h"

#include <algorithm>

#include "biz/typ/ResType.h"

namespace biz {

using vostra::IResPath;

namespace {

using Base = vostra::TResPathUtils;

// The shape tests on the first aLength ids of a path: the id at aLength-1
// has the shape's last type and the first aLength-1 ids have its parent shape.

bool Last(const IResPath& aPath, int aLength, const vostra::Ref<vostra::IResType>& aType) {
  // The length test comes first: a path too short for its shape reaches length 0 here and fails
  // instead of asking for index -1.
  return aLength > 0 && Base::IsTypeAt(aPath, aLength - 1, aType);
}

bool RootFolder(const IResPath& aPath, int aLength, const vostra::Ref<vostra::IResType>& aType) {
  // Nothing but the root prefix may stand before the folder. For a path of the folder alone,
  // aLength is 1 and the prefix has length 0.
  return Last(aPath, aLength, aType) && Base::IsRootPrefix(aPath, aLength - 1);
}

bool LastIdIs(const IResPath& aPath, int aLength, const std::string& aId) {
  // Needs a path with at least aLength ids and aLength above 0. Callers put the shape test before
  // it in an && so that this holds.
  return aPath->At(aLength - 1)->Id() == aId;
}

bool ConfigFolder(const IResPath& p, int n) { return RootFolder(p, n, ResType_ConfigFolder); }
// With the ids ConfigFolder, ConfigItem and n = 2, Last looks at index 1 and ConfigFolder at index
// 0.
bool ConfigItem(const IResPath& p, int n) {
  return Last(p, n, ResType_ConfigItem) && ConfigFolder(p, n - 1);
}
bool ConfigItemOfIndustry(const IResPath& p, int n) {
  return ConfigItem(p, n) && LastIdIs(p, n, TResPathUtils::Biz_ConfigItem_Industry());
}
// A chain of industries under the industry item. Walked as a loop: a stored
// path may be long, and its length must not decide the stack depth.
bool Industry(const IResPath& p, int n) {
  // For ConfigFolder, the industry item, Industry, Industry with n = 4: at k = 4 the first three
  // ids end in an Industry, so the item test fails; at k = 3 the first two ids end in the item and
  // the result is True.
  for (int k = n; Last(p, k, ResType_Industry); --k)
    if (ConfigItemOfIndustry(p, k - 1)) return true;
  // Reached when the id at k-1 is no industry or none is left. The industry item alone ends here
  // at once, since at least one industry is needed.
  return false;
}

bool RealAccountFolder(const IResPath& p, int n) {
  return RootFolder(p, n, ResType_RealAccountFolder);
}
bool RealAccount(const IResPath& p, int n) {
  return Last(p, n, ResType_RealAccount) && RealAccountFolder(p, n - 1);
}
bool RealPlatformFolder(const IResPath& p, int n) {
  return RootFolder(p, n, ResType_RealPlatformFolder);
}
bool RealPlatform(const IResPath& p, int n) {
  return Last(p, n, ResType_RealPlatform) && RealPlatformFolder(p, n - 1);
}
// A sibling of RealPlatform: it hangs directly under the real platform folder, not under a single
// platform.
bool PlatformNumberInfo(const IResPath& p, int n) {
  return Last(p, n, ResType_PlatformNumberInfo) && RealPlatformFolder(p, n - 1);
}

bool AccountFolder(const IResPath& p, int n) { return RootFolder(p, n, ResType_AccountFolder); }
// The store, customer and assistant shapes all rest on this one, so a change here reaches every
// one of them.
bool Account(const IResPath& p, int n) {
  return Last(p, n, ResType_Account) && AccountFolder(p, n - 1);
}
bool PlatformFolder(const IResPath& p, int n) {
  return Last(p, n, ResType_PlatformFolder) && Account(p, n - 1);
}
// A store is four ids deep: for n = 4 the calls check Platform at index 3, PlatformFolder at 2,
// Account at 1 and AccountFolder at 0.
bool Platform(const IResPath& p, int n) {
  return Last(p, n, ResType_Platform) && PlatformFolder(p, n - 1);
}
bool PlatformOperationalData(const IResPath& p, int n) {
  return Last(p, n, ResType_PlatformOperationalData) && Platform(p, n - 1);
}
bool ProductFolder(const IResPath& p, int n) {
  return Last(p, n, ResType_ProductFolder) && Platform(p, n - 1);
}
bool ProductGroupFolder(const IResPath& p, int n) {
  return Last(p, n, ResType_ProductGroupFolder) && Platform(p, n - 1);
}
// Six ids: the four of the store, then the group folder and the group.
bool ProductGroup(const IResPath& p, int n) {
  return Last(p, n, ResType_ProductGroup) && ProductGroupFolder(p, n - 1);
}
bool Product(const IResPath& p, int n) {
  // The two parents differ in depth: a product under the product folder has six ids, one under a
  // product group has seven. Its position therefore cannot be assumed from the type.
  return Last(p, n, ResType_Product) && (ProductFolder(p, n - 1) || ProductGroup(p, n - 1));
}

bool CustomerFolder(const IResPath& p, int n) {
  return Last(p, n, ResType_CustomerFolder) && Account(p, n - 1);
}
bool CustomerGroup(const IResPath& p, int n) {
  return Last(p, n, ResType_CustomerGroup) && CustomerFolder(p, n - 1);
}
// A customer is accepted only inside a group, as the fifth id; one placed directly under the
// customer folder fails.
bool Customer(const IResPath& p, int n) {
  return Last(p, n, ResType_Customer) && CustomerGroup(p, n - 1);
}

bool AssistantFolder(const IResPath& p, int n) {
  return Last(p, n, ResType_AssistantFolder) && Account(p, n - 1);
}
bool AssistantGroup(const IResPath& p, int n) {
  return Last(p, n, ResType_AssistantGroup) && AssistantFolder(p, n - 1);
}
bool AssistantMessage(const IResPath& p, int n) {
  return Last(p, n, ResType_AssistantMessage) && AssistantGroup(p, n - 1);
}

// Rules start at the root and not under an account, so AccountPath gives nil for them.
bool ProductRuleFolder(const IResPath& p, int n) {
  return RootFolder(p, n, ResType_ProductRuleFolder);
}
bool ProductRule(const IResPath& p, int n) {
  return Last(p, n, ResType_ProductRule) && ProductRuleFolder(p, n - 1);
}
// Three ids: the rule folder, the rule and the property rule.
bool ProductPropertyRule(const IResPath& p, int n) {
  return Last(p, n, ResType_ProductPropertyRule) && ProductRule(p, n - 1);
}

// The whole path has the shape.
template <bool (*Shape)(const IResPath&, int)>
bool Whole(const IResPath& aPath) {
  // Taking the full count makes the match exact: a store path fails the Account shape although it
  // begins with an account.
  return Shape(aPath, Base::CountOf(aPath));
}

// The whole path has the shape and its last id is aId.
template <bool (*Shape)(const IResPath&, int)>
bool BuiltIn(const IResPath& aPath, const std::string& aId) {
  const int n = Base::CountOf(aPath);
  // The shape must be tested first, as it proves that there is a last id to compare.
  return Shape(aPath, n) && LastIdIs(aPath, n, aId);
}

}  // namespace

// This and the ids below are local statics, made on first call, so static objects of other
// translation units can use them whatever the initialisation order. The returned references stay
// valid until static destruction.
const std::string& TResPathUtils::Biz_ConfigItem_Industry() {
  static const std::string id = "Industry";
  return id;
}
const std::string& TResPathUtils::Biz_CustomerGroupId_All() {
  static const std::string id = "96801BCB-6487-4ACA-B3AE-EC4073E2363C";
  return id;
}
const std::string& TResPathUtils::Biz_CustomerGroupId_None() {
  static const std::string id = "15223B01-3FEA-4EF1-9EC7-F33973218184";
  return id;
}
const std::string& TResPathUtils::Biz_PlatformId_Fenxiao() {
  static const std::string id = "9999";
  return id;
}
const std::string& TResPathUtils::Biz_PlatformId_Quellin() {
  static const std::string id = "DEFAULT_PLATFORM_001";
  return id;
}
const std::string& TResPathUtils::Biz_ProductGroupId_HasDeployed() {
  static const std::string id = "A435C8F6-9355-4B29-8D50-1F0A582784B3";
  return id;
}
const std::string& TResPathUtils::Biz_ProductGroupId_None() {
  static const std::string id = "6DBC28D8-4BAE-4972-8941-B45B91131FAA";
  return id;
}
const std::string& TResPathUtils::Biz_ProductGroupId_ToBeDeployed() {
  static const std::string id = "2A36DE26-6172-414F-AB1C-7C732A8E10BC";
  return id;
}

std::string TResPathUtils::LastId(const IResPath& aPath) {
  // Nil and the root are ruled out before Last, which needs an element.
  return aPath && !aPath->IsRoot() ? aPath->Last()->Id() : std::string();
}

bool TResPathUtils::IsConfigFolderPath(const IResPath& aPath) { return Whole<ConfigFolder>(aPath); }
bool TResPathUtils::IsConfigItemPath(const IResPath& aPath) { return Whole<ConfigItem>(aPath); }
// Such a path satisfies IsConfigItemPath too, so code that tells the two apart must ask this one
// first.
bool TResPathUtils::IsConfigItemOfIndustryPath(const IResPath& aPath) {
  return Whole<ConfigItemOfIndustry>(aPath);
}
bool TResPathUtils::IsIndustryPath(const IResPath& aPath) { return Whole<Industry>(aPath); }
bool TResPathUtils::IsRealAccountFolderPath(const IResPath& aPath) {
  return Whole<RealAccountFolder>(aPath);
}
bool TResPathUtils::IsRealAccountPath(const IResPath& aPath) { return Whole<RealAccount>(aPath); }
bool TResPathUtils::IsRealPlatformFolderPath(const IResPath& aPath) {
  return Whole<RealPlatformFolder>(aPath);
}
bool TResPathUtils::IsRealPlatformPath(const IResPath& aPath) { return Whole<RealPlatform>(aPath); }
bool TResPathUtils::IsPlatformNumberInfoPath(const IResPath& aPath) {
  return Whole<PlatformNumberInfo>(aPath);
}
bool TResPathUtils::IsAccountFolderPath(const IResPath& aPath) {
  return Whole<AccountFolder>(aPath);
}
bool TResPathUtils::IsAccountPath(const IResPath& aPath) { return Whole<Account>(aPath); }
bool TResPathUtils::IsPlatformFolderPath(const IResPath& aPath) {
  return Whole<PlatformFolder>(aPath);
}
bool TResPathUtils::IsPlatformPath(const IResPath& aPath) { return Whole<Platform>(aPath); }
bool TResPathUtils::IsPlatformOperationalDataPath(const IResPath& aPath) {
  return Whole<PlatformOperationalData>(aPath);
}
bool TResPathUtils::IsProductFolderPath(const IResPath& aPath) {
  return Whole<ProductFolder>(aPath);
}
bool TResPathUtils::IsProductGroupFolderPath(const IResPath& aPath) {
  return Whole<ProductGroupFolder>(aPath);
}
bool TResPathUtils::IsProductGroupPath(const IResPath& aPath) { return Whole<ProductGroup>(aPath); }
bool TResPathUtils::IsProductPath(const IResPath& aPath) { return Whole<Product>(aPath); }
bool TResPathUtils::IsCustomerFolderPath(const IResPath& aPath) {
  return Whole<CustomerFolder>(aPath);
}
bool TResPathUtils::IsCustomerGroupPath(const IResPath& aPath) {
  return Whole<CustomerGroup>(aPath);
}
bool TResPathUtils::IsCustomerPath(const IResPath& aPath) { return Whole<Customer>(aPath); }
bool TResPathUtils::IsAssistantFolderPath(const IResPath& aPath) {
  return Whole<AssistantFolder>(aPath);
}
bool TResPathUtils::IsAssistantGroupPath(const IResPath& aPath) {
  return Whole<AssistantGroup>(aPath);
}
bool TResPathUtils::IsAssistantMessagePath(const IResPath& aPath) {
  return Whole<AssistantMessage>(aPath);
}
bool TResPathUtils::IsProductRuleFolderPath(const IResPath& aPath) {
  return Whole<ProductRuleFolder>(aPath);
}
bool TResPathUtils::IsProductRulePath(const IResPath& aPath) { return Whole<ProductRule>(aPath); }
bool TResPathUtils::IsProductPropertyRulePath(const IResPath& aPath) {
  return Whole<ProductPropertyRule>(aPath);
}

bool TResPathUtils::IsContainAccountPath(const IResPath& aPath) {
  // A longer path is cut to two ids, so a customer path of five is tested as its account. A path
  // of the account folder alone stays at length 1 and fails, because its last id is no Account.
  return Account(aPath, std::min(CountOf(aPath), 2));
}
bool TResPathUtils::IsContainPlatformPath(const IResPath& aPath) {
  // The same cut at four ids: a product path of seven is tested as its store, while one ending at
  // the platform folder has three and fails.
  return Platform(aPath, std::min(CountOf(aPath), 4));
}
IResPath TResPathUtils::AccountPath(const IResPath& aPath) {
  // Prefix is reached only after the test has proved that two ids exist. The 2 must stay equal to
  // the limit in IsContainAccountPath.
  return IsContainAccountPath(aPath) ? aPath->Prefix(2) : nullptr;
}
IResPath TResPathUtils::PlatformPath(const IResPath& aPath) {
  // The 4 is the depth of the Platform shape and must stay equal to the limit in
  // IsContainPlatformPath.
  return IsContainPlatformPath(aPath) ? aPath->Prefix(4) : nullptr;
}

bool TResPathUtils::IsAllCustomerGroupPath(const IResPath& aPath) {
  return BuiltIn<CustomerGroup>(aPath, Biz_CustomerGroupId_All());
}
bool TResPathUtils::IsNoneCustomerGroupPath(const IResPath& aPath) {
  return BuiltIn<CustomerGroup>(aPath, Biz_CustomerGroupId_None());
}
// The store's own id is not looked at here or in the next two, so the built-in group matches under
// any store.
bool TResPathUtils::IsHasDeployedProductGroupPath(const IResPath& aPath) {
  return BuiltIn<ProductGroup>(aPath, Biz_ProductGroupId_HasDeployed());
}
bool TResPathUtils::IsToBeDeployedProductGroupPath(const IResPath& aPath) {
  return BuiltIn<ProductGroup>(aPath, Biz_ProductGroupId_ToBeDeployed());
}
bool TResPathUtils::IsNoneProductGroupPath(const IResPath& aPath) {
  return BuiltIn<ProductGroup>(aPath, Biz_ProductGroupId_None());
}
// Tested against the RealPlatform shape, so a store under an account does not match even when its
// id is the same text.
bool TResPathUtils::IsFenxiaoPlatformPath(const IResPath& aPath) {
  return BuiltIn<RealPlatform>(aPath, Biz_PlatformId_Fenxiao());
}
// Unlike the one above, this expects a store of four ids under an account; the account can be any.
bool TResPathUtils::IsQuellinPlatformPath(const IResPath& aPath) {
  return BuiltIn<Platform>(aPath, Biz_PlatformId_Quellin());
}

bool TResPathUtils::IsEnterCustomerGroupPath(const IResPath& aPath) {
  // Shape and id must both match to exclude a path: a product group carrying the id of the
  // all-customers group still gives True. A caller that needs a real customer group must ask
  // IsCustomerGroupPath as well.
  return !IsAllCustomerGroupPath(aPath) && !IsNoneCustomerGroupPath(aPath);
}

}  // namespace biz
