#include "updater/core/Sha256.h"

#include "framework/core/Text.h"

namespace tarsel {

bool Sha256Matches(std::string_view aExpected, std::string_view aActualHex) {
  std::string expected = vostra::Trim(aExpected);
  if (expected.size() != 64 || aActualHex.size() != 64) return false;
  for (char c : expected) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return vostra::SameText(expected, aActualHex);
}

}  // namespace tarsel
