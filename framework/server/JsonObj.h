#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/arc/Arc.h"
#include "framework/core/Json.h"
#include "framework/core/Types.h"
#include "framework/rtti/ClassInfo.h"

namespace vostra {

inline constexpr const char* kTextJsonPropertyMissing = "没有提供或不支持的类型 !";
inline constexpr const char* kTextJsonPropertyUnsupported = "没有提供或不支持的列类型 !";

class TJsonObj;
using IJsonObj = Ref<TJsonObj>;

// Tolerant readers that pull typed values out of a server's JSON reply. They
// never raise: a missing member, a value of another kind or one that does
// not convert gives the reader's empty result (empty text, 0, False, nil).
// aJson is the object that holds the member; a value that is not an object
// holds no members.
class TJsonObj : public TArcObject {
 public:
  using TJsonObjectArrayProc = std::function<void(const TJSONObject& aItem)>;
  using TStringArrayProc = std::function<void(const std::string& aItem)>;

  TJsonObj() = default;

  // The member is there and holds a value other than null: what a reader
  // that fills only the members a reply carries asks first.
  static bool HasValue(const TJSONValue& aJson, std::string_view aKey);
  // A string member gives its value; another kind its JSON text ("12", "true",
  // "null", an object's text).
  static std::string OptString(const TJSONValue& aJson, std::string_view aKey);
  static std::string OptAsString(const TJSONValue& aValue);
  // A number in range (fractions cut off), an integer string, true as 1; else 0.
  static std::int32_t OptInt(const TJSONValue& aJson, std::string_view aKey);
  static std::int64_t OptInt64(const TJSONValue& aJson, std::string_view aKey);
  // A number, or a string holding a decimal number; else 0.
  static double OptDouble(const TJSONValue& aJson, std::string_view aKey);
  // true and false; a number whose integer part is not 0; a string equal to
  // "true" ignoring case; else False.
  static bool OptBoolean(const TJSONValue& aJson, std::string_view aKey);
  // A number counts seconds since 1970-01-01 00:00 UTC; a string is an ISO
  // 8601 date or date-time (an offset is applied; no offset means UTC). The
  // result is in UTC; 0 when neither.
  static TDateTime OptDate(const TJSONValue& aJson, std::string_view aKey);
  // The member when it is an array (it lives as long as aJson), else nil.
  static const TJSONArray* OptArray(const TJSONValue& aJson, std::string_view aKey);
  // Passes each element on in order. True when the member is an array of
  // objects only; stops with False at the first element that is not an object.
  static bool OptObjectArray(const TJSONValue& aJson, std::string_view aKey,
                             const TJsonObjectArrayProc& aItemProc);
  // Passes each element's text (as OptAsString); True when the member is an array.
  static bool OptStringArray(const TJSONValue& aJson, std::string_view aKey,
                             const TStringArrayProc& aItemProc);
  // The elements' texts; nil when the member is not an array.
  static Ref<IArcWarpper<std::vector<std::string>>> OptStrings(const TJSONValue& aJson,
                                                               std::string_view aKey);

  // Sets the property aProperty of aInstance (an object described by aInfo)
  // from the member aKey, read by the property's type: integer, double,
  // 64-bit integer, boolean, string, date-time. Raises kTextJsonPropertyMissing
  // when the class has no such property, kTextJsonPropertyUnsupported for any
  // other type or when setting fails.
  static void OptProperty(const TJSONValue& aJson, std::string_view aKey,
                          std::string_view aProperty, void* aInstance, const TClassInfo& aInfo);
  template <class T>
    requires internal::HasClassInfo<T>
  static void OptProperty(const TJSONValue& aJson, std::string_view aKey,
                          std::string_view aProperty, T& aInstance) {
    OptProperty(aJson, aKey, aProperty, &aInstance, T::StaticClassInfo());
  }

 protected:
  ~TJsonObj() override = default;
};

}  // namespace vostra
