/*
 * Cuts a file name out of a URL and checks names separately; neither function calls the other.
 */
#include "updater/core/DownloadFileName.h"

#include "framework/core/Text.h"
#include "framework/util/FileNames.h"

namespace tarsel {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

}  // namespace

std::string FileNameFromUrl(std::string_view aUrl) {
  // A query stays in the name; a URL ending in "/" gives an empty name, which IsSafeFileName
  // refuses.
  auto slash = aUrl.rfind('/');
  return std::string(slash == std::string_view::npos ? aUrl : aUrl.substr(slash + 1));
}

bool IsSafeFileName(std::string_view aName) {
  if (aName.empty() || aName == "." || aName == ".." || aName.size() > kMaxNameBytes) return false;
  for (char c : aName) {
    // Where char is signed, UTF-8 bytes would otherwise count as below 0x20.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return !vostra::IsWindowsDeviceName(aName);
}

}  // namespace tarsel
