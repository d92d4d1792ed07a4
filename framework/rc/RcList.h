#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/Ref.h"
#include "framework/rc/ContainerErrors.h"
#include "framework/rc/RcObject.h"

namespace vostra {

// An ordered list of retain-counted objects that is itself retain-counted.
// Every item that enters the list is retained; every item that leaves it by
// removal (Delete, Remove, Clear, lowering Count, overwriting, destroying the
// list) is released, after it has left; Extract hands the list's reference to
// the caller instead. Nil items are allowed.
//
// Items compare by HashCode alone (signed, smaller first), so IndexOf, Remove
// and Extract find the first item whose HashCode equals the argument's, which
// need not be the same object; mail-side identifiers rely on that to find a
// record by an equal identifier. Nil compares equal to nil and before any
// object.
//
// Not thread-safe: one thread at a time, or under its owner's lock.
template <class T>
class TRcList : public TRcObject {
 public:
  // Returns a negative number, 0 or a positive number, like the default order.
  using TComparer = std::function<int(T* aLeft, T* aRight)>;
  using const_iterator = typename std::vector<T*>::const_iterator;

  TRcList() {
    static_assert(std::is_base_of_v<TRcObject, T>, "TRcList holds retain-counted objects");
  }

  // A new empty list handed to the calling thread's innermost pool.
  static TRcList* CreateAndAutoRelease() { return TRcObject::CreateAndAutoRelease<TRcList>(); }

  // The default order: by HashCode, nil first.
  static int DefaultCompare(const T* aLeft, const T* aRight) {
    if (aLeft == nullptr || aRight == nullptr) return (aLeft != nullptr) - (aRight != nullptr);
    std::int32_t left = aLeft->HashCode();
    std::int32_t right = aRight->HashCode();
    return (left > right) - (left < right);
  }

  T* GetItem(int aIndex) const { return FList[CheckIndex(aIndex)]; }
  T* operator[](int aIndex) const { return GetItem(aIndex); }
  // The new item is retained before the old one is released, so storing the
  // item a slot already holds keeps it alive.
  void SetItem(int aIndex, T* aObject) {
    std::size_t slot = CheckIndex(aIndex);
    RetainItem(aObject);
    T* old = std::exchange(FList[slot], aObject);
    ReleaseItem(old);
  }

  int GetCount() const { return static_cast<int>(FList.size()); }
  // Raising the count appends nils; lowering it releases the items cut off.
  void SetCount(int aCount) {
    if (aCount < 0) throw EArgumentOutOfRange();
    if (static_cast<std::size_t>(aCount) >= FList.size()) {
      FList.resize(static_cast<std::size_t>(aCount), nullptr);
    } else {
      ReleaseAll(CutFrom(static_cast<std::size_t>(aCount)));
    }
  }

  int Add(T* aObject) {
    Insert(GetCount(), aObject);
    return GetCount() - 1;
  }
  void Insert(int aIndex, T* aObject) {
    if (aIndex < 0 || aIndex > GetCount()) throw EArgumentOutOfRange();
    FList.reserve(FList.size() + 1);  // nothing below can fail once the item is retained
    RetainItem(aObject);
    FList.insert(FList.begin() + aIndex, aObject);
  }
  // Appends every item of aList in order; nil adds nothing. A list may add itself.
  void AddList(const TRcList* aList) {
    if (aList == nullptr) return;
    std::size_t count = aList->FList.size();
    FList.reserve(FList.size() + count);
    for (std::size_t i = 0; i < count; ++i) Add(aList->FList[i]);
  }

  void Delete(int aIndex) {
    std::size_t slot = CheckIndex(aIndex);
    T* item = FList[slot];
    FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(slot));
    ReleaseItem(item);
  }
  // Removes and releases the first item that compares equal; its former index or -1.
  int Remove(const T* aObject) {
    int index = IndexOf(aObject);
    if (index >= 0) Delete(index);
    return index;
  }
  // Removes the first item that compares equal and hands the list's reference
  // to the caller; nil when none compares equal.
  Ref<T> Extract(const T* aObject) {
    int index = IndexOf(aObject);
    if (index < 0) return nullptr;
    T* item = FList[static_cast<std::size_t>(index)];
    FList.erase(FList.begin() + index);
    return Ref<T>::Adopt(item);
  }
  int IndexOf(const T* aObject) const {
    for (std::size_t i = 0; i < FList.size(); ++i) {
      if (DefaultCompare(FList[i], aObject) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  // Releases every item, first to last, once the list is already empty.
  void Clear() { ReleaseAll(CutFrom(0)); }

  T* First() const { return GetItem(0); }
  T* Last() const { return GetItem(GetCount() - 1); }

  // Ascending HashCode; items of equal HashCode keep their order.
  void Sort() { Sort(DefaultCompare); }
  void Sort(const TComparer& aComparer) {
    std::stable_sort(FList.begin(), FList.end(),
                     [&](T* aLeft, T* aRight) { return aComparer(aLeft, aRight) < 0; });
  }

  const_iterator begin() const { return FList.cbegin(); }
  const_iterator end() const { return FList.cend(); }

 protected:
  ~TRcList() override { ReleaseAll(CutFrom(0)); }

 private:
  std::size_t CheckIndex(int aIndex) const {
    if (aIndex < 0 || aIndex >= GetCount()) throw EArgumentOutOfRange();
    return static_cast<std::size_t>(aIndex);
  }
  static void RetainItem(T* aObject) {
    if (aObject != nullptr) aObject->Retain();
  }
  static void ReleaseItem(T* aObject) {
    if (aObject != nullptr) aObject->Release();
  }
  // Takes the items from aIndex on out of the list, so that destructors run
  // by their release meet a list that no longer holds them.
  std::vector<T*> CutFrom(std::size_t aIndex) {
    std::vector<T*> cut;
    if (aIndex == 0) {
      cut.swap(FList);  // allocates nothing: Clear and the destructor cannot fail here
    } else {
      cut.assign(FList.begin() + static_cast<std::ptrdiff_t>(aIndex), FList.end());
      FList.resize(aIndex);
    }
    return cut;
  }
  static void ReleaseAll(const std::vector<T*>& aItems) {
    for (T* item : aItems) ReleaseItem(item);
  }

  std::vector<T*> FList;
};

}  // namespace vostra
