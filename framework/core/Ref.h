#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace vostra {

// One intrusive smart pointer for both object models. T provides _AddRef()
// and _Release(); a Ref holds exactly one of those references.
template <class T>
class Ref {
 public:
  using element_type = T;

  constexpr Ref() noexcept = default;
  constexpr Ref(std::nullptr_t) noexcept {}
  // Takes a new reference, like assigning an object to an interface variable.
  Ref(T* aPtr) noexcept : FPtr(aPtr) {
    if (FPtr) FPtr->_AddRef();
  }
  Ref(const Ref& aOther) noexcept : Ref(aOther.FPtr) {}
  Ref(Ref&& aOther) noexcept : FPtr(std::exchange(aOther.FPtr, nullptr)) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& aOther) noexcept : Ref(static_cast<T*>(aOther.get())) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(Ref<U>&& aOther) noexcept : FPtr(static_cast<T*>(aOther.Detach())) {}

  ~Ref() { reset(); }

  Ref& operator=(const Ref& aOther) noexcept {
    Ref(aOther).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& aOther) noexcept {
    Ref(std::move(aOther)).swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // Takes over a reference the caller already owns (no _AddRef).
  static Ref Adopt(T* aPtr) noexcept {
    Ref r;
    r.FPtr = aPtr;
    return r;
  }
  // Gives up the held reference without releasing it.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(FPtr, nullptr); }

  void reset() noexcept {
    if (T* p = std::exchange(FPtr, nullptr)) p->_Release();
  }
  void swap(Ref& aOther) noexcept { std::swap(FPtr, aOther.FPtr); }

  T* get() const noexcept { return FPtr; }
  T* operator->() const noexcept { return FPtr; }
  T& operator*() const noexcept { return *FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

  template <class U>
  friend bool operator==(const Ref& aLeft, const Ref<U>& aRight) noexcept {
    return aLeft.get() == aRight.get();
  }
  friend bool operator==(const Ref& aLeft, std::nullptr_t) noexcept { return !aLeft.FPtr; }

 private:
  T* FPtr = nullptr;
};

// Checked conversion between interfaces of one object: nil when the object
// does not implement U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& aRef) noexcept {
  return Ref<U>(dynamic_cast<U*>(aRef.get()));
}

}  // namespace vostra

template <class T>
struct std::hash<vostra::Ref<T>> {
  size_t operator()(const vostra::Ref<T>& aRef) const noexcept {
    return std::hash<T*>()(aRef.get());
  }
};
