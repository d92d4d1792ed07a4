#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Builds a value from the JSON parser's events (TJSONValue::sax_parse), as
// the parser itself would, refusing text nested deeper than kJsonMaxDepth.
// It raises what the parser reports and EJSONException with kTextJsonTooDeep.
// A reader that wants more of the text than the value keeps (how a number
// was written) passes the events on to one of these and reads them too, so
// that the text is parsed once.
class TJsonBuilder {
 public:
  using number_integer_t = TJSONValue::number_integer_t;
  using number_unsigned_t = TJSONValue::number_unsigned_t;
  using number_float_t = TJSONValue::number_float_t;
  using string_t = TJSONValue::string_t;
  using binary_t = TJSONValue::binary_t;

  bool null() { return Add(nullptr); }
  bool boolean(bool aValue) { return Add(aValue); }
  bool number_integer(number_integer_t aValue) { return Add(aValue); }
  bool number_unsigned(number_unsigned_t aValue) { return Add(aValue); }
  bool number_float(number_float_t aValue, const string_t&) { return Add(aValue); }
  bool string(string_t& aValue) { return Add(std::move(aValue)); }
  bool binary(binary_t& aValue) { return Add(TJSONValue::binary(std::move(aValue))); }
  bool start_object(std::size_t) { return Open(TJSONValue::value_t::object); }
  bool key(string_t& aKey);
  bool end_object();
  bool start_array(std::size_t) { return Open(TJSONValue::value_t::array); }
  bool end_array();
  template <class E>
  bool parse_error(std::size_t, const std::string&, const E& aError) {
    throw aError;
  }

  // The value, once the parse has ended well.
  TJSONValue& Result() { return FResult; }

 private:
  // An open container. The members of an object gather in a list of their
  // own and become the object when it closes: the object's own list holds
  // its names as constants, so every time it grew it would copy each member.
  struct TOpen {
    TJSONValue* Value;
    std::vector<std::pair<std::string, TJSONValue>> Members;
  };

  bool Open(TJSONValue::value_t aType);
  template <class V>
  bool Add(V&& aValue) {
    Place(std::forward<V>(aValue));
    return true;
  }
  // Puts a value where the parse stands: the result, the next element of an
  // array, or the member the last key named.
  template <class V>
  TJSONValue* Place(V&& aValue) {
    if (FOpen.empty()) {
      FResult = TJSONValue(std::forward<V>(aValue));
      return &FResult;
    }
    if (FOpen.back().Value->is_array()) {
      FOpen.back().Value->emplace_back(std::forward<V>(aValue));
      return &FOpen.back().Value->back();
    }
    *FMember = TJSONValue(std::forward<V>(aValue));
    return FMember;
  }

  TJSONValue FResult;
  std::vector<TOpen> FOpen;
  TJSONValue* FMember = nullptr;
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
