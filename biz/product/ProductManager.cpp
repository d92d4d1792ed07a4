/*
 * Joins the memory of goods and groups, the server requests and the four supports through which
 * both are listed. A listing runs from a support to the manager and on to the server, whose
 * callback puts a copy of each object in memory and collects its id; single objects are then read
 * from memory alone. Saving and deleting ask the server first and touch memory only after it
 * agrees. Picture, file, shelf and counting requests are passed straight on, while a product is
 * checked here, rule by rule.
 */
#include "biz/product/ProductManager.h"

#include <algorithm>

#include "biz/manager/BizElementSupport.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/product/ListProductOption.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"

namespace biz {

using vostra::IListResId;
using vostra::IListResPath;
using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;
using Utils = biz::TResPathUtils;

namespace product {

namespace {

// Positions of the folder supports in the register.
constexpr int kProductFolderIndex = 0;
constexpr int kGroupFolderIndex = 2;
// Room for the groups of a list (they are few).
constexpr int kGroupListCapacity = 32;

// Whether the rule asks for a value. Told by the rule's kind (each kind is
// one class): a cast across the rules' interfaces costs more than checking
// most values does.
bool MustInputOf(TProductPropertyRule& aRule) {
  // static_cast checks nothing, so the kind must tell the class exactly. A new kind with a
  // MustInput flag needs its own case here, or its rules count as not required.
  switch (aRule.Type()) {
    case pprtString: return static_cast<TProductStringPropertyRule&>(aRule).MustInput;
    case pprtCurrency: return static_cast<TProductCurrencyPropertyRule&>(aRule).MustInput;
    default: return false;
  }
}

}  // namespace

class TProductFolderSupport : public TBizFolderSupport {
 public:
  TProductFolderSupport()
      : TBizFolderSupport(ResType_ProductFolder, &Utils::IsPlatformPath,
                          &Utils::IsProductFolderPath) {}
};

// Goods come page by page from the server; a continuation asks for the next
// page, never for newer goods.
class TProductSupport : public TBizElementSupport<TProductManager> {
 public:
  explicit TProductSupport(TProductManager* aOwner)
      : TBizElementSupport(aOwner, ResType_Product, TProductManager::kProductPageSize, true) {}

  bool IsListPath(const IResPath& aPath) override {
    return Utils::IsProductFolderPath(aPath) || Utils::IsProductGroupPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override { return Utils::IsProductPath(aPath); }

  int ListElements(const IResPath& aPath, vostra::TArcObject* aOption, TListMode,
                   const vostra::IResId&, int aPage, int aCount, bool& aHasMore, int& aCurrPage,
                   int& aTotalPage, IListResId& aIds, PtrError aError) override {
    IResPath group;
    std::string search;
    // A product option names the group, also when it names none.
    if (auto* option = dynamic_cast<IListProductOption*>(aOption)) {
      group = option->OListProductOption()->GroupPath();
      search = option->OListProductOption()->SearchText();
    } else if (Utils::IsProductGroupPath(aPath)) {
      // Reached only without a product option. On a product folder path the group stays nil, which
      // asks for every product of the store.
      group = aPath;
    }
    IListResId ids =
        FOwner->GetProductIds(aPath, group, aCount, aPage, search, aCurrPage, aTotalPage, aError);
    // Only a refused list is nil. An empty page is a list without ids and still counts as success;
    // on refusal aIds keeps what it held.
    if (!ids) return kListNoList;
    aIds = std::move(ids);
    // Pages count from 0: with 3 pages in all, pages 0 and 1 have more after them and page 2 (2 +
    // 1 < 3 is false) ends the list.
    aHasMore = aCurrPage + 1 < aTotalPage;
    return kListOk;
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetProduct(aPath);
  }
};

class TGroupFolderSupport : public TBizFolderSupport {
 public:
  TGroupFolderSupport()
      : TBizFolderSupport(ResType_ProductGroupFolder, &Utils::IsPlatformPath,
                          &Utils::IsProductGroupFolderPath) {}
};

class TGroupSupport : public TBizElementSupport<TProductManager> {
 public:
  explicit TGroupSupport(TProductManager* aOwner)
      : TBizElementSupport(aOwner, ResType_ProductGroup, TProductManager::kGroupPageSize) {}

  bool IsListPath(const IResPath& aPath) override { return Utils::IsProductGroupFolderPath(aPath); }
  bool IsElementPath(const IResPath& aPath) override { return Utils::IsProductGroupPath(aPath); }

