#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "framework/core/Exception.h"

namespace vostra {

// JSON values keep their members in the order they were written or read.
using TJSONValue = nlohmann::ordered_json;
// A TJSONValue that holds an object.
using TJSONObject = nlohmann::ordered_json;
// A TJSONValue that holds an array.
using TJSONArray = nlohmann::ordered_json;

// How deep outside JSON may nest. Writing or copying a value recurses once
// per level, so a value from outside never nests deeper than this: a deeper
// text is not JSON to us.
inline constexpr int kJsonMaxDepth = 512;

inline constexpr const char* kTextJsonTooDeep = "JSON nests deeper than 512 levels";

// Raised for JSON text nested deeper than kJsonMaxDepth.
class EJSONException : public Exception {
 public:
  explicit EJSONException(std::string aMessage)
      : Exception(std::move(aMessage), "EJSONException") {}
};

// Parses text that came from outside. Raises (the JSON library's parse error,
// or EJSONException with kTextJsonTooDeep) when the text is not JSON or nests
// deeper than kJsonMaxDepth.
TJSONValue ParseJson(std::string_view aText);
// The same, giving a discarded value (is_discarded()) instead of raising.
TJSONValue TryParseJson(std::string_view aText);

// Whether aValue nests no deeper than aMaxDepth (a scalar is 0 deep, "[]" 1).
// Walks the value without recursion.
bool JsonDepthWithin(const TJSONValue& aValue, int aMaxDepth = kJsonMaxDepth);

// The JSON text of a value; nothing when it nests too deep to be written
// safely or holds text that is not UTF-8.
std::optional<std::string> JsonText(const TJSONValue& aValue);

}  // namespace vostra
