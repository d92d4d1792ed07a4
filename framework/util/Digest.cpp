/*
 * Wraps an OpenSSL digest context that the object owns from constructor to destructor. Data goes
 * in through Update in pieces of any size, and FinalHex ends the run; the static helpers for text
 * and files take these same steps on a local object.
 */
#include "framework/util/Digest.h"

#include "framework/core/Text.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <new>

namespace vostra {

TDigest::TDigest(TDigestKind aKind) : FCtx(EVP_MD_CTX_new()) {
  const EVP_MD* md = aKind == TDigestKind::Md5 ? EVP_md5() : EVP_sha256();
  // The destructor does not run when a constructor throws, so the context is freed here;
  // EVP_MD_CTX_free accepts null.
  if (!FCtx || EVP_DigestInit_ex(FCtx, md, nullptr) != 1) {
    EVP_MD_CTX_free(FCtx);
    throw std::bad_alloc();
  }
}

TDigest::~TDigest() { EVP_MD_CTX_free(FCtx); }

void TDigest::Update(const void* aData, std::size_t aSize) {
  if (aSize) EVP_DigestUpdate(FCtx, aData, aSize);
}

std::string TDigest::FinalHex() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  // OpenSSL sets the real length, 16 bytes for MD5 and 32 for SHA-256; the buffer has room for the
  // largest digest.
  unsigned int len = 0;
  EVP_DigestFinal_ex(FCtx, md.data(), &len);
  std::string hex;
  hex.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) AppendHexByte(hex, md[i], /*aLowerCase=*/true);
  return hex;
}

std::string TDigest::HexOf(TDigestKind aKind, std::string_view aData) {
  TDigest digest(aKind);
  digest.Update(aData.data(), aData.size());
  return digest.FinalHex();
}

bool TDigest::IsHexDigest(TDigestKind aKind, std::string_view aText) {
  const std::size_t digits = aKind == TDigestKind::Md5 ? 32 : 64;
  if (aText.size() != digits) return false;
  return std::all_of(aText.begin(), aText.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

std::string TDigest::HexOfFile(TDigestKind aKind, const std::filesystem::path& aFile,
                               PtrError aError) {
  std::ifstream in(aFile, std::ios::binary);
  if (!in) {
    TError::SetError(aError, TError::Make(ecParamError, "cannot open " + aFile.string()));
    return {};
  }
  TDigest digest(aKind);
  std::array<char, 64 * 1024> buffer{};
  // The last read usually comes up short and sets the fail bit, yet gcount still tells what
  // arrived: 100000 bytes come as 65536 and 34464. An empty file yields the digest of no bytes,
  // not empty text.
  while (in) {
    in.read(buffer.data(), buffer.size());
    if (in.gcount() > 0) digest.Update(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    TError::SetError(aError, TError::Make(ecOtherError, "cannot read " + aFile.string()));
    return {};
  }
  return digest.FinalHex();
}

}  // namespace vostra
