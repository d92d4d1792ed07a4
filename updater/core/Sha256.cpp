/*
 * Checks the expected text's form before comparing, so two equal strings that are no digest still
 * don't match.
 */
#include "updater/core/Sha256.h"

#include "framework/core/Text.h"

namespace tarsel {

bool Sha256Matches(std::string_view aExpected, std::string_view aActualHex) {
  std::string expected = vostra::Trim(aExpected);
  if (!vostra::TDigest::IsHexDigest(vostra::TDigestKind::Sha256, expected)) return false;
  return vostra::SameText(expected, aActualHex);
}

}  // namespace tarsel
