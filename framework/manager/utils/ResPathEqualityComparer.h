#pragma once

#include <cstddef>

#include "framework/typ/ResPath.h"

namespace vostra {

// Hash and equality of paths by value (TResPath::GetHashCode, TResPath::Equal),
// for unordered containers keyed by paths:
//   std::unordered_set<IResPath, TResPathEqualityComparer, TResPathEqualityComparer>
struct TResPathEqualityComparer {
  std::size_t operator()(const IResPath& aPath) const {
    return aPath ? static_cast<std::size_t>(static_cast<std::uint32_t>(aPath->GetHashCode())) : 0;
  }
  bool operator()(const IResPath& aLeft, const IResPath& aRight) const {
    return TResPath::Equal(aLeft, aRight);
  }
};

}  // namespace vostra
