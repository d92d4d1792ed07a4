#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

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
// compare exactly (case and all); the empty identifier is never stored. The
// entries are hashed by identifier with their order kept beside them, so a
// look-up costs the same with ten thousand entries as with ten.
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
      if (auto found = FList.find(aId); found != FList.end()) {
        dropped = std::exchange(found->second.Obj, std::move(aObj));
        return;
      }
      if (FMaxSize > 0 && FList.size() >= static_cast<std::size_t>(FMaxSize)) {
        auto oldest = FList.find(*FAges.front());
        dropped = std::move(oldest->second.Obj);
        FAges.pop_front();
        FList.erase(oldest);
      }
      auto added = FList.emplace(aId, TCache{std::move(aObj), {}}).first;
      // Map keys stay where they are until their entry goes.
      added->second.Age = FAges.insert(FAges.end(), &added->first);
    }
  }

  // The object of aId; nil when absent.
  Ref<T> Get(const std::string& aId) {
    if (aId.empty()) return nullptr;
    std::lock_guard lock(FLock);
    auto found = FList.find(aId);
    return found != FList.end() ? found->second.Obj : nullptr;
  }

  bool IsExists(const std::string& aId) {
    if (aId.empty()) return false;
    std::lock_guard lock(FLock);
    return FList.contains(aId);
  }

  void Remove(const std::string& aId) {
    if (aId.empty()) return;
    Ref<T> dropped;
    {
      std::lock_guard lock(FLock);
      auto found = FList.find(aId);
      if (found == FList.end()) return;
      dropped = std::move(found->second.Obj);
      FAges.erase(found->second.Age);
      FList.erase(found);
    }
  }

  void Clear() {
    TEntries dropped;
    {
      std::lock_guard lock(FLock);
      FAges.clear();
      dropped.swap(FList);
    }
  }

 protected:
  ~TCacheInMemory() override = default;

 private:
  using TAges = std::list<const std::string*>;  // the identifiers, oldest first
  struct TCache {
    Ref<T> Obj;
    typename TAges::iterator Age;
  };
  using TEntries = std::unordered_map<std::string, TCache>;

  // Guards FList and FAges. Dropped objects are released after it is given
  // back, so their destructors never run under it.
  std::recursive_mutex FLock;
  const int FMaxSize;
  // Every entry by its identifier, and the order in which they came.
  TEntries FList;
  TAges FAges;
};

}  // namespace vostra
