/*
 * Builds the resource paths that the product tests list, save and compare, with small helpers for
 * path lists, error codes and the account hook. A path grows by appending one typed id to its
 * parent: the store path is the root, folders go below it, and groups and products below those.
 * The hook is shared state, so a test holds its ScopedRealId for as long as it talks to the
 * server.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "biz/inner/Hooks.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/error/Error.h"
#include "framework/typ/ResPath.h"

namespace product_test {

using vostra::IResPath;
using vostra::MakeRef;
using vostra::TResId;

// The login account of every test path; the hook gives its platform user.
inline constexpr const char* kAccountId = "1";

// Two pairs of folder and entry: account folder "0", account "1", platform folder "0", then
// aStoreId as the platform.
inline IResPath StorePath(const std::string& aStoreId) {
  return MakeRef<vostra::TResPath>(
      std::vector<vostra::IResId>{MakeRef<TResId>(biz::ResType_AccountFolder, "0"),
                                  MakeRef<TResId>(biz::ResType_Account, kAccountId),
                                  MakeRef<TResId>(biz::ResType_PlatformFolder, "0"),
                                  MakeRef<TResId>(biz::ResType_Platform, aStoreId)});
}
// The library is addressed as one more platform, so the folder and group helpers work on it as on
// a store.
inline IResPath LibraryPath() { return StorePath(biz::TResPathUtils::Biz_PlatformId_Quellin()); }
inline IResPath ProductFolder(const IResPath& aStore) {
  return aStore->Append(MakeRef<TResId>(biz::ResType_ProductFolder, "0"));
}
inline IResPath GroupFolder(const IResPath& aStore) {
  return aStore->Append(MakeRef<TResId>(biz::ResType_ProductGroupFolder, "0"));
}
inline IResPath GroupPath(const IResPath& aStore, const std::string& aGroupId) {
  return GroupFolder(aStore)->Append(MakeRef<TResId>(biz::ResType_ProductGroup, aGroupId));
}
// A product under a product folder or a group path.
inline IResPath ProductPath(const IResPath& aParent, const std::string& aId) {
  return aParent->Append(MakeRef<TResId>(biz::ResType_Product, aId));
}
inline vostra::IListResPath Paths(std::initializer_list<IResPath> aPaths) {
  auto list = vostra::MakeListResPath(static_cast<int>(aPaths.size()));
  // Replaces whatever the new list holds, so it ends up with exactly aPaths, in their order.
  list->Obj().assign(aPaths.begin(), aPaths.end());
  return list;
}
inline std::vector<std::string> LastIds(const vostra::IListResPath& aPaths) {
  std::vector<std::string> ids;
  // A null list gives an empty result, the same as a list without paths.
  if (aPaths)
    for (const IResPath& path : aPaths->Obj()) ids.push_back(path->Last()->Id());
  return ids;
}

// No error reads as 0, so a test can compare success and failure in the same way.
inline std::uint32_t CodeOf(const vostra::Ref<vostra::IError>& aError) {
  return aError ? aError->OError()->Code() : 0;
}

// Every login account stands for aRealId on the server while it lives.
class ScopedRealId {
 public:
  explicit ScopedRealId(std::string aRealId) {
    // The id is captured by value, since the hook is called long after the constructor's argument
    // is gone. The path is ignored.
    biz::AccountRealIdHook.Set(
        [aRealId](const IResPath&, std::string& aRealIdOut) { aRealIdOut = aRealId; });
  }
  // No earlier hook is remembered or put back, so the lives of two of these objects must not
  // overlap.
  ~ScopedRealId() { biz::AccountRealIdHook.Clear(); }
  ScopedRealId(const ScopedRealId&) = delete;
  ScopedRealId& operator=(const ScopedRealId&) = delete;
};

}  // namespace product_test
