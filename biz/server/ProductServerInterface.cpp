/*
 * Reads and changes goods and product groups through the server's product actions, for the product
 * library and for stores alike; IsLibrary decides where the two differ. Most requests go through
 * Query or QueryOk of the base class. Two need more than that: GetProduct takes the reply as raw
 * text to keep the digits of its numbers, and ProductPutawayOpertion reads the ids that failed out
 * of a refused reply. GetProducts gets only ids from the list action and calls GetProduct for
 * each. Ids are sent as one comma-separated text.
 */
#include "biz/server/ProductServerInterface.h"

#include "biz/server/JsonMemberTexts.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/Text.h"
#include "framework/server/ServerUtils.h"

namespace biz {

using namespace vostra;

namespace {

// GetProduct joins this to ActionUrl() itself, because it asks by full URL for the text of the
// reply.
const char* const kProductInfoAction = "product!getProductInfo.action";

// Listing state the server filters a store's goods by: to be changed.
const char* const kStatusToBeDeployed = "8";
// Putaway states: listed, taken off.
const char* const kStatusPutaway = "6";
const char* const kStatusTakenOff = "3";

bool IsLibrary(const std::string& aPlatformId) {
  return aPlatformId == TResPathUtils::Biz_PlatformId_Quellin();
}

// aText split at "," with each part trimmed; empty parts name nothing.
std::vector<std::string> SplitIds(const std::string& aText) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  // The bound includes size() so that a text ending in a comma is still handled: substr may start
  // at the very end and gives an empty part, which is dropped. For "12,,15" the parts start at 0,
  // 3 and 4, the middle one is empty, and the last sets start to 7, past the size of 6, which ends
  // the loop with "12" and "15".
  while (start <= aText.size()) {
    std::size_t comma = aText.find(',', start);
    if (comma == std::string::npos) comma = aText.size();
    std::string id = Trim(std::string_view(aText).substr(start, comma - start));
    if (!id.empty()) ids.push_back(std::move(id));
    start = comma + 1;
  }
  return ids;
}

}  // namespace

// With no fallback, a refusal is reported by the reply's errCode alone, even when that is empty.
TProductServerInterface::TProductServerInterface()
    : TServerInterfaceBase(TErrCodeFallback::None), FJsonObject(MakeRef<TBizJsonObj>()) {}

bool TProductServerInterface::GetProducts(const std::string& aAccountId,
                                          const std::string& aPlatformId,
                                          const std::string& aGroupId, const std::string& aSearch,
                                          int aPage, int aCountPerPage, int& aCurrPage,
                                          int& aTotalPage, PtrError aError,
                                          const TListProc<IProduct>& aListProc) {
  // Set before the request so that the early returns below leave 0 in both.
  aCurrPage = 0;
  aTotalPage = 0;
  std::string status;
  std::string groupId;
  // The library filters by group and leaves status empty; a store does the reverse. For the
  // library "no group" is sent as "-1". For a store only the to-be-deployed group sets a status;
  // other group ids send both fields empty, so they do not narrow the list.
  if (IsLibrary(aPlatformId))
    groupId = aGroupId == TResPathUtils::Biz_ProductGroupId_None() ? "-1" : aGroupId;
  else if (aGroupId == TResPathUtils::Biz_ProductGroupId_ToBeDeployed())
    status = kStatusToBeDeployed;

  // The server counts pages from 1, so aPage 0 is sent as "1". The sum is made in 64 bits because
  // adding 1 to the largest int would overflow.
  TReply reply = Query("product!getProductList.action",
                       {"accountId", aAccountId, "platformId", aPlatformId, "status", status,
                        "groupId", groupId, "currentPage", std::to_string(std::int64_t{aPage} + 1),
                        "search", aSearch, "pageSize", std::to_string(aCountPerPage)},
                       aError);
  if (!reply) return false;
  const TJSONObject& json = reply->Obj();
  auto ids = FJsonObject->OptStrings(json, "productListString");
  if (!ids) return TError::SetErrorResult(false, aError, TError::Make(ecHttpFormatError));
  for (const std::string& id : ids->Obj()) {
    if (id.empty()) continue;
    // One request per id: a page of 20 ids costs 21 requests in all. A failed product leaves its
    // error in aError while the method still returns True.
    if (Ref<IProduct> product = GetProduct(aAccountId, aPlatformId, id, aError))
      aListProc(id, product);
  }
  // Turns the server's page back into one counted from 0: 3 becomes 2, and 0 or less becomes 0.
  // Both outputs are set after the callbacks, so aListProc cannot rely on them yet.
  int currentPage = FJsonObject->OptInt(json, "currentPage");
  aCurrPage = currentPage > 0 ? currentPage - 1 : 0;
  aTotalPage = FJsonObject->OptInt(json, "totalPage");
  return true;
}

