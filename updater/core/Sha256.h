#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace tarsel {

// SHA-256 over data fed in pieces (OpenSSL EVP).
class TSha256 {
 public:
  TSha256();
  ~TSha256();
  TSha256(const TSha256&) = delete;
  TSha256& operator=(const TSha256&) = delete;

  void Update(const void* aData, std::size_t aSize);
  // The digest as 64 lower-case hexadecimal digits; the object is spent afterwards.
  std::string FinalHex();

  static std::string HexOf(std::string_view aData);

 private:
  evp_md_ctx_st* FCtx;
};

// Whether aExpected (hexadecimal, any letter case, blanks around ignored) names
// the digest aActualHex. An empty or malformed expectation matches nothing.
bool Sha256Matches(std::string_view aExpected, std::string_view aActualHex);

}  // namespace tarsel
