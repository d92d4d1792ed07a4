/*
 * Puts plain values and ordinary C++ objects behind counted interfaces, so a Ref can hold them
 * like other IArcObjects. Callers go through TArc: Warp and WarpNew give an object that stays
 * changeable through Obj(), while Box moves in a value that is then only read. Both pass MakeRef a
 * construction key that TArc alone creates. Unboxing goes the other way, from an interface to its
 * implementing object and then to TArcBox<T>. TextOf supplies the text of both kinds.
 */
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/arc/ArcObject.h"
#include "framework/core/Exception.h"
#include "framework/core/Json.h"
#include "framework/core/Types.h"
#include "framework/rtti/ClassInfo.h"

namespace vostra {

inline constexpr const char* kTextNoDirectConstruction = "不允许直接构造";
inline constexpr const char* kTextWrapNil = "被包装对象不能是 nil";
inline constexpr const char* kTextStaticClass = "方法类，不允许创建";

namespace internal {

template <class T>
concept HasToStringMember = requires(const T& t) {
  { t.ToString() } -> std::convertible_to<std::string>;
};
// The return type must be exactly a const reference, because TArcWarpper::ToValue takes the
// table's address.
template <class T>
concept HasClassInfo = requires {
  { T::StaticClassInfo() } -> std::same_as<const TClassInfo&>;
};

// The ordinary text form of a value or object.
template <class T>
std::string TextOf(const T& aValue) {
  if constexpr (std::is_same_v<T, std::string>) {
    return aValue;
  } else if constexpr (std::is_same_v<T, bool>) {
    // Tested before the arithmetic branch, since bool is arithmetic too and a stream would write 1
    // or 0.
    return aValue ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<T>) {
    std::ostringstream os;
    os << aValue;
    return os.str();
  } else if constexpr (std::is_same_v<T, TJSONValue>) {
    return JsonText(aValue).value_or(std::string());
  } else if constexpr (HasToStringMember<T>) {
    return aValue.ToString();
  } else {
    return ShortTypeName(typeid(T));
  }
}

}  // namespace internal

template <class T>
class TArcWarpper;
template <class T>
class TArcBox;
class TArc;

// Only TArc can make one: wrappers and boxes are made through TArc alone.
class TArcConstructionKey {
  friend class TArc;
  TArcConstructionKey() = default;
};

// An ordinary object owned behind an interface.
template <class T>
class IArcWarpper : public virtual IArcObject {
 public:
  virtual T& Obj() = 0;
  virtual TArcWarpper<T>* OWarpper() = 0;
};

// A value behind an interface.
template <class T>
class IArcBox : public virtual IArcObject {
 public:
  virtual TArcBox<T>* OBox() = 0;
  virtual const T& Value() const = 0;
};

// Class functions only: wrapping, boxing, unboxing, checked casts.
class TArc {
 public:
  TArc() = delete;

  // Wraps aObj, which the wrapper owns from now on. Raises for nil.
  template <class T>
  static Ref<IArcWarpper<T>> Warp(T* aObj);
  // Wraps a new T made from aArgs.
  template <class T, class... A>
  static Ref<IArcWarpper<T>> WarpNew(A&&... aArgs) {
    return Warp<T>(new T(std::forward<A>(aArgs)...));
  }
  template <class T>
  static Ref<IArcBox<T>> Box(T aValue);

  template <class T>
  static bool TryUnbox(const Ref<IArcObject>& aIntf, Ref<IArcBox<T>>& aBox) {
    // Cleared first, so a failed call does not leave an earlier box in aBox.
    aBox = nullptr;
    if (!aIntf) return false;
    // The match is on the exact T: a box of int does not unbox as a box of long.
    auto* box = dynamic_cast<TArcBox<T>*>(aIntf->GetObject());
    if (!box) return false;
    aBox = Ref<IArcBox<T>>(box);
    return true;
  }
  template <class T, class I>
    requires std::derived_from<I, IArcObject>
  static bool TryUnbox(const Ref<I>& aIntf, Ref<IArcBox<T>>& aBox) {
    return TryUnbox<T>(Ref<IArcObject>(aIntf), aBox);
  }
  template <class T, class I>
  static bool IsBox(const Ref<I>& aIntf) {
    Ref<IArcBox<T>> box;
    return TryUnbox<T>(aIntf, box);
  }

  // Checked cast: nil gives nil, an object of another class raises EInvalidCast.
  template <class T, class S>
  static T* Cast(S* aObj) {
    // Handled apart because dynamic_cast gives null for a nil pointer and for a wrong class alike.
    if (!aObj) return nullptr;
    T* cast = dynamic_cast<T*>(aObj);
    if (!cast) throw EInvalidCast();
    return cast;
  }
};

template <class T>
class TArcWarpper : public TArcObject, public virtual IArcWarpper<T> {
 public:
  T& Obj() override { return *FObj; }
  TArcWarpper<T>* OWarpper() override { return this; }
  std::string ToString() const override { return internal::TextOf(*FObj); }
  TValue ToValue() override {
    if constexpr (internal::HasClassInfo<T>) {
      // The pointer is to the wrapped T, not to the wrapper, so that it matches T's class table;
      // FObj keeps the ownership.
      return TValue::Object(FObj.get(), &T::StaticClassInfo(), ToString());
    } else {
      return TValue::Text(ToString());
    }
  }

 private:
  template <class U, class... A>
  friend Ref<U> MakeRef(A&&... aArgs);
  // MakeRef is a friend and open to any caller, so the key parameter is what keeps construction
  // within TArc. aObj must come from plain new, since the unique_ptr deletes it.
  TArcWarpper(TArcConstructionKey, T* aObj) : FObj(aObj) {}
  ~TArcWarpper() override = default;

  std::unique_ptr<T> FObj;
};

template <class T>
class TArcBox : public TArcObject, public virtual IArcBox<T> {
 public:
  TArcBox<T>* OBox() override { return this; }
  const T& Value() const override { return FValue; }
  // Converted once and kept; a box shared by threads converts once for all.
  std::string ToString() const override {
    // If TextOf throws, the flag stays unset and the next call tries again. The text can be kept
    // because Value() is const; a wrapped object may change through Obj(), so TArcWarpper converts
    // anew each time.
    std::call_once(FTextOnce, [this] { FToString = internal::TextOf(FValue); });
    return FToString;
  }
  TValue ToValue() override { return TValue::Text(ToString()); }

 private:
  template <class U, class... A>
  friend Ref<U> MakeRef(A&&... aArgs);
  TArcBox(TArcConstructionKey, T aValue) : FValue(std::move(aValue)) {}
  ~TArcBox() override = default;

  T FValue;
  mutable std::string FToString;
  mutable std::once_flag FTextOnce;
};

template <class T>
Ref<IArcWarpper<T>> TArc::Warp(T* aObj) {
  if (!aObj) throw Exception(kTextWrapNil);
  return MakeRef<TArcWarpper<T>>(TArcConstructionKey(), aObj);
}

template <class T>
Ref<IArcBox<T>> TArc::Box(T aValue) {
  return MakeRef<TArcBox<T>>(TArcConstructionKey(), std::move(aValue));
}

}  // namespace vostra