  // The mode, the page and the count are ignored, because the server hands over the groups of a
  // store in one list.
  int ListElements(const IResPath& aPath, vostra::TArcObject*, TListMode, const vostra::IResId&,
                   int, int, bool& aHasMore, int& aCurrPage, int& aTotalPage, IListResId& aIds,
                   PtrError aError) override {
    return Listed(FOwner->GetProductGroupIds(aPath, aError), aHasMore, aCurrPage, aTotalPage, aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    return FOwner->GetProductGroup(aPath);
  }
};

}  // namespace product

void TProductManager::CreateCaches() {
  FProductCache = vostra::MakeRef<vostra::TCacheInMemory<IProduct>>();
  FProductGroupCache = vostra::MakeRef<vostra::TCacheInMemory<IProductGroup>>();
}

void TProductManager::CreateOpertions() {
  FServerOpertion = vostra::MakeRef<product::inner::TServerOpertion>();
}

// The order is fixed by kProductFolderIndex and kGroupFolderIndex, which find the folder supports
// by position: 0 and 2. A support added or moved in front of either needs its index changed too,
// or the folder paths are built from the wrong support.
std::vector<Ref<vostra::IManagerSupportType>> TProductManager::CreateSupports() {
  return {
      vostra::MakeRef<product::TProductFolderSupport>(),
      vostra::MakeRef<product::TProductSupport>(this),
      vostra::MakeRef<product::TGroupFolderSupport>(),
      vostra::MakeRef<product::TGroupSupport>(this),
  };
}

// Server() dereferences FServerOpertion without a check, so no request may come after this until
// CreateOpertions has run again.
void TProductManager::ReleaseOpertionsAndCaches() {
  FServerOpertion = nullptr;
  FProductCache = nullptr;
  FProductGroupCache = nullptr;
}

// The new product is not in memory yet; it gets there by being saved or listed, since only then is
// there an id to keep it under.
Ref<IProduct> TProductManager::CreateProduct() const { return vostra::MakeRef<TProduct>(); }

Ref<IProductGroup> TProductManager::CreateProductGroup() const {
  return vostra::MakeRef<TProductGroup>();
}

IResPath TProductManager::ProductFolderPath(const IResPath& aPath) const {
  if (!Utils::IsPlatformPath(aPath)) return nullptr;
  return FolderPathAt(product::kProductFolderIndex, aPath);
}

IResPath TProductManager::ProductGroupFolderPath(const IResPath& aPath) const {
  if (!Utils::IsPlatformPath(aPath)) return nullptr;
  return FolderPathAt(product::kGroupFolderIndex, aPath);
}

Ref<IProduct> TProductManager::GetProduct(const IResPath& aPath) {
  if (!Utils::IsProductPath(aPath)) return nullptr;
  // Memory is keyed by the last id of the path alone, so the store in the path plays no part in
  // the search. No request is made on a miss.
  Ref<IProduct> cached = FProductCache->OCache()->Get(Utils::LastId(aPath));
  return cached ? cached->OProduct()->Copy() : nullptr;
}

Ref<IProductGroup> TProductManager::GetProductGroup(const IResPath& aPath) {
  if (!Utils::IsProductGroupPath(aPath)) return nullptr;
  Ref<IProductGroup> cached = FProductGroupCache->OCache()->Get(Utils::LastId(aPath));
  return cached ? cached->OProductGroup()->Copy() : nullptr;
}

IResPath TProductManager::SaveProduct(const IResPath& aPath, const Ref<IProduct>& aProduct,
                                      const Ref<IProductRule>& aProductRule, PtrError aError) {
  IResPath saved = Server().SaveProduct(aPath, aProduct, aProductRule, aError);
  // The key comes from the returned path, because a new product has no id before the server gives
  // one. A copy is kept, so the caller may go on editing aProduct without changing the loaded one.
  if (saved) FProductCache->OCache()->Put(Utils::LastId(saved), aProduct->OProduct()->Copy());
  return saved;
}

bool TProductManager::DeleteProducts(const IListResPath& aPaths, PtrError aError) {
  if (!Server().DeleteProducts(aPaths, aError)) return false;
  // Forgotten only after the server has agreed; on a refusal the loaded goods stay readable.
  for (const IResPath& path : aPaths->Obj()) FProductCache->OCache()->Remove(Utils::LastId(path));
  return true;
}

bool TProductManager::SaveProductGroup(const IResPath& aPath, const Ref<IProductGroup>& aGroup,
                                       PtrError aError) {
  if (!Server().SaveProductGroup(aPath, aGroup, aError)) return false;
  // A folder path means a new group, whose id is not known here, so there is no key to keep it
  // under. Only a renamed group is replaced in memory.
  if (Utils::IsProductGroupPath(aPath))
    FProductGroupCache->OCache()->Put(Utils::LastId(aPath), aGroup->OProductGroup()->Copy());
  return true;
}

bool TProductManager::DeleteProductGroups(const IListResPath& aPaths, PtrError aError) {
  if (!Server().DeleteProductGroups(aPaths, aError)) return false;
  for (const IResPath& path : aPaths->Obj())
    FProductGroupCache->OCache()->Remove(Utils::LastId(path));
  return true;
}

bool TProductManager::SetupProductGroup(const IListResPath& aPaths, const IResPath& aGroupPath,
                                        PtrError aError) {
  // Loaded groups are not touched here; their counts are replaced when the groups are next listed.
  return Server().SetupProductGroup(aPaths, aGroupPath, aError);
}

void TProductManager::ProductPutawayOpertion(const IListResPath& aPaths, bool aOpertion,
                                             IListResPath& aFailPaths, PtrError aError) {
  Server().ProductPutawayOpertion(aPaths, aOpertion, aFailPaths, aError);
}

bool TProductManager::PlatformAddProduct(const IResPath& aProductPath, const IResPath& aStorePath,
                                         PtrError aError) {
  return Server().PlatformAddProduct(aProductPath, aStorePath, aError);
}

Ref<vostra::IArcBox<int>> TProductManager::GetProductTotalNumber(const IResPath& aPath,
                                                                 PtrError aError) {
  return Server().GetProductTotalNumber(aPath, aError);
}

IBitmap TProductManager::GetProductImage(const IResPath& aPath, const Ref<IProduct>& aProduct,
                                         int aIndex, const Ref<IProductPropertyRule>& aRule,
                                         PtrError aError) {
  return Server().GetProductImage(aPath, aProduct, aIndex, aRule, aError);
}

bool TProductManager::UpdateProductImage(const IResPath& aPath, const Ref<IProduct>& aProduct,
                                         int aIndex, const Ref<IProductPropertyRule>& aRule,
                                         std::string& aUrl, PtrError aError) {
  return Server().UpdateProductImage(aPath, aProduct, aIndex, aRule, aUrl, aError);
}

bool TProductManager::UpdateProductFile(const IResPath& aPath, const Ref<IProduct>& aProduct,
                                        const Ref<IProductPropertyRule>& aRule, std::string& aUrl,
                                        PtrError aError) {
  return Server().UpdateProductFile(aPath, aProduct, aRule, aUrl, aError);
}

// With rules A (passes), B and C (both fail), a call without aProc sets aText to B and never looks
// at C. With aProc it reports A as passed, then B and C as failed, and aText is still B.
void TProductManager::VerifyProduct(const Ref<IProduct>& aProduct, const Ref<IProductRule>& aRule,
                                    std::string& aText, const TFailPropertyRuleProc& aProc) {
  aText.clear();
  // A missing product or rule leaves aText empty, the same answer as a product that passes, and
  // aProc is not called.
  if (!aProduct || !aRule) return;
  const TProductRule& productRule = *aRule->OProductRule();
  for (int i = 0; i < productRule.Count(); ++i) {
    const Ref<IProductPropertyRule> propertyRule = productRule.GetPropertyRule(i);
    TProductPropertyRule& rule = *propertyRule->OProductPropertyRule();
    if (!rule.VerifyNeed) continue;
    const bool mustInput = product::MustInputOf(rule);
    bool failed = !rule.VerifyRawValue(aProduct);
    // A required amount with its currency beside it needs both.
    if (!failed && mustInput && rule.Style == pprsComboListComplex &&
        !rule.AssociationRuleId.empty()) {
      // The partner is checked even when its own VerifyNeed is off, and its failure is charged to
      // this rule, so aText gets this rule's id. An association id that matches no rule leaves the
      // result as it was.
      if (Ref<IProductPropertyRule> associated = productRule.RuleOf(rule.AssociationRuleId))
        failed = !associated->OProductPropertyRule()->VerifyRawValue(aProduct);
    }
    // The test for an empty aText keeps the first failure when later rules fail too.
    if (failed && aText.empty()) aText = rule.Id;
    if (!aProc) {
      if (failed) return;
      continue;
    }
    aProc(propertyRule, failed);
  }
}

IListResId TProductManager::GetProductIds(const IResPath& aPath, const IResPath& aGroupPath,
                                          int aCountPerPage, int aPage, const std::string& aSearch,
                                          int& aCurrPage, int& aTotalPage, PtrError aError) {
  // The clamp only sizes the list: -5 gives 0 and 500 gives 100. The request below still gets
  // aCountPerPage unchanged.
  IListResId ids = vostra::MakeListResId(std::clamp(aCountPerPage, 0, kGroupPageSize));
  auto* cache = FProductCache->OCache();
  const bool listed = Server().GetProducts(
      aPath, aGroupPath,
      [&](const std::string& aId, const Ref<IProduct>& aProduct) {
        ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_Product, aId));
        cache->Put(aId, aProduct->OProduct()->Copy());
      },
      aCountPerPage, aPage, aSearch, aCurrPage, aTotalPage, aError);
  // A refused request drops the ids, but goods already handed to the callback stay in memory.
  return listed ? ids : nullptr;
}

IListResId TProductManager::GetProductGroupIds(const IResPath& aPath, PtrError aError) {
  IListResId ids = vostra::MakeListResId(product::kGroupListCapacity);
  auto* cache = FProductGroupCache->OCache();
  const bool listed = Server().GetGroups(
      aPath,
      [&](const std::string& aId, const Ref<IProductGroup>& aGroup) {
        // The id joins the list as its group enters memory, so a listed id can be read at once
        // through GetProductGroup.
        ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_ProductGroup, aId));
        cache->Put(aId, aGroup->OProductGroup()->Copy());
      },
      aError);
  // Nil tells a failed request from a store without groups, which gives an empty list.
  return listed ? ids : nullptr;
}

}  // namespace biz