Ref<IProduct> TProductServerInterface::GetProduct(const std::string& aAccountId,
                                                  const std::string& aPlatformId,
                                                  const std::string& aId, PtrError aError) {
  // Taken as text: a parsed value would lose how the reply wrote its numbers.
  // One parse gives the reply to check and the texts of the product's values.
  std::string text;
  TReply reply;
  std::optional<TJsonMemberTexts::TMembers> members;
  // When the query fails, reply stays null and CheckResult below turns that into the failure.
  // Otherwise the callback fills members during the same parse that gives reply.
  if (FServerAccess.StringHttpQueryByUrl(
          ActionUrl() + kProductInfoAction,
          {"accountId", aAccountId, "platformId", aPlatformId, "productId", aId}, kActionTimeOut,
          {}, text, aError))
    reply = TServerAccess::JsonReplyOf(
        text,
        [&](std::string_view aText) {
          return TJsonMemberTexts::ParseReply(aText, "productInfoString", members);
        },
        aError);
  if (CheckResult(reply, aError) != 0) return nullptr;

  // Looked at only after CheckResult, so a refused request reports the server's own code and not a
  // format error for the product it left out.
  if (!members)
    return TError::SetErrorResult<Ref<IProduct>>(nullptr, aError, TError::Make(ecHttpFormatError));
  auto product = MakeRef<TProduct>();
  product->Propertys.Reserve(members->size());
  // A name that occurs twice keeps its later value. The text is moved out, so members must not be
  // read after this loop.
  for (auto& [name, value] : *members)
    if (!name.empty()) product->Propertys.AddOrSetValue(name, std::move(value));
  return product;
}

std::string TProductServerInterface::SaveProduct(const std::string& aAccountId,
                                                 const std::string& aPlatformId, const std::string&,
                                                 const Ref<IProduct>& aProduct,
                                                 const Ref<IProductRule>& aProductRule,
                                                 PtrError aError) {
  // Both references are followed below, so this check has to come first.
  if (!aProduct || !aProductRule)
    return TError::SetErrorResult(std::string(), aError, TError::Make(ecParamError));
  const TProductRule& rule = *aProductRule->OProductRule();
  // Starts as an object so that a rule without properties still sends an empty object and not
  // null.
  TJSONValue values = TJSONValue::object();
  for (int i = 0; i < rule.Count(); ++i) {
    TProductPropertyRule* propertyRule = rule.GetPropertyRule(i)->OProductPropertyRule();
    // The rule's Id becomes the name in the JSON, so two property rules with the same Id leave one
    // value, the later one.
    values[propertyRule->Id] = propertyRule->GetRawValue(aProduct);
  }
  // Only text that is not UTF-8 fails to write; nothing is sent then.
  std::optional<std::string> productJson = JsonText(values);
  if (!productJson)
    return TError::SetErrorResult(std::string(), aError, TError::Make(ecParamError));

  TReply reply = Query(
      "product!addProductInfo.action",
      {"accountId", aAccountId, "platformId", aPlatformId, "productJson", *productJson}, aError);
  if (!reply) return {};
  std::string id = FJsonObject->OptString(reply->Obj(), "productId");
  // The server accepted the product but named no id; the caller gets "" as for other failures,
  // with a format error to tell why.
  if (id.empty()) TError::SetError(aError, TError::Make(ecHttpFormatError));
  return id;
}

bool TProductServerInterface::DeleteProducts(const std::string& aAccountId,
                                             const std::string& aPlatformId,
                                             const std::vector<std::string>& aIds,
                                             PtrError aError) {
  return QueryOk("product!deleteProductInfo.action",
                 {"accountId", aAccountId, "platformId", aPlatformId, "productId",
                  TServerUtils::CommaStringFromStrings(aIds)},
                 aError);
}

Ref<IArcBox<int>> TProductServerInterface::GetProductTotalNumber(const std::string& aAccountId,
                                                                 const std::string& aPlatformId,
                                                                 PtrError aError) {
  TReply reply = Query("product!getProductCount.action",
                       {"accountId", aAccountId, "platformId", aPlatformId}, aError);
  if (!reply) return nullptr;
  // Boxed so that a count of 0 can be told from a failed request, which gives null.
  return TArc::Box(FJsonObject->OptInt(reply->Obj(), "total"));
}

