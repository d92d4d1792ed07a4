/*
 * Turns short secrets into prefixed Base64 text bound to a context, and back. Protect uses the
 * platform's user protection where there is one and otherwise AES-256-GCM with a key file;
 * Unprotect goes by the prefix and passes values without one through. In the key file form both
 * directions share LoadKey and AesGcm, but only protecting may create the key. The key is read
 * from disk for each call and wiped afterwards, so no key is kept in memory between calls.
 * Failures are logged and reported as false with the output left empty.
 */
#include "framework/util/SecretBox.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <fstream>
#include <memory>

#include "framework/log/Log.h"
#include "framework/platform/Files.h"
#include "framework/platform/Paths.h"
#include "framework/platform/UserSecret.h"
#include "framework/util/AtomicFile.h"
#include "framework/util/Base64.h"

namespace vostra {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

// A key that is wiped when it goes.
struct TKey {
  std::array<unsigned char, kKeyBytes> Bytes{};
  ~TKey() { OPENSSL_cleanse(Bytes.data(), Bytes.size()); }
};

using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The detail goes to the log alone; the error handed back carries just aText.
bool Fail(PtrError aError, const char* aText, std::string_view aDetail = {}) {
  if (aDetail.empty())
    TLog::O(lolError, aText);
  else
    TLog::O(lolError, aText, aDetail);
  return TError::SetErrorResult(false, aError, TError::Make(ecOtherError, aText));
}

// Reads the key file, which must be private and exactly one key long.
bool ReadKey(const fs::path& aFile, TKey& aKey, PtrError aError) {
  std::error_code ec;
  if (!platform::IsPrivateFile(aFile, ec)) {
    if (ec == std::errc::no_such_file_or_directory)
      return Fail(aError, kTextSecretKeyMissing, platform::PathToUtf8(aFile));
    return Fail(aError, kTextSecretKeyRefused, platform::PathToUtf8(aFile));
  }
  std::ifstream in(aFile, std::ios::binary);
  // One byte more than a key, so that a longer file shows: 33 bytes or more read as 33 and 31 as
  // 31, and only a count of 32 passes. Reading a correct file therefore hits its end, which is why
  // the count is tested and not the stream's state.
  std::array<char, kKeyBytes + 1> buffer{};
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const bool whole = in.gcount() == static_cast<std::streamsize>(kKeyBytes);
  std::copy_n(buffer.begin(), kKeyBytes, aKey.Bytes.begin());
  // Wiped before the length is judged, so that neither way out leaves key bytes on the stack.
  OPENSSL_cleanse(buffer.data(), buffer.size());
  if (!whole) return Fail(aError, kTextSecretKeyRefused, platform::PathToUtf8(aFile));
  return true;
}

// Puts a new key in place unless one is there already; either way the key
// on disk afterwards is the one to use, so two processes that start at once
// end with one key.
bool MakeKey(const fs::path& aFile, PtrError aError) {
  TKey key;
  if (RAND_bytes(key.Bytes.data(), static_cast<int>(key.Bytes.size())) != 1)
    return Fail(aError, kTextSecretKeyFailed, "no random bytes");
  // Never replacing matters: values protected with an existing key could not be read again once it
  // was overwritten.
  TAtomicFile file(aFile, TAtomicFile::TReplace::Never, TAtomicFile::TAccess::OwnerOnly);
  Ref<IError> error;
  if (file.Open(&error) && file.Write(key.Bytes.data(), key.Bytes.size(), &error) &&
      file.Commit(&error))
    return true;
  // Lost the race: the winner's key stands.
  if (file.LastSystemError() == std::errc::file_exists) return true;
  return Fail(aError, kTextSecretKeyFailed, file.LastSystemError().message());
}

// The key from the key file; with aCreate a missing one is made first.
bool LoadKey(bool aCreate, TKey& aKey, PtrError aError) {
  const fs::path file = TSecretBox::KeyFile();
  if (file.empty()) return Fail(aError, kTextSecretNoKeyFolder);
  std::error_code ec;
  if (aCreate) {
    // The outer folder is made with ordinary permissions; only the key's own folder has to be
    // private.
    fs::create_directories(file.parent_path().parent_path(), ec);
    if (!platform::MakePrivateFolder(file.parent_path(), ec))
      return Fail(aError, kTextSecretKeyRefused, platform::PathToUtf8(file.parent_path()));
    // symlink_status does not follow links, so a link that points nowhere counts as present and is
    // left for ReadKey to judge.
    if (!fs::exists(fs::symlink_status(file, ec)) && !MakeKey(file, aError)) return false;
  }
  return ReadKey(file, aKey, aError);
}

// One routine for both directions: aTag is written when encrypting and read when decrypting. aOut
// gets the length of aIn, as GCM adds no padding. Sizes are cast to int, so callers must bound
// them first, as Protect and Unprotect do. After a failed decryption aOut may hold text whose tag
// did not match, and the caller must discard it.
bool AesGcm(bool aEncrypt, const TKey& aKey, const unsigned char* aNonce, std::string_view aAad,
            std::string_view aIn, unsigned char* aTag, std::string& aOut) {
  TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return false;
  int (*init)(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*,
              const unsigned char*) = aEncrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
  int (*update)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int) =
      aEncrypt ? EVP_EncryptUpdate : EVP_DecryptUpdate;
  int len = 0;
  aOut.assign(aIn.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(aOut.data());
  // The order is fixed: choose the cipher, set the nonce length, then give key and nonce. The
  // context goes in before the text and with a null output, which makes it data that is
  // authenticated but not encrypted.
  if (init(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes),
                          nullptr) != 1 ||
      init(ctx.get(), nullptr, nullptr, aKey.Bytes.data(), aNonce) != 1 ||
      update(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aAad.data()),
             static_cast<int>(aAad.size())) != 1 ||
      update(ctx.get(), out, &len, reinterpret_cast<const unsigned char*>(aIn.data()),
             static_cast<int>(aIn.size())) != 1)
    return false;
  int finalLen = 0;
  if (aEncrypt) {
    return EVP_EncryptFinal_ex(ctx.get(), out + len, &finalLen) == 1 &&
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                               aTag) == 1;
  }
  // The tag checks the nonce, the context and the cipher text together.
  return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), aTag) ==
             1 &&
         EVP_DecryptFinal_ex(ctx.get(), out + len, &finalLen) == 1;
}

