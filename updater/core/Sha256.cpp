#include "updater/core/Sha256.h"

#include <openssl/evp.h>

#include <new>

#include "framework/core/Text.h"

namespace tarsel {

TSha256::TSha256() : FCtx(EVP_MD_CTX_new()) {
  if (!FCtx || EVP_DigestInit_ex(FCtx, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(FCtx);
    throw std::bad_alloc();
  }
}

TSha256::~TSha256() { EVP_MD_CTX_free(FCtx); }

void TSha256::Update(const void* aData, std::size_t aSize) {
  if (aSize) EVP_DigestUpdate(FCtx, aData, aSize);
}

std::string TSha256::FinalHex() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(FCtx, md, &len);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    hex.push_back(kHex[md[i] >> 4]);
    hex.push_back(kHex[md[i] & 0x0F]);
  }
  return hex;
}

std::string TSha256::HexOf(std::string_view aData) {
  TSha256 sha;
  sha.Update(aData.data(), aData.size());
  return sha.FinalHex();
}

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
