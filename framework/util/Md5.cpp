/*
 * Computes MD5 digests of bytes in memory or of a whole file, as hexadecimal text. A small wrapper
 * owns the OpenSSL context of one digest: it is started on construction, fed any number of times
 * and finished once. The file form feeds it block by block, so memory use does not grow with the
 * file.
 */
#include "framework/util/Md5.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace vostra {

namespace {

class TMd5 {
 public:
  TMd5() : FCtx(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!FCtx || EVP_DigestInit_ex(FCtx.get(), EVP_md5(), nullptr) != 1)
      throw std::runtime_error("MD5 is not available");
  }
  void Update(const void* aData, std::size_t aSize) { EVP_DigestUpdate(FCtx.get(), aData, aSize); }
  std::string HexDigest() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(FCtx.get(), digest.data(), &size);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
      hex.push_back(kHex[digest[i] >> 4]);
      hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> FCtx;
};

}  // namespace

std::string Md5Hex(std::string_view aBytes) {
  TMd5 md5;
  md5.Update(aBytes.data(), aBytes.size());
  return md5.HexDigest();
}

std::string Md5HexOfFile(const std::filesystem::path& aFile, PtrError aError) {
  std::ifstream in(aFile, std::ios::binary);
  if (!in) {
    TError::SetError(aError, TError::Make(ecParamError, "cannot open " + aFile.string()));
    return {};
  }
  TMd5 md5;
  std::array<char, 64 * 1024> buffer{};
  // The last read usually falls short and sets the fail bit, yet its bytes still count: a
  // 100000-byte file gives 65536, then 34464.
  while (in) {
    in.read(buffer.data(), buffer.size());
    if (in.gcount() > 0) md5.Update(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets the fail bit too, so bad() is what tells a read error from the end of
  // the file.
  if (in.bad()) {
    TError::SetError(aError, TError::Make(ecOtherError, "cannot read " + aFile.string()));
    return {};
  }
  return md5.HexDigest();
}

}  // namespace vostra
