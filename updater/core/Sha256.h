#pragma once

#include <string>
#include <string_view>

#include "framework/util/Digest.h"

namespace tarsel {

// SHA-256 over data fed in pieces.
class TSha256 : public vostra::TDigest {
 public:
  TSha256() : TDigest(vostra::TDigestKind::Sha256) {}
  static std::string HexOf(std::string_view aData) {
    return TDigest::HexOf(vostra::TDigestKind::Sha256, aData);
  }
};

// Whether aExpected (hexadecimal, any letter case, blanks around ignored) names
// the digest aActualHex. An empty or malformed expectation matches nothing.
bool Sha256Matches(std::string_view aExpected, std::string_view aActualHex);

}  // namespace tarsel
