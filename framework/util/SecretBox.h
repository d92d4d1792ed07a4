#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "framework/error/Error.h"

namespace vostra {

// Why a secret could not be protected or read; the log line adds the key
// file or the system's reason, never a value.
inline constexpr const char* kTextSecretNoKeyFolder = "secret box: no folder for the key file";
inline constexpr const char* kTextSecretKeyRefused =
    "secret box: key file refused (it must be a regular file of the user's that nobody else may "
    "use, in a folder only the user may enter)";
inline constexpr const char* kTextSecretKeyMissing = "secret box: no key file";
inline constexpr const char* kTextSecretKeyFailed = "secret box: key file cannot be made";
inline constexpr const char* kTextSecretDamaged = "secret box: damaged or foreign value";
inline constexpr const char* kTextSecretCipherFailed = "secret box: cipher failed";

// The program's one way to keep a secret (a login token, a mail password)
// in a file or a database. A value is protected together with a context
// text that names where it is kept (a row's id and the field's name): the
// context is bound to the value, so a value copied to another row does not
// read there.
//
// POSIX: AES-256-GCM with a fresh random 96-bit nonce per value, stored as
// "aesgcm1:" + Base64(nonce | cipher text | tag). The key is 32 random bytes
// in KeyFile(), made on first use as a 0600 file in a 0700 folder; a key
// file that others may use, that is no regular file or that belongs to
// someone else is refused (and left as it is): nothing is then protected.
// Windows: DPAPI for the current user with the context as its entropy,
// stored as "dpapi1:" + Base64.
//
// A stored value without either prefix is an older clear value: it reads
// back unchanged and is protected at its next save.
class TSecretBox {
 public:
  TSecretBox() = delete;

  static constexpr std::string_view kAesGcmPrefix = "aesgcm1:";
  static constexpr std::string_view kDpapiPrefix = "dpapi1:";
  // Longer secrets are refused: nothing the program keeps comes near it.
  static constexpr std::size_t kMaxSecretBytes = 64 * 1024;

  // The protected form of aPlain for aContext. The empty text stays empty.
  // False with aProtected empty when no key can be had or used; the error
  // says why and the log line names the key file.
  static bool Protect(std::string_view aPlain, std::string_view aContext, std::string& aProtected,
                      PtrError aError = nullptr);
  // The clear text of what Protect gave for aContext; a value without a
  // prefix of ours unchanged. A damaged value, another context's, another
  // key's or the other system's form: false with aPlain empty and the error.
  // Never raises.
  static bool Unprotect(std::string_view aStored, std::string_view aContext, std::string& aPlain,
                        PtrError aError = nullptr);
  // aStored carries one of the two prefixes.
  static bool IsProtected(std::string_view aStored);

  // $XDG_CONFIG_HOME/Orvane/secret.key (else ~/.config/Orvane/secret.key);
  // empty without any home. Not used on Windows.
  static std::filesystem::path KeyFile();
};

}  // namespace vostra
