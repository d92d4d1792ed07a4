#pragma once

#include <string>
#include <vector>

#include "biz/product/Product.h"
#include "biz/product/ProductGroup.h"
#include "biz/rule/ProductRule.h"
#include "biz/server/BizJsonObj.h"
#include "biz/server/ServerInterfaceBase.h"

namespace biz {

// Goods and their groups, of the product library ("DEFAULT_PLATFORM_001")
// and of the user's stores. A product travels as a flat set of values named
// by the ids of its property rules.
class TProductServerInterface final : public TServerInterfaceBase {
 public:
  TProductServerInterface();

  // One page (aPage counts from 0) of the goods of a store or of the library,
  // in a group and matching aSearch; every product fetched by GetProduct (a
  // new entity each; one that fails is left out). aCurrPage receives the
  // page the server gave (from 0), aTotalPage the number of pages.
  bool GetProducts(const std::string& aAccountId, const std::string& aPlatformId,
                   const std::string& aGroupId, const std::string& aSearch, int aPage,
                   int aCountPerPage, int& aCurrPage, int& aTotalPage, vostra::PtrError aError,
                   const TListProc<IProduct>& aListProc);
  // The product's values with their texts as the reply wrote them.
  vostra::Ref<IProduct> GetProduct(const std::string& aAccountId, const std::string& aPlatformId,
                                   const std::string& aId, vostra::PtrError aError = nullptr);
  // Sends the values of every property rule of aProductRule (the id aId is
  // not sent: the values name the product); the product's id, "" on failure.
  std::string SaveProduct(const std::string& aAccountId, const std::string& aPlatformId,
                          const std::string& aId, const vostra::Ref<IProduct>& aProduct,
                          const vostra::Ref<IProductRule>& aProductRule,
                          vostra::PtrError aError = nullptr);
  bool DeleteProducts(const std::string& aAccountId, const std::string& aPlatformId,
                      const std::vector<std::string>& aIds, vostra::PtrError aError = nullptr);
  vostra::Ref<vostra::IArcBox<int>> GetProductTotalNumber(const std::string& aAccountId,
                                                          const std::string& aPlatformId,
                                                          vostra::PtrError aError = nullptr);
  // Puts a product of the library into a store.
  bool PlatformAddProduct(const std::string& aAccountId, const std::string& aProductId,
                          const std::string& aPlatformId, vostra::PtrError aError = nullptr);
  // Lists the goods in the store (aOpertion) or takes them off; the ids that
  // failed, none on success.
  std::vector<std::string> ProductPutawayOpertion(const std::string& aAccountId,
                                                  const std::vector<std::string>& aProductIds,
                                                  const std::string& aPlatformId, bool aOpertion,
                                                  vostra::PtrError aError = nullptr);
  // A store's two built-in groups without a request; the library's groups
  // from the server. One reused entity, Count 0.
  bool GetGroups(const std::string& aAccountId, const std::string& aPlatformId,
                 vostra::PtrError aError, const TListProc<IProductGroup>& aListProc);
  // Creates (aGroupId empty) or renames a group of the library.
  bool SaveGroup(const std::string& aAccountId, const std::string& aGroupId,
                 const vostra::Ref<IProductGroup>& aGroup, vostra::PtrError aError = nullptr);
  bool DeleteGroups(const std::string& aAccountId, const std::vector<std::string>& aGroupIds,
                    vostra::PtrError aError = nullptr);
  // Moves the goods into a group (Biz_ProductGroupId_None: into no group).
  bool SetupProductGroup(const std::string& aAccountId, const std::string& aGroupId,
                         const std::vector<std::string>& aIds, vostra::PtrError aError = nullptr);

 private:
  IBizJsonObj FJsonObject;
};

}  // namespace biz
