/*
 * Joins two listings of one parent into a new array visitor. MergeVisitor first rejects listings
 * that do not belong together, then takes each one's paths through ItemPaths and drops those on
 * the right that the left already holds. Only the last id of each path goes into the result, which
 * supplies the parent path and type once for all of them.
 */
#include "framework/manager/utils/ResUtils.h"

#include <unordered_set>
#include <vector>

#include "framework/manager/support/ArrayResVisitor.h"

namespace vostra {

namespace {

// The item paths of a visitor. Any visitor other than the array visitor is
// walked by position and then put back on its first item.
std::vector<IResPath> ItemPaths(const Ref<IResVisitor>& aVisitor) {
  if (auto* array = dynamic_cast<TArrayResVisitor*>(aVisitor.get())) return array->PathArray();
  std::vector<IResPath> paths;
  // A Move that fails ends the walk early, so Current is read only after a successful Move.
  for (int i = 0, count = aVisitor->Count(); i < count && aVisitor->Move(i); ++i)
    paths.push_back(aVisitor->Current());
  aVisitor->Move(0);
  return paths;
}

}  // namespace

Ref<IResVisitor> TResUtils::MergeVisitor(const Ref<IResVisitor>& aLeft,
                                         const Ref<IResVisitor>& aRight,
                                         const Ref<IListOption>& aOption, bool aHasMore,
                                         int aCurrPage, int aTotalPage) {
  if (!aLeft || !aRight) return nullptr;
  if (!TResPath::Equal(aLeft->Path(), aRight->Path())) return nullptr;
  if (!TResTypeUtils::Equal(aLeft->Typ(), aRight->Typ())) return nullptr;

  const auto& comparer = ResPathEqualityComparer();
  std::vector<IResPath> left = ItemPaths(aLeft);
  // The comparer is passed twice, first as hash and then as equality. With a, b on the left and b,
  // c on the right, b is found here and the result is a, b, c.
  std::unordered_set<IResPath, TResPathEqualityComparer, TResPathEqualityComparer> held(
      left.begin(), left.end(), left.size(), comparer, comparer);

  std::vector<IResId> ids;
  // A path that yields no last id is left out.
  for (const auto& path : left)
    if (IResId id = TResPath::Last(path)) ids.push_back(std::move(id));
  for (const auto& path : ItemPaths(aRight)) {
    if (held.contains(path)) continue;
    if (IResId id = TResPath::Last(path)) ids.push_back(std::move(id));
  }
  return MakeRef<TArrayResVisitor>(aLeft->Path(), aLeft->Typ(), aOption, aHasMore, aCurrPage,
                                   aTotalPage, ids);
}

const TResPathEqualityComparer& TResUtils::ResPathEqualityComparer() {
  static const TResPathEqualityComparer comparer;
  return comparer;
}

}  // namespace vostra
