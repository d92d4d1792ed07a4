#pragma once

#include <functional>
#include <string>
#include <vector>

#include "biz/image/Bitmap.h"
#include "biz/manager/BizManager.h"
#include "biz/product/Product.h"
#include "biz/product/ProductGroup.h"
#include "biz/product/inner/ServerOpertion.h"
#include "biz/rule/ProductRule.h"
#include "framework/data/Cache.h"

namespace biz {

// The goods of the user's stores and their groups: pages of goods by group
// and search text, the groups of a store, saving, deleting, grouping,
// putting on and off the shelf, publishing library goods to a store,
// product pictures and files, and checking a product against its rule.
// Loaded goods and groups stay in memory by their bare id (an id names one
// object for all stores) until the manager stops; every get hands out a
// copy. Supports, in this order: the product folder, the goods, the group
// folder, the groups.
class TProductManager : public TBizManager {
 public:
  static constexpr int kProductPageSize = 10;
  static constexpr int kGroupPageSize = 100;

  // Told of each checked property rule and whether it failed.
  using TFailPropertyRuleProc =
      std::function<void(const vostra::Ref<IProductPropertyRule>& aRule, bool aFailed)>;

  vostra::Ref<IProduct> CreateProduct() const;
  vostra::Ref<IProductGroup> CreateProductGroup() const;
  // The store path plus ProductFolder:"0"; nil for any path but a store's.
  vostra::IResPath ProductFolderPath(const vostra::IResPath& aPath) const;
  // The store path plus ProductGroupFolder:"0"; nil likewise.
  vostra::IResPath ProductGroupFolderPath(const vostra::IResPath& aPath) const;

  // A copy of the loaded product of a product path; nil when it was never
  // loaded or the path is none.
  vostra::Ref<IProduct> GetProduct(const vostra::IResPath& aPath);
  // A copy of the loaded group of a group path; nil likewise.
  vostra::Ref<IProductGroup> GetProductGroup(const vostra::IResPath& aPath);

  // Saves the values of aProductRule's properties: a product path keeps its
  // path, under a product folder path the new product's path comes back.
  // The saved product is kept as loaded.
  vostra::IResPath SaveProduct(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                               const vostra::Ref<IProductRule>& aProductRule,
                               vostra::PtrError aError = nullptr);
  // Product paths of one store; an empty list succeeds without a request.
  bool DeleteProducts(const vostra::IListResPath& aPaths, vostra::PtrError aError = nullptr);
  // A group path of the product library is renamed, under its group folder
  // path a group is made (it is loaded with the next group list).
  bool SaveProductGroup(const vostra::IResPath& aPath, const vostra::Ref<IProductGroup>& aGroup,
                        vostra::PtrError aError = nullptr);
  // Group paths of the product library; an empty list succeeds at once.
  bool DeleteProductGroups(const vostra::IListResPath& aPaths, vostra::PtrError aError = nullptr);
  // Moves goods of the product library into one of its groups; an empty list
  // succeeds at once.
  bool SetupProductGroup(const vostra::IListResPath& aPaths, const vostra::IResPath& aGroupPath,
                         vostra::PtrError aError = nullptr);
  // Puts goods of one store on the shelf (aOpertion) or takes them off.
  // aFailPaths is nil when all went; else it holds the paths that failed,
  // with the server's error (ecHttpQueryError when it gave none), or every
  // given path with ecParamError for a list of wrong shape.
  void ProductPutawayOpertion(const vostra::IListResPath& aPaths, bool aOpertion,
                              vostra::IListResPath& aFailPaths, vostra::PtrError aError = nullptr);
  // Publishes a product lying directly in the product library's product
  // folder to another store.
  bool PlatformAddProduct(const vostra::IResPath& aProductPath, const vostra::IResPath& aStorePath,
                          vostra::PtrError aError = nullptr);
  // The number of goods of a store.
  vostra::Ref<vostra::IArcBox<int>> GetProductTotalNumber(const vostra::IResPath& aPath,
                                                          vostra::PtrError aError = nullptr);

  // The picture of a product: the aIndex-th address of an image-list rule,
  // or the value of a pprsImage string rule (without an index). Nil without
  // an error for a blank value.
  IBitmap GetProductImage(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                          int aIndex, const vostra::Ref<IProductPropertyRule>& aRule,
                          vostra::PtrError aError = nullptr);
  IBitmap GetProductImage(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                          const vostra::Ref<IProductPropertyRule>& aRule,
                          vostra::PtrError aError = nullptr) {
    return GetProductImage(aPath, aProduct, -1, aRule, aError);
  }
  // Uploads the picture file the user chose at aIndex of an image-list
  // rule's value; its address in aUrl.
  bool UpdateProductImage(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                          int aIndex, const vostra::Ref<IProductPropertyRule>& aRule,
                          std::string& aUrl, vostra::PtrError aError = nullptr);
  // Uploads the file the user chose as the value of a pprsFile string rule;
  // its address in aUrl.
  bool UpdateProductFile(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                         const vostra::Ref<IProductPropertyRule>& aRule, std::string& aUrl,
                         vostra::PtrError aError = nullptr);

  // Checks the rule's VerifyNeed properties in rule order; aText receives the
  // id of the first that fails (empty when none does). Without aProc the
  // check stops there; with it every checked rule is reported once.
  void VerifyProduct(const vostra::Ref<IProduct>& aProduct, const vostra::Ref<IProductRule>& aRule,
                     std::string& aText, const TFailPropertyRuleProc& aProc = nullptr);

  // One page of Product ids under a product folder or group path (each
  // product loaded); nil when the list request failed.
  vostra::IListResId GetProductIds(const vostra::IResPath& aPath,
                                   const vostra::IResPath& aGroupPath, int aCountPerPage, int aPage,
                                   const std::string& aSearch, int& aCurrPage, int& aTotalPage,
                                   vostra::PtrError aError = nullptr);
  // The ProductGroup ids of a group folder path (each group loaded); nil on
  // failure.
  vostra::IListResId GetProductGroupIds(const vostra::IResPath& aPath,
                                        vostra::PtrError aError = nullptr);

  VOSTRA_SINGLETON(TProductManager)

 protected:
  void CreateCaches() override;
  void CreateOpertions() override;
  std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() override;
  void ReleaseOpertionsAndCaches() override;

 private:
  product::inner::TServerOpertion& Server() const { return *FServerOpertion->OServerOpertion(); }

  vostra::Ref<product::inner::IServerOpertion> FServerOpertion;
  vostra::Ref<vostra::ICacheInMemory<IProduct>> FProductCache;
  vostra::Ref<vostra::ICacheInMemory<IProductGroup>> FProductGroupCache;
};

}  // namespace biz
