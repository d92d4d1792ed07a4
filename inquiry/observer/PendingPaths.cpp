/*
 * Keeps the paths in arrival order in a vector and indexes them by hash in a multimap of
 * positions, so a duplicate test compares only paths whose hashes meet.
 */
#include "inquiry/observer/PendingPaths.h"

#include <utility>

namespace inquiry {

namespace {

// Nil shares the hash 0 with the empty path; SamePath keeps the two apart.
std::int32_t HashOf(const TRcResPath* aPath) { return aPath ? aPath->HashCode() : 0; }

bool SamePath(const TRcResPath* aLeft, const TRcResPath* aRight) {
  if (aLeft == nullptr || aRight == nullptr) return aLeft == aRight;
  return aLeft->Equals(aRight);
}

}  // namespace

bool TPendingPaths::Add(TRcResPath* aPath) {
  if (Contains(aPath)) return false;
  // The size before the append is the position the path gets on the next line.
  FByHash.emplace(HashOf(aPath), FPaths.size());
  FPaths.emplace_back(aPath);
  return true;
}

bool TPendingPaths::Contains(const TRcResPath* aPath) const {
  auto [first, last] = FByHash.equal_range(HashOf(aPath));
  for (auto it = first; it != last; ++it)
    if (SamePath(FPaths[it->second].get(), aPath)) return true;
  return false;
}

std::vector<vostra::Ref<TRcResPath>> TPendingPaths::Take() {
  FByHash.clear();
  return std::exchange(FPaths, {});
}

}  // namespace inquiry