bool ProtectAesGcm(std::string_view aPlain, std::string_view aContext, std::string& aProtected,
                   PtrError aError) {
  TKey key;
  if (!LoadKey(true, key, aError)) return false;
  std::array<unsigned char, kNonceBytes> nonce{};
  std::array<unsigned char, kTagBytes> tag{};
  std::string cipher;
  // A nonce must not repeat under one key, or GCM loses both its secrecy and its protection
  // against forging. As it is random, protecting the same secret twice gives different texts, so
  // stored values cannot be compared for equality.
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1 ||
      !AesGcm(true, key, nonce.data(), aContext, aPlain, tag.data(), cipher))
    return Fail(aError, kTextSecretCipherFailed);
  // UnprotectAesGcm depends on this layout. A 5-byte secret gives 12 + 5 + 16 = 33 bytes, thus 44
  // Base64 characters and 52 with the prefix.
  std::string raw(reinterpret_cast<const char*>(nonce.data()), nonce.size());
  raw += cipher;
  raw.append(reinterpret_cast<const char*>(tag.data()), tag.size());
  aProtected = std::string(TSecretBox::kAesGcmPrefix) + Base64Encode(raw, 0);
  return true;
}

bool UnprotectAesGcm(std::string_view aBody, std::string_view aContext, std::string& aPlain,
                     PtrError aError) {
  auto raw = Base64Decode(aBody);
  // Anything under 28 bytes has no room for nonce and tag, and the subtraction for the cipher text
  // below would wrap around.
  if (!raw || raw->size() < kNonceBytes + kTagBytes) return Fail(aError, kTextSecretDamaged);
  TKey key;
  // A missing key is not made here, since a new one could not open an old value.
  if (!LoadKey(false, key, aError)) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw->data());
  std::array<unsigned char, kTagBytes> tag{};
  std::copy_n(bytes + raw->size() - kTagBytes, kTagBytes, tag.begin());
  // The nonce is the first 12 bytes and the tag the last 16; of 33 bytes, the 5 from index 12 on
  // are cipher text.
  std::string_view cipher(raw->data() + kNonceBytes, raw->size() - kNonceBytes - kTagBytes);
  std::string plain;
  if (!AesGcm(false, key, bytes, aContext, cipher, tag.data(), plain)) {
    // Decryption writes its output before the tag is checked, so the rejected text is wiped.
    OPENSSL_cleanse(plain.data(), plain.size());
    return Fail(aError, kTextSecretDamaged);
  }
  aPlain = std::move(plain);
  return true;
}

}  // namespace

