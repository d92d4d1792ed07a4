#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/Ref.h"

namespace vostra {

template <class T>
class TCacheInMemory;

template <class T>
class ICacheInMemory : public virtual IArcObject {
 public:
  virtual TCacheInMemory<T>* OCache() = 0;
};

// Objects of interface type T kept by identifier, for any thread. Entries stay
// in insertion order, which doubles as their age: with a maximum set, a new
// identifier that finds the cache full drops the oldest entry. Identifiers
// compare exactly (case and all); the empty identifier is never stored.
//
//   auto products = MakeRef<TCacheInMemory<IProduct>>();
//   products->Put(id, product);
//   Ref<IProduct> cached = products->Get(id);
template <class T>
class TCacheInMemory : public TArcObject, public virtual ICacheInMemory<T> {
 public:
  // A cache without maximum.
  TCacheInMemory() : TCacheInMemory(0) {}
  // At most aMaxSize entries; 0 (or less) means no maximum.
  explicit TCacheInMemory(int aMaxSize) : FMaxSize(aMaxSize) {
    static_assert(std::is_base_of_v<IArcObject, T>, "a cache holds interface-counted objects");
    if (aMaxSize > 0) FList.reserve(static_cast<std::size_t>(aMaxSize));
  }

  TCacheInMemory<T>* OCache() override { return this; }

  // Stores aObj under aId, or replaces the object of aId in place: a replaced
  // entry keeps its age.
  void Put(const std::string& aId, Ref<T> aObj) {
    if (aId.empty()) return;
    Ref<T> dropped;  // released once the lock is given back
    {
      std::lock_guard lock(FLock);
      std::ptrdiff_t index = IndexOf(aId);
      if (index >= 0) {
        dropped = std::exchange(FList[static_cast<std::size_t>(index)].Obj, std::move(aObj));
      } else {
        if (FMaxSize > 0 && FList.size() >= static_cast<std::size_t>(FMaxSize)) {
          dropped = std::move(FList.front().Obj);
          FList.erase(FList.begin());
        }
        FList.push_back(TCache{aId, std::move(aObj)});
      }
    }
  }

  // The object of aId; nil when absent.
  Ref<T> Get(const std::string& aId) {
    if (aId.empty()) return nullptr;
    std::lock_guard lock(FLock);
    std::ptrdiff_t index = IndexOf(aId);
    return index >= 0 ? FList[static_cast<std::size_t>(index)].Obj : nullptr;
  }

  bool IsExists(const std::string& aId) {
    if (aId.empty()) return false;
    std::lock_guard lock(FLock);
    return IndexOf(aId) >= 0;
  }

  void Remove(const std::string& aId) {
    if (aId.empty()) return;
    Ref<T> dropped;
    {
      std::lock_guard lock(FLock);
      std::ptrdiff_t index = IndexOf(aId);
      if (index < 0) return;
      dropped = std::move(FList[static_cast<std::size_t>(index)].Obj);
      FList.erase(FList.begin() + index);
    }
  }

  void Clear() {
    std::vector<TCache> dropped;
    {
      std::lock_guard lock(FLock);
      dropped.swap(FList);
    }
  }

 protected:
  ~TCacheInMemory() override = default;

 private:
  struct TCache {
    std::string Id;
    Ref<T> Obj;
  };

  // Position of aId, or -1. Callers hold the lock.
  std::ptrdiff_t IndexOf(const std::string& aId) const {
    for (std::size_t i = 0; i < FList.size(); ++i) {
      if (FList[i].Id == aId) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }

  // Guards FList. Dropped objects are released after it is given back, so
  // their destructors never run under it.
  std::recursive_mutex FLock;
  const int FMaxSize;
  std::vector<TCache> FList;  // oldest first
};

}  // namespace vostra
