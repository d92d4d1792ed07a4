#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/Json.h"

namespace biz {

// Reads the members of one object of a JSON reply with every value's text as
// the reply wrote it, which a parsed value cannot give back: a number keeps
// its digits ("12.50" stays "12.50", a 25-digit number is not rounded).
class TJsonMemberTexts {
 public:
  using TMembers = std::vector<std::pair<std::string, std::string>>;

  TJsonMemberTexts() = delete;

  // The members of the object under aKey at the top of aReply, in reply
  // order: a string's value without quotation marks; numbers, true, false
  // and null as written; objects and arrays as compact JSON text (numbers
  // inside as written). Nothing when aReply is not a JSON object that nests
  // at most kJsonMaxDepth levels, or when its last member aKey is not an
  // object.
  static std::optional<TMembers> Read(std::string_view aReply, std::string_view aKey);

  // The reply parsed once for both: the value vostra::ParseJson gives (and
  // raises as it does), with the members as Read gives them in aMembers.
  static vostra::TJSONValue ParseReply(std::string_view aReply, std::string_view aKey,
                                       std::optional<TMembers>& aMembers);
};

}  // namespace biz
