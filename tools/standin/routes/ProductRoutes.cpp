// Products and product groups: the product library holds the user's own goods
// and their groups; a store holds its listed goods and the goods to be changed.

#include <algorithm>
#include <set>

#include "framework/core/Json.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/core/Types.h"
#include "framework/server/JsonObj.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinTexts.h"
#include "tools/standin/routes/Modules.h"

namespace standin {

namespace {

using vostra::TJsonObj;

// Handles a user's goods and product groups, all kept in the in-memory model. A handler finds the
// user first, then the list it works on: the platform id picks either the product library or one
// store's goods, and the same product code serves both. Groups belong to the library, and its
// goods carry the group's id as well as a copy of its name, so group edits also rewrite the goods.
// Goods reach a store as copies of library goods under the same id, wait there as goods to be
// changed, and leave that view when put on the shelf.
TProduct* FindProduct(std::vector<TProduct>& aGoods, std::string_view aId) {
  auto found =
      std::find_if(aGoods.begin(), aGoods.end(), [&](const TProduct& p) { return p.Id() == aId; });
  return found == aGoods.end() ? nullptr : &*found;
}

// Writes the two places that hold a product's group, the id field and the name property, so that
// they agree. A null group clears both; the property then stays present with an empty text.
void SetGroup(TProduct& aProduct, const TProductGroup* aGroup) {
  aProduct.GroupId = aGroup ? aGroup->GroupId : std::string();
  aProduct.Properties[std::string(kPropGroupName)] = aGroup ? aGroup->GroupName : std::string();
}

bool IsLibrary(std::string_view aPlatformId) { return aPlatformId == kProductLibraryId; }

// Builds a filter from the request, collects the goods that pass it together with the search text,
// and answers one page of their ids. The details are left to GetProductInfo.
TReply GetProductList(TRouteCall& aCall) {
  const TRequest& request = aCall.Request;
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string platformId = request.Field("platformId");
  std::vector<TProduct>* goods = user->Goods(platformId);
  if (!goods) return TReply::Refuse(kErrUnknownStore);
  auto pageNumber = vostra::ParseInteger<std::int64_t>(request.Field("currentPage"));
  auto pageSize = vostra::ParseInteger<std::int64_t>(request.Field("pageSize"));
  // Only the form of the numbers is checked here; a page outside the range is refused further
  // down, when PageOf gives nothing.
  if (!pageNumber || !pageSize) return TReply::Refuse(kErrBadParameters);

  const std::string status = request.Field("status");
  const std::string groupId = request.Field("groupId");
  std::function<bool(const TProduct&)> inView;
  // The library is filtered by group and refuses any status; a store is filtered by status and the
  // group is not looked at.
  if (IsLibrary(platformId)) {
    if (!status.empty()) return TReply::Refuse(kErrBadParameters);
    if (groupId.empty())
      inView = [](const TProduct&) { return true; };
    else if (groupId == kProductGroupNone)
      inView = [](const TProduct& p) { return p.GroupId.empty(); };
    else if (user->FindProductGroup(groupId))
      inView = [&](const TProduct& p) { return p.GroupId == groupId; };
    else
      return TReply::Refuse(kErrUnknownGroup);
  } else {
    if (status != "" && status != kStatusToBeChanged) return TReply::Refuse(kErrBadParameters);
    bool toBeChanged = status == kStatusToBeChanged;
    // The flag is captured by value because it ends with this block while the filter runs after
    // it. The group filter above may hold a reference, since groupId lives until the method
    // returns. An empty status selects the goods whose flag is off.
    inView = [toBeChanged](const TProduct& p) { return p.ToBeChanged == toBeChanged; };
  }
  const std::string search = request.Field("search");
  // Pointers into the goods list stay valid here because nothing adds or removes goods during this
  // call.
  std::vector<const TProduct*> found;
  for (const TProduct& product : *goods)
    if (inView(product) && vostra::ContainsText(product.Name(), search)) found.push_back(&product);

  auto page = PageOf(found.size(), *pageNumber, *pageSize);
  if (!page) return TReply::Refuse(kErrBadParameters);
  TJSONValue ids = TJSONValue::array();
  // End is exclusive: with First 20 and End 25 the ids of found[20] to found[24] are sent.
  for (std::size_t i = page->First; i < page->End; ++i) ids.push_back(found[i]->Id());
  return TReply::Ok({{"productListString", std::move(ids)},
                     {"currentPage", *pageNumber},
                     {"totalPage", page->TotalPages}});
}

TReply GetProductInfo(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  std::vector<TProduct>* goods = user->Goods(aCall.Request.Field("platformId"));
  if (!goods) return TReply::Refuse(kErrUnknownStore);
  const std::string id = aCall.Request.Field("productId");
  TProduct* product = FindProduct(*goods, id);
  if (!product) return TReply::Refuse(kErrUnknownProduct);
  // A configured fault replaces the details only for a product that exists; an unknown id is
  // refused before this point.
  if (auto fault = aCall.Faults.ProductDetailsFault(id)) return TReply::Refuse(*fault);
  return TReply::Ok({{"productInfoString", product->Properties}});
}

// A value the client sends as text keeps the kind the product had: a number
// stays a number when the text is one.
TJSONValue KeepKind(const TJSONValue& aOld, const TJSONValue& aNew) {
  // An old 5 with a new "12" becomes the number 12, while a new "abc" stays text. An old text
  // value takes "12" as text.
  if (!aOld.is_number() || !aNew.is_string()) return aNew;
  TJSONValue parsed = vostra::TryParseJson(aNew.get<std::string>());
  return parsed.is_number() ? parsed : aNew;
}

// The group a saved product names by its group-name property: a group's id
// (what the product editor sends for a chosen group), else a group's name
// (what a user typed); false when it names no group the user has.
bool GroupOfSaved(TUser& aUser, const TJSONValue& aJson, TProductGroup*& aGroup) {
  const std::string named = TJsonObj::OptString(aJson, kPropGroupName);
  // Ids are tried before names, so a text that is one group's id and another's name selects the
  // first. An empty text succeeds with a null group, which means the product is in no group.
  aGroup = named.empty() ? nullptr : aUser.FindProductGroup(named);
  if (named.empty() || aGroup) return true;
  for (TProductGroup& group : aUser.ProductGroups)
    if (group.GroupName == named) aGroup = &group;
  return aGroup != nullptr;
}

// Updates the product when its id is in the chosen list, and otherwise adds a new one. Both ways
// answer the id under which the product is now kept.
TReply AddProductInfo(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string platformId = aCall.Request.Field("platformId");
  std::vector<TProduct>* goods = user->Goods(platformId);
  if (!goods) return TReply::Refuse(kErrUnknownStore);
  TJSONValue json = vostra::TryParseJson(aCall.Request.Field("productJson"));
  if (!json.is_object()) return TReply::Refuse(kErrBadParameters);
  TProductGroup* group = nullptr;
  const bool library = IsLibrary(platformId);
  // The group is resolved before the list is touched, so an unknown one is refused with nothing
  // written. Outside the library the name is stored as an ordinary property and not checked.
  if (library && json.contains(kPropGroupName) && !GroupOfSaved(*user, json, group))
    return TReply::Refuse(kErrUnknownGroup);

  TProduct* product = FindProduct(*goods, TJsonObj::OptString(json, kPropProductId));
  if (product) {
    // The update is a merge: properties that the client leaves out keep their old values.
    for (auto it = json.begin(); it != json.end(); ++it) {
      auto old = product->Properties.find(it.key());
      product->Properties[it.key()] = old == product->Properties.end() ? *it : KeepKind(*old, *it);
    }
  } else {
    TProduct fresh;
    fresh.Properties = std::move(json);
    // An id sent for a product that is not in the list is replaced by a new one, so the client has
    // to take the id from the reply. State and creation date are filled in only when they are
    // missing or empty.
    fresh.Properties[std::string(kPropProductId)] = NewId();
    if (TJsonObj::OptString(fresh.Properties, kPropProductState).empty())
      fresh.Properties[std::string(kPropProductState)] = kStateNewlyAdded;
    if (TJsonObj::OptString(fresh.Properties, kPropCreateDate).empty())
      fresh.Properties[std::string(kPropCreateDate)] =
          vostra::TDateTime::NowUtc().Ms -
          vostra::TDateTime::kUnixEpochDays * vostra::TDateTime::kMsPerDay;
    // The newest goods come first.
    goods->insert(goods->begin(), std::move(fresh));
    // The insertion may move the whole list, so the pointer is taken from the list afterwards and
    // not from the local product.
    product = &goods->front();
  }
  if (library && product->Properties.contains(kPropGroupName)) SetGroup(*product, group);
  return TReply::Ok({{"productId", product->Id()}});
}

TReply DeleteProductInfo(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  std::vector<TProduct>* goods = user->Goods(aCall.Request.Field("platformId"));
  if (!goods) return TReply::Refuse(kErrUnknownStore);
  for (const std::string& id : SplitIds(aCall.Request.Field("productId"))) {
    auto found =
        std::find_if(goods->begin(), goods->end(), [&](const TProduct& p) { return p.Id() == id; });
    // Products are erased as the ids are read, so an id that comes round again counts as unknown.
    if (found == goods->end()) return TReply::Refuse(kErrUnknownProduct);
    goods->erase(found);
  }
  return TReply::Ok();
}

TReply GetProductCount(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  std::vector<TProduct>* goods = user->Goods(aCall.Request.Field("platformId"));
  if (!goods) return TReply::Refuse(kErrUnknownStore);
  return TReply::Ok({{"total", goods->size()}});
}

// Copies a library product into a store and leaves the original in the library. The target must be
// a store, so the library's own id is refused.
TReply KeyToRelease(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string platformId = aCall.Request.Field("platformId");
  if (IsLibrary(platformId)) return TReply::Refuse(kErrBadParameters);
  TStore* store = user->FindStore(platformId);
  if (!store) return TReply::Refuse(kErrUnknownStore);
  const std::string id = aCall.Request.Field("productId");
  TProduct* product = FindProduct(user->Library, id);
  if (!product) return TReply::Refuse(kErrUnknownProduct);
  // The copy keeps the library product's id, which is how a second release into the same store is
  // noticed.
  if (FindProduct(store->Goods, id)) return TReply::Refuse(kErrProductInStore);
  TProduct copy = *product;
  copy.GroupId.clear();
  // The flag puts the copy in the store's to-be-changed view until UpdateProductInfo puts it on
  // the shelf.
  copy.ToBeChanged = true;
  copy.Properties[std::string(kPropProductState)] = kStateNewlyAdded;
  store->Goods.insert(store->Goods.begin(), std::move(copy));
  return TReply::Ok();
}

// Puts goods on the shelf ("6") or takes them off ("3"). The goods that fail
// are named in "failId"; the others change all the same.
TReply UpdateProductInfo(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  std::vector<TProduct>* goods = user->Goods(aCall.Request.Field("platformId"));
  if (!goods) return TReply::Refuse(kErrUnknownStore);
  const std::string status = aCall.Request.Field("status");
  if (status != kStatusPutOnShelf && status != kStatusTakeOffShelf)
    return TReply::Refuse(kErrBadParameters);
  const bool onShelf = status == kStatusPutOnShelf;
  std::vector<std::string> failed;
  bool unknown = false;
  for (const std::string& id : SplitIds(aCall.Request.Field("productIds"))) {
    TProduct* product = FindProduct(*goods, id);
    // The Listable flag matters only for putting goods on the shelf; taking them off works for any
    // product that is found.
    if (!product || (onShelf && !product->Listable)) {
      // A single unknown id decides the code of the whole refusal; when all failures are goods
      // that cannot be listed, it is the bad-parameters code.
      unknown = unknown || !product;
      failed.push_back(id);
      continue;
    }
    // The state is stored as a number, so "6" becomes 6, the kind that GetProductStateInfo reads.
    // The conversion cannot throw because status was matched against the two constants above.
    product->Properties[std::string(kPropProductState)] = std::stoi(status);
    if (onShelf) product->ToBeChanged = false;
  }
  if (failed.empty()) return TReply::Ok();
  std::string failId;
  // Failed ids 4 and 9 are sent as "4, 9".
  for (const std::string& id : failed) failId += (failId.empty() ? "" : ", ") + id;
  TReply reply =
      TReply::Refuse(unknown ? kErrUnknownProduct : kErrBadParameters, {{"failId", failId}});
  // Goods that did not fail have already been updated, so this refusal must ask for the changes to
  // be kept.
  reply.KeepChanges = true;
  return reply;
}

TReply GetGroupList(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  TJSONValue data = TJSONValue::array();
  for (const TProductGroup& group : user->ProductGroups)
    data.push_back({{"groupId", group.GroupId}, {"groupName", group.GroupName}});
  return TReply::Ok({{"data", std::move(data)}});
}

// The excepted id lets a group be saved again under its own name. For a new group it is empty, so
// the groups that have an id are all compared.
bool GroupNameTaken(const TUser& aUser, std::string_view aName, std::string_view aExceptId) {
  return std::any_of(
      aUser.ProductGroups.begin(), aUser.ProductGroups.end(),
      [&](const TProductGroup& g) { return g.GroupName == aName && g.GroupId != aExceptId; });
}

// An empty group id creates a group; any other id renames that group. The name check runs first,
// so a taken name is reported even when the id is unknown.
TReply AddGroup(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string groupId = aCall.Request.Field("groupId");
  const std::string name = aCall.Request.Field("groupName");
  if (name.empty()) return TReply::Refuse(kErrBadParameters);
  if (GroupNameTaken(*user, name, groupId)) return TReply::Refuse(kErrGroupExists);
  if (groupId.empty()) {
    user->ProductGroups.push_back({NewId(), name});
    return TReply::Ok({{"groupId", user->ProductGroups.back().GroupId}});
  }
  TProductGroup* group = user->FindProductGroup(groupId);
  if (!group) return TReply::Refuse(kErrUnknownGroup);
  group->GroupName = name;
  // Library goods hold a copy of the group name, which would go on showing the old one if it were
  // not rewritten here.
  for (TProduct& product : user->Library)
    if (product.GroupId == groupId) SetGroup(product, group);
  return TReply::Ok({{"groupId", groupId}});
}

TReply DeleteGroup(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  for (const std::string& id : SplitIds(aCall.Request.Field("groupIds"))) {
    if (!user->FindProductGroup(id)) return TReply::Refuse(kErrUnknownGroup);
    std::erase_if(user->ProductGroups, [&](const TProductGroup& g) { return g.GroupId == id; });
    // The goods of a deleted group stay in the library without a group; otherwise they would point
    // to an id that no longer exists.
    for (TProduct& product : user->Library)
      if (product.GroupId == id) SetGroup(product, nullptr);
  }
  return TReply::Ok();
}

TReply SetProductGroup(TRouteCall& aCall) {
  TUser* user = aCall.User("userId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  const std::string groupId = aCall.Request.Field("groupId");
  TProductGroup* group = nullptr;
  // An empty id and the "no group" id both leave the pointer null, which takes the goods out of
  // their group.
  if (!groupId.empty() && groupId != kProductGroupNone) {
    group = user->FindProductGroup(groupId);
    if (!group) return TReply::Refuse(kErrUnknownGroup);
  }
  for (const std::string& id : SplitIds(aCall.Request.Field("productIds"))) {
    TProduct* product = FindProduct(user->Library, id);
    if (!product) return TReply::Refuse(kErrUnknownProduct);
    SetGroup(*product, group);
  }
  return TReply::Ok();
}

TReply GetProductStateInfo(TRouteCall& aCall) {
  TUser* user = aCall.User("accountId");
  if (!user) return TReply::Refuse(kErrUnknownAccount);
  int onShelf = 0, offShelf = 0, inReview = 0, soldOut = 0;
  for (const TProduct& product : user->Library) {
    // States outside 1 to 6 count only in the total, so the three state counts need not add up to
    // allNum.
    switch (TJsonObj::OptInt(product.Properties, kPropProductState)) {
      case 1:
      case 2: ++onShelf; break;
      case 3:
      case 4:
      case 5: ++offShelf; break;
      case 6: ++inReview; break;
      default: break;
    }
    // Stock is counted apart from the state: a product in state 6 with stock 0 adds to both
    // inReview and soldOut. One without a stock property is not taken as sold out.
    if (product.Properties.contains(kPropStock) &&
        TJsonObj::OptInt(product.Properties, kPropStock) == 0)
      ++soldOut;
  }
  return TReply::Ok({{"data",
                      {{"allNum", user->Library.size()},
                       {"shelvesNum", onShelf},
                       {"unshelvesNum", offShelf},
                       {"shelvesAuditedNum", inReview},
                       {"soldOut", soldOut}}}});
}

}  // namespace

// Handlers that write to the user's data are registered as Changes and the others as Reads; the
// mark has to follow when a handler starts to write.
void RegisterProductRoutes(TRouter& aRouter) {
  using enum TRouteAccess;
  aRouter.Action("product!getProductList.action", Reads, GetProductList);
  aRouter.Action("product!getProductInfo.action", Reads, GetProductInfo);
  aRouter.Action("product!addProductInfo.action", Changes, AddProductInfo);
  aRouter.Action("product!deleteProductInfo.action", Changes, DeleteProductInfo);
  aRouter.Action("product!getProductCount.action", Reads, GetProductCount);
  aRouter.Action("product!keyToRelease.action", Changes, KeyToRelease);
  aRouter.Action("product!updateProductInfo.action", Changes, UpdateProductInfo);
  aRouter.Action("product!getGroupList.action", Reads, GetGroupList);
  aRouter.Action("product!addGroup.action", Changes, AddGroup);
  aRouter.Action("product!deleteGroup.action", Changes, DeleteGroup);
  aRouter.Action("product!setProductGroup.action", Changes, SetProductGroup);
  aRouter.Action("product!getProductStateInfo.action", Reads, GetProductStateInfo);
}

}  // namespace standin
