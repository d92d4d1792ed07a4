/*
 * Turns passwords into salted PBKDF2 digests written in hexadecimal, and checks passwords or DES
 * tokens against them. HashPassword draws a new salt for each digest; PasswordMatches repeats the
 * derivation with the stored salt and iteration count, so digests made with different counts can
 * stand side by side. TokenMatches decrypts the token first and then takes the same path.
 * Malformed tokens and digests count as no match, while a failing OpenSSL call raises
 * EStandinError.
 */
#include "tools/standin/Passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "framework/core/Text.h"
#include "framework/des/Des.h"
#include "tools/standin/StandinError.h"

namespace standin {

namespace {

constexpr int kSaltBytes = 16;
// PasswordMatches refuses a stored hash of another size, so changing this makes the digests
// already kept stop matching.
constexpr int kHashBytes = 32;

// Unhex reads back lower case only, so the digits written here have to be lower case.
std::string Hex(const unsigned char* aData, std::size_t aSize) {
  std::string out;
  for (std::size_t i = 0; i < aSize; ++i) vostra::AppendHexByte(out, aData[i], true);
  return out;
}

// Takes two digits a byte: "1f" becomes 1 * 16 + 15 = 31. An odd length or an upper case digit
// gives nothing, but empty text gives an empty string.
std::optional<std::string> Unhex(std::string_view aHex) {
  if (aHex.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < aHex.size(); i += 2) {
    int value = 0;
    for (char c : aHex.substr(i, 2)) {
      value *= 16;
      if (c >= '0' && c <= '9')
        value += c - '0';
      else if (c >= 'a' && c <= 'f')
        value += c - 'a' + 10;
      else
        return std::nullopt;
    }
    out += static_cast<char>(value);
  }
  return out;
}

std::string Derive(std::string_view aPassword, std::string_view aSalt, int aIterations) {
  unsigned char out[kHashBytes];
  if (PKCS5_PBKDF2_HMAC(aPassword.data(), static_cast<int>(aPassword.size()),
                        reinterpret_cast<const unsigned char*>(aSalt.data()),
                        static_cast<int>(aSalt.size()), aIterations, EVP_sha256(), kHashBytes,
                        out) != 1)
    throw EStandinError("password digest failed");
  return std::string(reinterpret_cast<const char*>(out), kHashBytes);
}

}  // namespace

std::string PasswordToken(std::string_view aPassword, std::string_view aKey) {
  return "2" + vostra::DesEncryptHex(aPassword, aKey);
}

// The shortest token has 17 characters, the "2" and one block; the next valid length is 33, and 25
// is refused.
std::optional<std::string> PasswordOfToken(std::string_view aToken, std::string_view aKey) {
  // A cipher text is whole blocks of 8 bytes, 16 hexadecimal digits each.
  if (aToken.size() < 17 || aToken[0] != '2' || (aToken.size() - 1) % 16 != 0) return std::nullopt;
  try {
    return vostra::DesDecryptHex(aToken.substr(1), aKey);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TPasswordHash HashPassword(std::string_view aPassword, int aIterations) {
  unsigned char salt[kSaltBytes];
  if (RAND_bytes(salt, kSaltBytes) != 1) throw EStandinError("no random bytes for a salt");
  TPasswordHash hash;
  hash.Salt = Hex(salt, kSaltBytes);
  hash.Iterations = aIterations;
  // The salt goes in as raw bytes, not as its hexadecimal text; PasswordMatches has to undo the
  // hexadecimal to derive the same digest.
  std::string derived = Derive(
      aPassword, std::string_view(reinterpret_cast<const char*>(salt), kSaltBytes), aIterations);
  hash.Hash = Hex(reinterpret_cast<const unsigned char*>(derived.data()), derived.size());
  return hash;
}

bool PasswordMatches(const TPasswordHash& aHash, std::string_view aPassword) {
  auto salt = Unhex(aHash.Salt);
  auto expected = Unhex(aHash.Hash);
  // The size has to be checked before the comparison below, which reads kHashBytes from both
  // buffers.
  if (!salt || !expected || expected->size() != kHashBytes || aHash.Iterations < 1) return false;
  std::string derived = Derive(aPassword, *salt, aHash.Iterations);
  // Takes the same time wherever the first difference lies, unlike a plain string comparison.
  return CRYPTO_memcmp(derived.data(), expected->data(), kHashBytes) == 0;
}

bool TokenMatches(const TPasswordHash& aHash, std::string_view aToken, std::string_view aKey) {
  auto password = PasswordOfToken(aToken, aKey);
  return password && PasswordMatches(aHash, *password);
}

}  // namespace standin
