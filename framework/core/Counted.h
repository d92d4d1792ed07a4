#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "framework/core/Ref.h"

namespace vostra {

// Base of the root interface of both object models. Counted objects are made
// by MakeRef and freed only by their own count: `delete` from outside does
// not compile.
class TCountedAllocation {
 public:
  // Whether a new object already holds its creator's reference (the
  // retain-counted model) or gets its first one from a Ref.
  static constexpr bool kBornWithReference = false;

  static void* operator new(std::size_t aSize) { return ::operator new(aSize); }

 protected:
  ~TCountedAllocation() = default;
  static void operator delete(void* aPtr) { ::operator delete(aPtr); }

  template <class T, class... A>
  friend Ref<T> MakeRef(A&&... aArgs);
};

// Makes a counted object of either model: the returned Ref holds the one
// reference the caller now owns.
template <class T, class... A>
Ref<T> MakeRef(A&&... aArgs) {
  T* obj = new T(std::forward<A>(aArgs)...);
  if constexpr (T::kBornWithReference) {
    return Ref<T>::Adopt(obj);
  } else {
    return Ref<T>(obj);
  }
}

}  // namespace vostra
