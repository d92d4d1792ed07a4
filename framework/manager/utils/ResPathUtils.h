#pragma once

#include "framework/typ/ResPath.h"

namespace vostra {

// Path-shape helpers; the business side derives its own from this class.
class TResPathUtils {
 public:
  TResPathUtils() = delete;

  // The path's Count, 0 for nil.
  static int CountOf(const IResPath& aPath);
  // The path is given and aLength is 0: where every shape chain ends.
  static bool IsRootPrefix(const IResPath& aPath, int aLength);
  // Given and without ids.
  static bool IsRootPath(const IResPath& aPath);
  // Given, 0 <= aIndex < Count and the id at aIndex is of aType.
  static bool IsTypeAt(const IResPath& aPath, int aIndex, const Ref<IResType>& aType);
};

}  // namespace vostra
