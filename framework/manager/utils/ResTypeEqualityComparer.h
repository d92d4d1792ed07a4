#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/typ/ResType.h"

namespace vostra {

// Hash and equality of resource types as the installed type table defines
// them (TResTypeUtils::Hash, TResTypeUtils::Equal), for unordered containers
// keyed by types.
struct TResTypeEqualityComparer {
  std::size_t operator()(const Ref<IResType>& aType) const {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(TResTypeUtils::Hash(aType)));
  }
  bool operator()(const Ref<IResType>& aLeft, const Ref<IResType>& aRight) const {
    return TResTypeUtils::Equal(aLeft, aRight);
  }
};

}  // namespace vostra
