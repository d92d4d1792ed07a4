#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "framework/arc/Arc.h"
#include "framework/core/Exception.h"

namespace vostra {

inline constexpr const char* kTextCastNoOWarpper = "转型后不支持 .OWarpper";

// A wrapped S handed out as a wrapper of T: the same object seen as T. It
// keeps the wrapper of S, and with it the object, alive. There is no
// TArcWarpper<T> behind it, so asking for one raises kTextCastNoOWarpper.
template <class S, class T>
class TArcWarpperForCast : public TArcObject, public virtual IArcWarpper<T> {
 public:
  explicit TArcWarpperForCast(Ref<IArcWarpper<S>> aSource)
      : FSource(std::move(aSource)), FCast(CastOf(FSource)) {}

  T& Obj() override { return FCast; }
  TArcWarpper<T>* OWarpper() override { throw Exception(kTextCastNoOWarpper); }
  std::string ToString() const override { return internal::TextOf(FCast); }
  TValue ToValue() override { return TValue::Text(ToString()); }

 protected:
  ~TArcWarpperForCast() override = default;

 private:
  static T& CastOf(const Ref<IArcWarpper<S>>& aSource) {
    if (!aSource) throw Exception(kTextWrapNil);
    if constexpr (std::is_same_v<S, T>)
      return aSource->Obj();
    else
      return dynamic_cast<T&>(aSource->Obj());
  }

  Ref<IArcWarpper<S>> FSource;
  T& FCast;
};

}  // namespace vostra
