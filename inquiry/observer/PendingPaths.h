#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/core/Ref.h"
#include "inquiry/res/ResPath.h"

namespace inquiry {

// Paths whose events wait for the end of a batch, in the order they came,
// each at most once. Paths count as the same when they are equal (same ids),
// not merely when their hashes meet; nil is a path of its own. A receive
// batch can hold thousands of inquiries, so a look-up goes through the hash
// first instead of walking the list.
class TPendingPaths {
 public:
  // False, and nothing kept, when an equal path is already there.
  bool Add(TRcResPath* aPath);
  bool Contains(const TRcResPath* aPath) const;
  bool Empty() const { return FPaths.empty(); }
  int Count() const { return static_cast<int>(FPaths.size()); }
  // The paths in the order added; the list is empty afterwards.
  std::vector<vostra::Ref<TRcResPath>> Take();

 private:
  std::vector<vostra::Ref<TRcResPath>> FPaths;
  std::unordered_multimap<std::int32_t, std::size_t> FByHash;
};

}  // namespace inquiry
