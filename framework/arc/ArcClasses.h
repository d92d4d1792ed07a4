#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/arc/Arc.h"
#include "framework/core/Json.h"

namespace vostra {

// Factory of the common wrapped objects.
class TArcMake {
 public:
  TArcMake() = delete;

  // An empty list with room for aCapacity elements (none for 0 or less);
  // the layers above make their own element types' lists with it.
  template <class E>
  static Ref<IArcWarpper<std::vector<E>>> MakeList(int aCapacity) {
    auto wrapped = TArc::WarpNew<std::vector<E>>();
    wrapped->Obj().reserve(Room(aCapacity));
    return wrapped;
  }
  static Ref<IArcWarpper<std::vector<std::string>>> MakeListString(int aCapacity) {
    return MakeList<std::string>(aCapacity);
  }
  static Ref<IArcWarpper<std::vector<Ref<IArcObject>>>> MakeListObject(int aCapacity) {
    return MakeList<Ref<IArcObject>>(aCapacity);
  }
  // A string builder: append to Obj(), read it whole.
  static Ref<IArcWarpper<std::string>> MakeStringBuilder(int aCapacity);
  static Ref<IArcWarpper<TJSONObject>> MakeJSONObject();
  // The object parsed from aText; nil when the text does not parse or holds
  // a JSON value that is not an object.
  static Ref<IArcWarpper<TJSONObject>> MakeJSONObject(std::string_view aText);

 private:
  static std::size_t Room(int aCapacity) {
    return aCapacity > 0 ? static_cast<std::size_t>(aCapacity) : 0;
  }
};

}  // namespace vostra
