#include "updater/core/RequestUrl.h"

#include <string_view>

namespace tarsel {

std::string RequestUrl(std::string_view aUrl) {
  static constexpr std::string_view kUnsafe = " \"<>\\^`{|}";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(aUrl.size());
  for (char c : aUrl) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || kUnsafe.find(c) != std::string_view::npos) {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace tarsel
