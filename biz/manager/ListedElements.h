#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/data/Cache.h"
#include "framework/typ/ResId.h"

namespace biz {

// What one list reply gave: the ids in order and a copy of each element.
// The copies reach the manager's cache only once the whole reply has come,
// so a reply that fails half-way leaves the cache as it was.
template <class T>
class TListedElements {
 public:
  // Room for this many ids before the list grows.
  static constexpr int kInitialCapacity = 128;

  explicit TListedElements(vostra::Ref<vostra::IResType> aType) : FType(std::move(aType)) {
    FElements.reserve(kInitialCapacity);
  }

  // aCopy is the caller's own: list procedures hand out a reused entity.
  void Add(const std::string& aId, vostra::Ref<T> aCopy) {
    FElements.emplace_back(aId, std::move(aCopy));
  }

  // Caches the copies in list order (with a full cache the earliest go
  // first) and gives the ids as FType ids.
  vostra::IListResId Commit(vostra::ICacheInMemory<T>& aCache) {
    vostra::IListResId ids = vostra::MakeListResId(kInitialCapacity);
    for (auto& [id, element] : FElements) {
      ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(FType, id));
      aCache.OCache()->Put(id, std::move(element));
    }
    FElements.clear();
    return ids;
  }

 private:
  vostra::Ref<vostra::IResType> FType;
  std::vector<std::pair<std::string, vostra::Ref<T>>> FElements;
};

}  // namespace biz
