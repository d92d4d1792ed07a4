/*
 * Reads ids out of resource paths by fixed positions: the types at index 1 and index 3 decide
 * which id a path can give. An id that stands in the path is taken from it directly; one that
 * belongs to another manager is asked of that manager's hook. No state is kept here, and a missing
 * hook or a std::exception from one ends in an empty id or a nil path.
 */
#include "biz/inner/InnerOpertion.h"

#include <exception>

#include "biz/inner/Hooks.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/log/Log.h"
#include "framework/manager/utils/ResPathUtils.h"

namespace biz {

using vostra::IResPath;
using Utils = vostra::TResPathUtils;

namespace {

// The id a hook gives for aPrefix; empty without a hook or when it fails.
template <class THookSlot>
std::string IdThrough(const THookSlot& aHook, const IResPath& aPrefix) {
  auto hook = aHook.Get();
  if (!hook) return {};
  std::string id;
  try {
    hook(aPrefix, id);
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolWorn, "id hook failed", e.what());
    // The hook may have filled id before it threw, so a fresh empty string is returned instead.
    return {};
  }
  return id;
}

}  // namespace

std::string TInnerOpertion::IdAt(const IResPath& aPath, int aIndex) {
  if (!aPath || aIndex < 0 || aIndex >= aPath->Count()) return {};
  return aPath->At(aIndex)->Id();
}

std::string TInnerOpertion::LastId(const IResPath& aPath) { return TResPathUtils::LastId(aPath); }

std::vector<std::string> TInnerOpertion::IdsOf(const vostra::IListResPath& aPaths,
                                               const TPathFilter& aFilter) {
  std::vector<std::string> ids;
  if (!aPaths) return ids;
  ids.reserve(aPaths->Obj().size());
  for (const IResPath& path : aPaths->Obj()) {
    // One refusal empties the whole result: of three paths with the second refused, no id is
    // returned, not two.
    if (aFilter && !aFilter(path)) return {};
    ids.push_back(LastId(path));
  }
  return ids;
}

std::string TInnerOpertion::PlatformIdOf(const IResPath& aPath) {
  return Utils::IsTypeAt(aPath, 3, ResType_Platform) ? IdAt(aPath, 3) : std::string();
}

std::string TInnerOpertion::RealAccountIdOf(const IResPath& aPath) {
  if (Utils::IsTypeAt(aPath, 1, ResType_RealAccount)) return IdAt(aPath, 1);
  // Only the part up to the Account goes to the hook, however deep the path leads below it.
  if (Utils::IsTypeAt(aPath, 1, ResType_Account))
    return IdThrough(AccountRealIdHook, aPath->Prefix(2));
  return {};
}

std::string TInnerOpertion::RealPlatformIdOf(const IResPath& aPath) {
  if (Utils::IsTypeAt(aPath, 1, ResType_RealPlatform)) return IdAt(aPath, 1);
  // Reached only when index 1 is no RealPlatform, so a kind named in the path itself wins over the
  // hook.
  if (Utils::IsTypeAt(aPath, 3, ResType_Platform))
    return IdThrough(PlatformRealIdHook, aPath->Prefix(4));
  return {};
}

IResPath TInnerOpertion::GetRealPlatformPath(const IResPath& aPath) const {
  auto folderHook = RealPlatformFolderHook.Get();
  if (!folderHook) return nullptr;
  IResPath folder;
  try {
    folderHook(folder);
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolWorn, "id hook failed", e.what());
    return nullptr;
  }
  const std::string id = RealPlatformIdOf(aPath);
  if (!folder || id.empty()) return nullptr;
  return folder->Append(vostra::MakeRef<vostra::TResId>(ResType_RealPlatform, id));
}

}  // namespace biz
