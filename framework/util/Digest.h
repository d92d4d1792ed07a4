#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/error/Error.h"

struct evp_md_ctx_st;

namespace vostra {

enum class TDigestKind { Md5, Sha256 };

// A message digest over data fed in pieces, given as lower-case hexadecimal digits.
class TDigest {
 public:
  explicit TDigest(TDigestKind aKind);
  ~TDigest();
  TDigest(const TDigest&) = delete;
  TDigest& operator=(const TDigest&) = delete;

  void Update(const void* aData, std::size_t aSize);
  // The digest; the object is spent afterwards.
  std::string FinalHex();

  static std::string HexOf(TDigestKind aKind, std::string_view aData);
  // Whether aText is a digest of that kind written in hexadecimal, in either
  // letter case (32 digits for MD5, 64 for SHA-256), nothing around it.
  static bool IsHexDigest(TDigestKind aKind, std::string_view aText);
  // The digest of a file's bytes; empty text when the file cannot be read
  // (the error, when asked for, says why).
  static std::string HexOfFile(TDigestKind aKind, const std::filesystem::path& aFile,
                               PtrError aError = nullptr);

 private:
  evp_md_ctx_st* FCtx;
};

}  // namespace vostra
