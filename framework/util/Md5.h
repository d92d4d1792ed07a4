#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "framework/util/Digest.h"

namespace vostra {

// MD5 digests as 32 lower-case hexadecimal digits.
inline std::string Md5Hex(std::string_view aBytes) {
  return TDigest::HexOf(TDigestKind::Md5, aBytes);
}
// The digest of a file's bytes; empty text when the file cannot be read
// (the error, when asked for, says why).
inline std::string Md5HexOfFile(const std::filesystem::path& aFile, PtrError aError = nullptr) {
  return TDigest::HexOfFile(TDigestKind::Md5, aFile, aError);
}

}  // namespace vostra
