/*
 * Turns text into JSON values and back with a limit on nesting. The parser's events drive
 * TJsonBuilder, whose stack FOpen holds the containers still being filled; a closed object takes
 * over its gathered members.
 */
#include "framework/core/Json.h"

#include <exception>
#include <iterator>
#include <utility>
#include <vector>

#include "framework/core/Exception.h"

namespace vostra {

bool TJsonBuilder::key(string_t& aKey) {
  // A later member of the same name replaces the earlier one in its place.
  auto& members = FOpen.back().Members;
  for (auto& [name, value] : members) {
    if (name == aKey) {
      FMember = &value;
      return true;
    }
  }
  // The pointer stays good until the next key of this same object, because the list cannot grow
  // while the member's own value is being read.
  FMember = &members.emplace_back(std::move(aKey), nullptr).second;
  return true;
}

bool TJsonBuilder::end_object() {
  auto& members = FOpen.back().Members;
  FOpen.back().Value->get_ref<TJSONValue::object_t&>() = TJSONValue::object_t(
      std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()));
  FOpen.pop_back();
  return true;
}

bool TJsonBuilder::end_array() {
  FOpen.pop_back();
  return true;
}

// With 511 containers open the 512th is still accepted; with 512 open the next one raises.
bool TJsonBuilder::Open(TJSONValue::value_t aType) {
  // Raising stops the parse before the rest of a hostile text is read.
  if (FOpen.size() >= static_cast<std::size_t>(kJsonMaxDepth))
    throw EJSONException(kTextJsonTooDeep);
  TJSONValue* opened = Place(aType);
  FOpen.push_back({opened, {}});
  return true;
}

TJSONValue ParseJson(std::string_view aText) {
  TJsonBuilder builder;
  // The returned bool tells nothing here: the builder's handlers return true or throw.
  TJSONValue::sax_parse(aText, &builder);
  return std::move(builder.Result());
}

TJSONValue TryParseJson(std::string_view aText) {
  try {
    return ParseJson(aText);
  } catch (const std::exception&) {
    // Discarded rather than null, since "null" is valid JSON text.
    return TJSONValue(TJSONValue::value_t::discarded);
  }
}

bool JsonDepthWithin(const TJSONValue& aValue, int aMaxDepth) {
  if (!aValue.is_structured()) return true;
  std::vector<std::pair<const TJSONValue*, int>> pending{{&aValue, 1}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    // For "[[1]]" and a limit of 1, the outer array passes at depth 1 and the inner one fails at
    // 2.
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
