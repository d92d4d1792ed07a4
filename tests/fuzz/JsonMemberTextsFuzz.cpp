// Feeds arbitrary bytes to the reader that keeps the texts of a product
// reply's values. It must agree with the JSON parser every reply goes
// through: it reads exactly the replies whose "productInfoString" parses as
// an object, and every text it gives reads back as the value the parser
// found (the last member of a name counts, as in the parsed object). Read
// together with the reply, it gives the same texts and the parser's value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "biz/server/JsonMemberTexts.h"
#include "framework/core/Json.h"

using namespace vostra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  const std::string_view text(reinterpret_cast<const char*>(aData), aSize);
  const char* const key = "productInfoString";
  auto members = biz::TJsonMemberTexts::Read(text, key);

  TJSONValue parsed = TryParseJson(text);
  const bool readable = parsed.is_object() && parsed.contains(key) && parsed[key].is_object();
  if (readable != members.has_value()) std::abort();

  // Read with the reply in one parse: the same value and the same texts.
  std::optional<biz::TJsonMemberTexts::TMembers> both;
  TJSONValue reply(TJSONValue::value_t::discarded);
  try {
    reply = biz::TJsonMemberTexts::ParseReply(text, key, both);
  } catch (const std::exception&) {
    // Not JSON: the parser above found nothing either, as compared next.
  }
  if (reply != parsed && !(reply.is_discarded() && parsed.is_discarded())) std::abort();
  if (!parsed.is_discarded() && parsed.is_object() && both != members) std::abort();
  if (!members) return 0;

  std::map<std::string, std::string> last;
  for (const auto& [name, value] : *members) last[name] = value;
  const TJSONValue& object = parsed[key];
  if (last.size() != object.size()) std::abort();
  for (const auto& [name, value] : last) {
    auto it = object.find(name);
    if (it == object.end()) std::abort();
    if (it->is_string() ? *it != value : TryParseJson(value) != *it) std::abort();
  }
  return 0;
}
