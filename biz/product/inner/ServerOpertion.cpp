/*
 * Checks the shapes of the paths given to a product request, reads the plain account, platform and
 * item ids out of them and passes these to the product server interface or to TServerFiles. A
 * wrong shape ends in ecParamError before anything is sent. Calls that take a list run it through
 * AllInOneStore first, because they then send the account of one path for the whole list. Out
 * parameters are reset at the start, so a refused call leaves no old value in them. The class adds
 * no fields of its own.
 */
#include "biz/product/inner/ServerOpertion.h"

#include <algorithm>
#include <vector>

#include "biz/inner/ServerFiles.h"
#include "biz/server/ServerManager.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/core/Text.h"
#include "framework/util/UserFiles.h"

namespace biz::product::inner {

using vostra::IListResPath;
using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;
using vostra::TError;
using Utils = biz::TResPathUtils;

namespace {

// Sets ecParamError and hands aResult back, so a failed check can report and return in one
// statement. Callers that fail with nullptr spell out R, since deduction would give std::nullptr_t
// instead of the path or picture type.
template <class R>
R ParamError(R aResult, PtrError aError) {
  return TError::SetErrorResult(std::move(aResult), aError, TError::Make(vostra::ecParamError));
}

// Looked up for each request, so no pointer to the interface is kept between calls.
TProductServerInterface* ProductSi() { return TServerManager::Instance()->ProductSi(); }

bool IsLibraryPath(const IResPath& aPath) {
  return Utils::IsQuellinPlatformPath(Utils::PlatformPath(aPath));
}

// Every path has the shape and all lie in the store of the first; the
// requests name one account and one store only.
bool AllInOneStore(const std::vector<IResPath>& aPaths, bool (*aShape)(const IResPath&)) {
  // Keeps front() off an empty vector. A caller for which an empty list is a success must return
  // before it gets here.
  if (aPaths.empty()) return false;
  const IResPath store = Utils::PlatformPath(aPaths.front());
  // A nil store fails the whole list. Otherwise each path, the first included, must pass both
  // tests: with paths in stores A, A and B the third one makes the result false.
  return store && std::all_of(aPaths.begin(), aPaths.end(), [&](const IResPath& aPath) {
           return aShape(aPath) && vostra::TResPath::Equal(Utils::PlatformPath(aPath), store);
         });
}

// Shape and library test are joined in one function because AllInOneStore takes a single plain
// function pointer.
bool IsLibraryProductPath(const IResPath& aPath) {
  return Utils::IsProductPath(aPath) && IsLibraryPath(aPath);
}

bool IsLibraryGroupPath(const IResPath& aPath) {
  return Utils::IsProductGroupPath(aPath) && IsLibraryPath(aPath);
}

}  // namespace

bool TServerOpertion::GetProducts(const IResPath& aPath, const IResPath& aGroupPath,
                                  const TListProc<IProduct>& aListProc, int aCountPerPage,
                                  int aPage, const std::string& aSearch, int& aCurrPage,
                                  int& aTotalPage, PtrError aError) {
  aCurrPage = 0;
  aTotalPage = 0;
  if (!Utils::IsProductFolderPath(aPath) && !Utils::IsProductGroupPath(aPath))
    return ParamError(false, aError);
  // aPath gives only the account and the store; the group filter comes from aGroupPath alone.
  return ProductSi()->GetProducts(RealAccountIdOf(aPath), PlatformIdOf(aPath), LastId(aGroupPath),
                                  aSearch, aPage, aCountPerPage, aCurrPage, aTotalPage, aError,
                                  aListProc);
}

bool TServerOpertion::GetGroups(const IResPath& aPath, const TListProc<IProductGroup>& aListProc,
                                PtrError aError) {
  if (!Utils::IsProductGroupFolderPath(aPath)) return ParamError(false, aError);
  // Both the library's and a store's group folder are accepted; the platform id goes along so that
  // the interface can tell them apart.
  return ProductSi()->GetGroups(RealAccountIdOf(aPath), PlatformIdOf(aPath), aError, aListProc);
}

IResPath TServerOpertion::SaveProduct(const IResPath& aPath, const Ref<IProduct>& aProduct,
                                      const Ref<IProductRule>& aProductRule, PtrError aError) {
  // The shape of the path chooses between update and insert: a product path sends its own id, a
  // folder path sends an empty one.
  const bool existing = Utils::IsProductPath(aPath);
  if ((!existing && !Utils::IsProductFolderPath(aPath)) || !aProduct || !aProductRule)
    return ParamError<IResPath>(nullptr, aError);
  const std::string id = ProductSi()->SaveProduct(RealAccountIdOf(aPath), PlatformIdOf(aPath),
                                                  existing ? LastId(aPath) : std::string(),
                                                  aProduct, aProductRule, aError);
  // An empty id means the save failed. Nothing is added to aError here, as the call above was
  // given it already.
  if (id.empty()) return nullptr;
  if (existing) return aPath;
  // A new product has no path yet, so one is made from the folder and the returned id: folder F
  // and id 57 give F followed by Product 57.
  return aPath->Append(vostra::MakeRef<vostra::TResId>(ResType_Product, id));
}

bool TServerOpertion::DeleteProducts(const IListResPath& aPaths, PtrError aError) {
  if (!aPaths) return ParamError(false, aError);
  const std::vector<IResPath>& paths = aPaths->Obj();
  // Must come before AllInOneStore, which refuses an empty list; here nothing to delete counts as
  // done.
  if (paths.empty()) return true;
  if (!AllInOneStore(paths, &Utils::IsProductPath)) return ParamError(false, aError);
  // The first path can speak for the rest, since they were just shown to share one store.
  return ProductSi()->DeleteProducts(RealAccountIdOf(paths.front()), PlatformIdOf(paths.front()),
                                     IdsOf(aPaths), aError);
}

bool TServerOpertion::SaveProductGroup(const IResPath& aPath, const Ref<IProductGroup>& aGroup,
                                       PtrError aError) {
  const bool existing = Utils::IsProductGroupPath(aPath);
  // SaveGroup takes no platform id, so a group of another store could not be told apart after this
  // point. The library test therefore has to be made here.
  if ((!existing && !Utils::IsProductGroupFolderPath(aPath)) || !IsLibraryPath(aPath) || !aGroup)
    return ParamError(false, aError);
  return ProductSi()->SaveGroup(RealAccountIdOf(aPath), existing ? LastId(aPath) : std::string(),
                                aGroup, aError);
}

bool TServerOpertion::DeleteProductGroups(const IListResPath& aPaths, PtrError aError) {
  if (!aPaths) return ParamError(false, aError);
  const std::vector<IResPath>& paths = aPaths->Obj();
  if (paths.empty()) return true;
  // DeleteGroups gets no platform id either, hence the shape test that includes the library.
  if (!AllInOneStore(paths, &IsLibraryGroupPath)) return ParamError(false, aError);
  return ProductSi()->DeleteGroups(RealAccountIdOf(paths.front()), IdsOf(aPaths), aError);
}

bool TServerOpertion::SetupProductGroup(const IListResPath& aPaths, const IResPath& aGroupPath,
                                        PtrError aError) {
  if (!aPaths) return ParamError(false, aError);
  if (aPaths->Obj().empty()) return true;
  // A copy, because the group path is appended to it below while IdsOf(aPaths) must still see
  // nothing but the goods.
  std::vector<IResPath> paths = aPaths->Obj();
  if (!IsLibraryGroupPath(aGroupPath) || !AllInOneStore(paths, &IsLibraryProductPath))
    return ParamError(false, aError);
  paths.push_back(aGroupPath);
  // The tests above look at the goods and the group separately. This second round compares the
  // group's store with that of the goods, using a looser shape that both kinds of path can meet.
  if (!AllInOneStore(paths, &Utils::IsContainPlatformPath)) return ParamError(false, aError);
  return ProductSi()->SetupProductGroup(RealAccountIdOf(aGroupPath), LastId(aGroupPath),
                                        IdsOf(aPaths), aError);
}

void TServerOpertion::ProductPutawayOpertion(const IListResPath& aPaths, bool aOpertion,
                                             IListResPath& aFailPaths, PtrError aError) {
  // Nil is the sign that all went, so it is set before anything can fail. aPaths and aFailPaths
  // must be different variables, or this would clear the input too.
  aFailPaths = nullptr;
  // Unlike in the delete calls, an empty list is refused here. The given paths come back as
  // failed, and a nil list gives an empty one.
  if (!aPaths || !AllInOneStore(aPaths->Obj(), &Utils::IsProductPath)) {
    aFailPaths = vostra::MakeListResPath(aPaths ? static_cast<int>(aPaths->Obj().size()) : 0);
    if (aPaths) aFailPaths->Obj() = aPaths->Obj();
    TError::SetError(aError, TError::Make(vostra::ecParamError));
    return;
  }
  const IResPath& first = aPaths->Obj().front();
  const std::vector<std::string> failed = ProductSi()->ProductPutawayOpertion(
      RealAccountIdOf(first), IdsOf(aPaths), PlatformIdOf(first), aOpertion, aError);
  if (failed.empty()) return;
  // Failed ids may come back without an error being set; a general one is then filled in, while an
  // error from the request itself is kept.
  if (!TError::HasError(aError)) TError::SetError(aError, TError::Make(vostra::ecHttpQueryError));
  // The answer holds bare ids, so the failed paths are rebuilt under the parent of the first given
  // path.
  const IResPath parent = first->Parent();
  aFailPaths = vostra::MakeListResPath(static_cast<int>(failed.size()));
  for (const std::string& id : failed)
    aFailPaths->Obj().push_back(
        parent->Append(vostra::MakeRef<vostra::TResId>(ResType_Product, id)));
}

bool TServerOpertion::PlatformAddProduct(const IResPath& aProductPath, const IResPath& aStorePath,
                                         PtrError aError) {
  // Walks up from the product: its parent must be a product folder and the parent of that the
  // library itself, so a product path with a group as its parent is refused. The order matters, as
  // each Parent() is followed only after the level below has passed.
  const bool inLibraryFolder = Utils::IsProductPath(aProductPath) &&
                               Utils::IsProductFolderPath(aProductPath->Parent()) &&
                               Utils::IsQuellinPlatformPath(aProductPath->Parent()->Parent());
  // The target must be a store path itself, not a path inside one, and not the library the product
  // comes from.
  if (!inLibraryFolder || !Utils::IsPlatformPath(aStorePath) ||
      Utils::IsQuellinPlatformPath(aStorePath))
    return ParamError(false, aError);
  return ProductSi()->PlatformAddProduct(RealAccountIdOf(aProductPath), LastId(aProductPath),
                                         PlatformIdOf(aStorePath), aError);
}

Ref<vostra::IArcBox<int>> TServerOpertion::GetProductTotalNumber(const IResPath& aStorePath,
                                                                 PtrError aError) {
  if (!Utils::IsPlatformPath(aStorePath))
    return ParamError<Ref<vostra::IArcBox<int>>>(nullptr, aError);
  return ProductSi()->GetProductTotalNumber(RealAccountIdOf(aStorePath), PlatformIdOf(aStorePath),
                                            aError);
}

IBitmap TServerOpertion::GetProductImage(const IResPath& aPath, const Ref<IProduct>& aProduct,
                                         int aIndex, const Ref<IProductPropertyRule>& aRule,
                                         PtrError aError) {
  if (!Utils::IsProductPath(aPath) || !aProduct || !aRule)
    return ParamError<IBitmap>(nullptr, aError);
  std::string text;
  if (auto images = vostra::RefCast<IProductImageListPropertyRule>(aRule)) {
    const vostra::TStringList urls =
        images->OProductImageListPropertyRule()->GetAsUrlArray(aProduct);
    // The sign is tested before the cast, which would turn -1 into a huge number. With three
    // addresses, 0 to 2 are valid and 3 is refused.
    if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= urls.size())
      return ParamError<IBitmap>(nullptr, aError);
    text = urls[static_cast<std::size_t>(aIndex)];
  } else {
    TProductPropertyRule* rule = aRule->OProductPropertyRule();
    // A string rule holds a single value, so -1 is the only index accepted and 0 is an error.
    if (rule->Type() != pprtString || rule->Style != pprsImage || aIndex != -1)
      return ParamError<IBitmap>(nullptr, aError);
    text = rule->GetRawValue(aProduct);
  }
  text = vostra::Trim(text);
  // Trimming comes first so that a value of spaces alone counts as no picture, not as a bad
  // address.
  if (text.empty()) return nullptr;
  // Has to be asked before the address test, which would refuse a chosen local file.
  if (vostra::TUserFiles::IsUserFile(text)) return TServerFiles::LoadChosenPicture(text);
  // A value that came from the server is an address, never a local file.
  if (!TServerFiles::IsHttpAddress(text)) return ParamError<IBitmap>(nullptr, aError);
  return TServerFiles::FetchPicture(text, aError);
}

