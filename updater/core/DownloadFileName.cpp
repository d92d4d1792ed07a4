#include "updater/core/DownloadFileName.h"

#include <array>

#include "framework/core/Text.h"

namespace tarsel {

namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Names that Windows treats as devices whatever their extension.
bool IsDeviceName(std::string_view aName) {
  std::string_view stem = aName.substr(0, aName.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (auto d : kPlain)
    if (vostra::SameText(stem, d)) return true;
  if (stem.size() == 4 && (vostra::StartsText("COM", stem) || vostra::StartsText("LPT", stem)))
    return stem[3] >= '1' && stem[3] <= '9';
  return false;
}

}  // namespace

std::string FileNameFromUrl(std::string_view aUrl) {
  auto slash = aUrl.rfind('/');
  return std::string(slash == std::string_view::npos ? aUrl : aUrl.substr(slash + 1));
}

bool IsSafeFileName(std::string_view aName) {
  if (aName.empty() || aName == "." || aName == ".." || aName.size() > kMaxNameBytes) return false;
  for (char c : aName) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return !IsDeviceName(aName);
}

}  // namespace tarsel
