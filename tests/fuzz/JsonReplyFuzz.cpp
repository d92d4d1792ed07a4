// Feeds arbitrary bytes to the JSON reader that every server reply goes
// through, checks it against the JSON library's own parse, then runs every
// tolerant reader over every member of what parsed.
// Whatever parses nests no deeper than the limit, writes back as JSON and
// reads back as the same value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/Json.h"
#include "framework/server/JsonObj.h"

using namespace vostra;

namespace {

void ReadEveryMember(const TJSONValue& aObject) {
  for (const auto& [key, value] : aObject.items()) {
    (void)TJsonObj::OptString(aObject, key);
    (void)TJsonObj::OptInt(aObject, key);
    (void)TJsonObj::OptInt64(aObject, key);
    (void)TJsonObj::OptDouble(aObject, key);
    (void)TJsonObj::OptBoolean(aObject, key);
    (void)TJsonObj::OptDate(aObject, key);
    (void)TJsonObj::OptArray(aObject, key);
    (void)TJsonObj::OptStrings(aObject, key);
    TJsonObj::OptStringArray(aObject, key, [](const std::string&) {});
    TJsonObj::OptObjectArray(aObject, key, [](const TJSONObject& aItem) {
      for (const auto& [itemKey, itemValue] : aItem.items())
        (void)TJsonObj::OptString(aItem, itemKey);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string_view text(reinterpret_cast<const char*>(aData), aSize);
  TJSONValue value = TryParseJson(text);
  bool raised = false;
  try {
    (void)ParseJson(text);
  } catch (const std::exception&) {
    raised = true;
  }
  if (raised != value.is_discarded()) std::abort();
  // The reader builds the value itself: it must agree with the library's
  // own parse, but for text nested deeper than the limit.
  const TJSONValue library = TJSONValue::parse(text, nullptr, false);
  if (value.is_discarded()) {
    if (!library.is_discarded() && JsonDepthWithin(library)) std::abort();
    return 0;
  }
  if (library.is_discarded() || library != value || library.dump() != value.dump()) std::abort();

  if (!JsonDepthWithin(value)) std::abort();
  auto written = JsonText(value);
  if (!written || TryParseJson(*written) != value) std::abort();
  (void)TJsonObj::OptAsString(value);
  if (value.is_object()) ReadEveryMember(value);
  return 0;
}
