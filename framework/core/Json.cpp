#include "framework/core/Json.h"

#include <exception>
#include <utility>
#include <vector>

#include "framework/core/Exception.h"

namespace vostra {

TJSONValue ParseJson(std::string_view aText) {
  // The library's parser keeps its own stack, so counting levels as they open
  // is enough; raising stops the parse before the rest of a hostile text is read.
  auto limitDepth = [](int aDepth, TJSONValue::parse_event_t aEvent, TJSONValue&) {
    // aDepth counts the containers around the one that opens.
    if ((aEvent == TJSONValue::parse_event_t::object_start ||
         aEvent == TJSONValue::parse_event_t::array_start) &&
        aDepth >= kJsonMaxDepth)
      throw EJSONException(kTextJsonTooDeep);
    return true;
  };
  return TJSONValue::parse(aText, limitDepth);
}

TJSONValue TryParseJson(std::string_view aText) {
  try {
    return ParseJson(aText);
  } catch (const std::exception&) {
    return TJSONValue(TJSONValue::value_t::discarded);
  }
}

bool JsonDepthWithin(const TJSONValue& aValue, int aMaxDepth) {
  if (!aValue.is_structured()) return true;
  std::vector<std::pair<const TJSONValue*, int>> pending{{&aValue, 1}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    if (depth > aMaxDepth) return false;
    for (const TJSONValue& child : *value)
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
  }
  return true;
}

std::optional<std::string> JsonText(const TJSONValue& aValue) {
  if (!JsonDepthWithin(aValue)) return std::nullopt;
  try {
    return aValue.dump();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vostra
