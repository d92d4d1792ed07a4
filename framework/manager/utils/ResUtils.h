#pragma once

#include "framework/manager/ResVisitor.h"
#include "framework/manager/utils/ResPathEqualityComparer.h"

namespace vostra {

// Helpers over listings.
class TResUtils {
 public:
  TResUtils() = delete;

  // Joins an earlier listing (aLeft) and a later one (aRight) of the same
  // parent path and type: aLeft's items in order, then those of aRight that
  // aLeft does not hold, in aRight's order. Nil when either is nil or the
  // two listings do not belong together. Array visitors keep their
  // positions; any other visitor is walked and left on its first item.
  static Ref<IResVisitor> MergeVisitor(const Ref<IResVisitor>& aLeft,
                                       const Ref<IResVisitor>& aRight,
                                       const Ref<IListOption>& aOption, bool aHasMore,
                                       int aCurrPage, int aTotalPage);

  // The shared comparer of paths.
  static const TResPathEqualityComparer& ResPathEqualityComparer();
};

}  // namespace vostra