fs::path TSecretBox::KeyFile() {
  fs::path config = platform::ConfigFolder();
  if (config.empty()) return {};
  return config / "Orvane" / "secret.key";
}

bool TSecretBox::IsProtected(std::string_view aStored) {
  return aStored.starts_with(kAesGcmPrefix) || aStored.starts_with(kDpapiPrefix);
}

bool TSecretBox::Protect(std::string_view aPlain, std::string_view aContext,
                         std::string& aProtected, PtrError aError) {
  // Cleared before aPlain is read, so aPlain must not be a view into aProtected.
  aProtected.clear();
  // The empty text needs no key and gets no prefix; Unprotect hands it back as it is.
  if (aPlain.empty()) return true;
  if (aPlain.size() > kMaxSecretBytes || aContext.size() > kMaxSecretBytes)
    return Fail(aError, kTextSecretCipherFailed, "value too long");
  try {
    if (platform::HasUserProtection()) {
      std::string blob;
      std::error_code ec;
      if (!platform::ProtectForUser(aPlain, aContext, blob, ec))
        return Fail(aError, kTextSecretCipherFailed, ec.message());
      aProtected = std::string(kDpapiPrefix) + Base64Encode(blob, 0);
      return true;
    }
    return ProtectAesGcm(aPlain, aContext, aProtected, aError);
  } catch (const std::exception& e) {
    // An exception may come after part of the output is in place, and false promises an empty one.
    aProtected.clear();
    return Fail(aError, kTextSecretCipherFailed, e.what());
  }
}

bool TSecretBox::Unprotect(std::string_view aStored, std::string_view aContext, std::string& aPlain,
                           PtrError aError) {
  // aStored must not be a view into aPlain, which is emptied first.
  aPlain.clear();
  // Values without a prefix return here, before the size limit, so a long clear value still reads.
  if (!IsProtected(aStored)) {
    aPlain.assign(aStored);
    return true;
  }
  // Twice the limit leaves room for Base64: the longest secret, 65536 bytes, makes 65564 with
  // nonce and tag, or 87420 characters plus 8 for the prefix, well under 131072.
  if (aStored.size() > 2 * kMaxSecretBytes || aContext.size() > kMaxSecretBytes)
    return Fail(aError, kTextSecretDamaged);
  try {
    if (aStored.starts_with(kDpapiPrefix)) {
      // This form can be opened only where the platform offers user protection.
      if (!platform::HasUserProtection()) return Fail(aError, kTextSecretDamaged);
      auto blob = Base64Decode(aStored.substr(kDpapiPrefix.size()));
      std::error_code ec;
      if (!blob || !platform::UnprotectForUser(*blob, aContext, aPlain, ec)) {
        aPlain.clear();
        return Fail(aError, kTextSecretDamaged);
      }
      return true;
    }
    // A value of the other system's form cannot be read here.
    if (platform::HasUserProtection()) return Fail(aError, kTextSecretDamaged);
    return UnprotectAesGcm(aStored.substr(kAesGcmPrefix.size()), aContext, aPlain, aError);
  } catch (const std::exception& e) {
    aPlain.clear();
    return Fail(aError, kTextSecretDamaged, e.what());
  }
}

}  // namespace vostra
