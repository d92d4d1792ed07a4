#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/arc/Arc.h"
#include "framework/core/Json.h"

namespace vostra {

class TResId;
class TResPath;

// Factory of the common wrapped objects.
class TArcMake {
 public:
  TArcMake() = delete;

  static Ref<IArcWarpper<std::vector<std::string>>> MakeListString(int aCapacity);
  static Ref<IArcWarpper<std::vector<Ref<IArcObject>>>> MakeListObject(int aCapacity);
  // Counted lists of resource ids and paths (framework/typ).
  static Ref<IArcWarpper<std::vector<Ref<TResId>>>> MakeListResId(int aCapacity);
  static Ref<IArcWarpper<std::vector<Ref<TResPath>>>> MakeListResPath(int aCapacity);
  // A string builder: append to Obj(), read it whole.
  static Ref<IArcWarpper<std::string>> MakeStringBuilder(int aCapacity);
  static Ref<IArcWarpper<TJSONObject>> MakeJSONObject();
  // The object parsed from aText; nil when the text does not parse or holds
  // a JSON value that is not an object.
  static Ref<IArcWarpper<TJSONObject>> MakeJSONObject(std::string_view aText);
};

}  // namespace vostra
