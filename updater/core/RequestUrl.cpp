/*
 * Percent-encodes spaces, control bytes, non-ASCII bytes and some punctuation, one byte at a time;
 * "%" passes unchanged, so existing escapes are not encoded twice.
 */
#include "updater/core/RequestUrl.h"

#include <string_view>

#include "framework/core/Text.h"

namespace tarsel {

std::string RequestUrl(std::string_view aUrl) {
  static constexpr std::string_view kUnsafe = " \"<>\\^`{|}";
  std::string out;
  out.reserve(aUrl.size());
  for (char c : aUrl) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || kUnsafe.find(c) != std::string_view::npos) {
      vostra::AppendPercentHex(out, u);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace tarsel
