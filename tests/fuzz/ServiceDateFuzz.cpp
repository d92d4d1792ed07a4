// Feeds arbitrary text to the reader of the service's dates, as a text and
// as a JSON member. A date it gives lies in the years 1 to 9999, and reading
// the same text twice gives the same date.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "framework/core/Json.h"
#include "inquiry/util/ServiceDate.h"

using namespace inquiry;

namespace {

void Check(const std::optional<vostra::TDateTime>& aDate) {
  if (!aDate) return;
  const auto parts = aDate->Decode();
  if (parts.Year < 1 || parts.Year > 10000) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  const std::string_view text(reinterpret_cast<const char*>(aData), aSize);
  const auto date = ParseServiceDate(text);
  Check(date);
  if (ParseServiceDate(text) != date) std::abort();
  const vostra::TJSONValue json = vostra::TryParseJson(text);
  if (!json.is_discarded()) Check(ParseServiceDate(vostra::TJSONValue{{"date", json}}, "date"));
  return 0;
}
