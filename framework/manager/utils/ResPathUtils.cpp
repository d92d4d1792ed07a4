/*
 * Small questions about a path's length and ids, written so that a nil path can be asked too.
 */
#include "framework/manager/utils/ResPathUtils.h"

namespace vostra {

int TResPathUtils::CountOf(const IResPath& aPath) { return aPath ? aPath->Count() : 0; }

bool TResPathUtils::IsRootPrefix(const IResPath& aPath, int aLength) {
  return aPath && aLength == 0;
}

bool TResPathUtils::IsRootPath(const IResPath& aPath) { return TResPath::IsRoot(aPath); }

bool TResPathUtils::IsTypeAt(const IResPath& aPath, int aIndex, const Ref<IResType>& aType) {
  // The range test runs before At, so index 2 on a path of two ids gives false.
  return aPath && aIndex >= 0 && aIndex < aPath->Count() && TResId::Match(aPath->At(aIndex), aType);
}

}  // namespace vostra
