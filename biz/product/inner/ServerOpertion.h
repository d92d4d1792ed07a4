#pragma once

#include <functional>
#include <string>

#include "biz/image/Bitmap.h"
#include "biz/inner/InnerOpertion.h"
#include "biz/product/Product.h"
#include "biz/product/ProductGroup.h"
#include "biz/rule/ProductRule.h"
#include "biz/server/ServerInterfaceBase.h"
#include "framework/arc/Arc.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"

namespace biz::product::inner {

class TServerOpertion;

class IServerOpertion : public virtual IInnerOpertion {
 public:
  virtual TServerOpertion* OServerOpertion() = 0;
};

// Every request of the product manager: the product and file server
// interfaces take the plain ids this class reads out of the paths. Each
// call checks the shapes of its paths first; a wrong one gives ecParamError
// and sends nothing. Paths of one call lie in one store.
class TServerOpertion : public TInnerOpertion, public virtual IServerOpertion {
 public:
  TServerOpertion* OServerOpertion() override { return this; }

  // One page (aPage from 0) of the goods of a product folder or group path,
  // in the group aGroupPath (nil: all) and matching aSearch. Every product
  // that came is handed to aListProc; one whose details failed is left out.
  bool GetProducts(const vostra::IResPath& aPath, const vostra::IResPath& aGroupPath,
                   const TListProc<IProduct>& aListProc, int aCountPerPage, int aPage,
                   const std::string& aSearch, int& aCurrPage, int& aTotalPage,
                   vostra::PtrError aError = nullptr);
  // The groups of a group folder path: the library's from the server, a
  // store's two built-in ones without a request.
  bool GetGroups(const vostra::IResPath& aPath, const TListProc<IProductGroup>& aListProc,
                 vostra::PtrError aError = nullptr);

  // A product path (an existing product) or product folder path (a new one):
  // the saved product's path, nil on failure.
  vostra::IResPath SaveProduct(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                               const vostra::Ref<IProductRule>& aProductRule,
                               vostra::PtrError aError = nullptr);
  // Product paths of one store; an empty list sends nothing.
  bool DeleteProducts(const vostra::IListResPath& aPaths, vostra::PtrError aError = nullptr);
  // A group path of the library (renamed) or its group folder path (a new
  // group).
  bool SaveProductGroup(const vostra::IResPath& aPath, const vostra::Ref<IProductGroup>& aGroup,
                        vostra::PtrError aError = nullptr);
  // Group paths of the library; an empty list sends nothing.
  bool DeleteProductGroups(const vostra::IListResPath& aPaths, vostra::PtrError aError = nullptr);
  // Moves goods of the library into one of its groups; an empty list sends
  // nothing.
  bool SetupProductGroup(const vostra::IListResPath& aPaths, const vostra::IResPath& aGroupPath,
                         vostra::PtrError aError = nullptr);
  // Puts goods of one store on the shelf (aOpertion) or takes them off.
  // aFailPaths: nil when all went, else the paths that failed (every given
  // path for a list of wrong shape, with ecParamError).
  void ProductPutawayOpertion(const vostra::IListResPath& aPaths, bool aOpertion,
                              vostra::IListResPath& aFailPaths, vostra::PtrError aError = nullptr);
  // Publishes a product lying directly in the library's product folder to
  // another store.
  bool PlatformAddProduct(const vostra::IResPath& aProductPath, const vostra::IResPath& aStorePath,
                          vostra::PtrError aError = nullptr);
  vostra::Ref<vostra::IArcBox<int>> GetProductTotalNumber(const vostra::IResPath& aStorePath,
                                                          vostra::PtrError aError = nullptr);

  // The picture of a product path: with an image-list rule its aIndex-th
  // address, with a string rule of style pprsImage (and aIndex -1) its value.
  // Nil without an error for a blank value; a chosen local file is read from
  // disk; else only an http or https address is fetched (the URL cache
  // first), anything else is ecParamError without a request.
  IBitmap GetProductImage(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                          int aIndex, const vostra::Ref<IProductPropertyRule>& aRule,
                          vostra::PtrError aError = nullptr);
  // Uploads the chosen local picture at aIndex of an image-list rule's value;
  // its address in aUrl.
  bool UpdateProductImage(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                          int aIndex, const vostra::Ref<IProductPropertyRule>& aRule,
                          std::string& aUrl, vostra::PtrError aError = nullptr);
  // Uploads the chosen local file of a pprsFile string rule's value and
  // caches its content under the address it got (aUrl).
  bool UpdateProductFile(const vostra::IResPath& aPath, const vostra::Ref<IProduct>& aProduct,
                         const vostra::Ref<IProductPropertyRule>& aRule, std::string& aUrl,
                         vostra::PtrError aError = nullptr);

 protected:
  ~TServerOpertion() override = default;
};

}  // namespace biz::product::inner
