#pragma once

#include <cstddef>
#include <new>

#include "framework/core/Ref.h"

namespace vostra {

template <class T, class... A>
Ref<T> MakeRef(A&&... aArgs);

// Base of the root interface of both object models. Counted objects are made
// by MakeRef and freed only by their own count: `delete` from outside does
// not compile.
class TCountedAllocation {
 public:
  static void* operator new(std::size_t aSize) { return ::operator new(aSize); }

 protected:
  ~TCountedAllocation() = default;
  static void operator delete(void* aPtr) { ::operator delete(aPtr); }

  template <class T, class... A>
  friend Ref<T> MakeRef(A&&... aArgs);
};

}  // namespace vostra
