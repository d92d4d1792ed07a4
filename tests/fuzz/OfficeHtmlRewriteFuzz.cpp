// Feeds arbitrary clipboard HTML to the Office rewrite. What it gives is
// valid UTF-8 ending in four blanks; a header it writes is 107 bytes whose
// offsets lie inside the data, in order, with the fragment's markers where
// they point; the body of clipboard data is a piece of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "ui/core/OfficeHtmlRewrite.h"

namespace {

std::size_t Number(const std::string& aData, std::string_view aName) {
  const std::size_t at = aData.find(std::string(aName) + ":");
  if (at == std::string::npos) std::abort();
  auto value =
      vostra::ParseDigits<std::size_t>(std::string_view(aData).substr(at + aName.size() + 1, 10));
  if (!value) std::abort();
  return *value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  const std::string_view data(reinterpret_cast<const char*>(aData), aSize);
  const std::string_view body = ui::HtmlFormatBody(data);
  if (body.data() < data.data() || body.data() + body.size() > data.data() + data.size())
    std::abort();

  const auto result = ui::RewriteOfficeHtml(data);
  if (!result) return 0;
  if (!vostra::IsValidUtf8(*result) || !result->ends_with("    ")) std::abort();
  // A header of our own: the text did not start with one that the
  // unframed rewrite would have kept.
  constexpr std::string_view kHeaderStart = "Version:1.0\r\nStartHTML:";
  if (!result->starts_with(kHeaderStart) || data.starts_with(kHeaderStart)) return 0;
  const std::size_t start = Number(*result, "StartHTML");
  const std::size_t end = Number(*result, "EndHTML");
  const std::size_t fragmentStart = Number(*result, "StartFragment");
  const std::size_t fragmentEnd = Number(*result, "EndFragment");
  if (start != ui::kHtmlFormatHeaderSize || end != result->size() || fragmentStart < start ||
      fragmentEnd < fragmentStart || fragmentEnd > end)
    std::abort();
  if (result->compare(fragmentStart, 20, "<!--StartFragment-->") != 0 ||
      result->compare(fragmentEnd - 18, 18, "<!--EndFragment-->") != 0)
    std::abort();
  if (ui::HtmlFormatBody(*result) != std::string_view(*result).substr(start)) std::abort();
  return 0;
}