bool TProductServerInterface::PlatformAddProduct(const std::string& aAccountId,
                                                 const std::string& aProductId,
                                                 const std::string& aPlatformId, PtrError aError) {
  // This action takes the account as "userId", as the group list, group save and group assignment
  // do, while deleteGroup takes "accountId". The names must stay as each action has them.
  return QueryOk("product!keyToRelease.action",
                 {"userId", aAccountId, "productId", aProductId, "platformId", aPlatformId},
                 aError);
}

std::vector<std::string> TProductServerInterface::ProductPutawayOpertion(
    const std::string& aAccountId, const std::vector<std::string>& aProductIds,
    const std::string& aPlatformId, bool aOpertion, PtrError aError) {
  // Not sent through Query, which would drop a refused reply and with it the failId read below.
  TReply reply = JsonHttpQuery("product!updateProductInfo.action",
                               {"accountId", aAccountId, "platformId", aPlatformId, "productIds",
                                TServerUtils::CommaStringFromStrings(aProductIds), "status",
                                aOpertion ? kStatusPutaway : kStatusTakenOff},
                               aError);
  if (CheckResult(reply, aError) == 0) return {};
  std::vector<std::string> failed;
  if (reply) failed = SplitIds(FJsonObject->OptString(reply->Obj(), "failId"));
  // If "11", "12" and "13" are sent and the refusal has failId "12", the result is just "12". With
  // no reply, or none of the ids named, all three count as failed.
  return failed.empty() ? aProductIds : failed;
}

bool TProductServerInterface::GetGroups(const std::string& aAccountId,
                                        const std::string& aPlatformId, PtrError aError,
                                        const TListProc<IProductGroup>& aListProc) {
  // One entity serves every call of aListProc and is reset before each, so a receiver must copy
  // what it wants to keep.
  auto group = MakeRef<TProductGroup>();
  if (!IsLibrary(aPlatformId)) {
    const std::pair<const std::string&, const char*> builtIns[] = {
        {TResPathUtils::Biz_ProductGroupId_HasDeployed(), kTextProductGroupHasDeployedName},
        {TResPathUtils::Biz_ProductGroupId_ToBeDeployed(), kTextProductGroupToBeDeployedName},
    };
    for (const auto& [id, name] : builtIns) {
      group->Reset();
      group->Name = name;
      aListProc(id, group);
    }
    return true;
  }
  TReply reply = Query("product!getGroupList.action", {"userId", aAccountId}, aError);
  if (!reply) return false;
  // The items are all checked to be objects before the first group is reported. A group without an
  // id is passed over and does not make the result False.
  return RequiredObjectList(reply->Obj(), "data", aError, [&](const TJSONObject& aItem) {
    std::string id = FJsonObject->OptString(aItem, "groupId");
    if (id.empty()) return;
    group->Reset();
    group->Name = FJsonObject->OptString(aItem, "groupName");
    aListProc(id, group);
  });
}

bool TProductServerInterface::SaveGroup(const std::string& aAccountId, const std::string& aGroupId,
                                        const Ref<IProductGroup>& aGroup, PtrError aError) {
  // The name is read through aGroup below, so null is turned down before anything is sent.
  if (!aGroup) return TError::SetErrorResult(false, aError, TError::Make(ecParamError));
  return QueryOk(
      "product!addGroup.action",
      {"userId", aAccountId, "groupId", aGroupId, "groupName", aGroup->OProductGroup()->Name},
      aError);
}

bool TProductServerInterface::DeleteGroups(const std::string& aAccountId,
                                           const std::vector<std::string>& aGroupIds,
                                           PtrError aError) {
  return QueryOk(
      "product!deleteGroup.action",
      {"accountId", aAccountId, "groupIds", TServerUtils::CommaStringFromStrings(aGroupIds)},
      aError);
}

bool TProductServerInterface::SetupProductGroup(const std::string& aAccountId,
                                                const std::string& aGroupId,
                                                const std::vector<std::string>& aIds,
                                                PtrError aError) {
  // Here "no group" goes out as an empty id, unlike in GetProducts, where the list action takes
  // "-1" for it.
  std::string groupId = aGroupId == TResPathUtils::Biz_ProductGroupId_None() ? "" : aGroupId;
  return QueryOk("product!setProductGroup.action",
                 {"userId", aAccountId, "groupId", groupId, "productIds",
                  TServerUtils::CommaStringFromStrings(aIds)},
                 aError);
}

}  // namespace biz