bool TServerOpertion::UpdateProductImage(const IResPath& aPath, const Ref<IProduct>& aProduct,
                                         int aIndex, const Ref<IProductPropertyRule>& aRule,
                                         std::string& aUrl, PtrError aError) {
  aUrl.clear();
  auto images = vostra::RefCast<IProductImageListPropertyRule>(aRule);
  // A folder path is allowed as well, so pictures can be uploaded for a product that has not been
  // saved yet.
  if ((!Utils::IsProductPath(aPath) && !Utils::IsProductFolderPath(aPath)) || !images || !aProduct)
    return ParamError(false, aError);
  const vostra::TStringList urls = images->OProductImageListPropertyRule()->GetAsUrlArray(aProduct);
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= urls.size())
    return ParamError(false, aError);
  aUrl = TServerFiles::UploadChosenFile(urls[static_cast<std::size_t>(aIndex)], false, aError);
  // The address alone decides the result: an empty one means the upload failed, with aError
  // already handed to it.
  return !aUrl.empty();
}

bool TServerOpertion::UpdateProductFile(const IResPath& aPath, const Ref<IProduct>& aProduct,
                                        const Ref<IProductPropertyRule>& aRule, std::string& aUrl,
                                        PtrError aError) {
  aUrl.clear();
  if ((!Utils::IsProductPath(aPath) && !Utils::IsProductFolderPath(aPath)) || !aRule || !aProduct)
    return ParamError(false, aError);
  TProductPropertyRule* rule = aRule->OProductPropertyRule();
  // The type and the style must both fit, so a string rule of style pprsImage is refused here.
  if (rule->Type() != pprtString || rule->Style != pprsFile) return ParamError(false, aError);
  aUrl = TServerFiles::UploadChosenFile(rule->GetRawValue(aProduct), true, aError);
  return !aUrl.empty();
}

}  // namespace biz::product::inner
