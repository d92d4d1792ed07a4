/*
 * Encrypts and decrypts bytes for the current Windows user through DPAPI. Both directions go
 * through RunBlob, which checks the sizes, wraps the views as blobs, runs the given call and
 * copies the result out; ProtectForUser and UnprotectForUser differ only in the lambda they pass.
 * On other systems both calls fail and leave an empty result, so callers can ask HasUserProtection
 * first.
 */
#include "framework/platform/UserSecret.h"

#ifdef _WIN32
#include <wincrypt.h>
#include <windows.h>
#pragma comment(lib, "crypt32.lib")
#endif

namespace vostra::platform {

#ifdef _WIN32

namespace {

DATA_BLOB BlobOf(std::string_view aBytes) {
  DATA_BLOB blob;
  blob.cbData = static_cast<DWORD>(aBytes.size());
  // The blob borrows the view's bytes; the cast is needed because pbData is not const, though the
  // calls only read their input.
  blob.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(aBytes.data()));
  return blob;
}

// Runs CryptProtectData or CryptUnprotectData and takes the result out of
// the system's buffer, which is wiped before it is freed.
template <class F>
bool RunBlob(std::string_view aIn, std::string_view aEntropy, std::string& aOut,
             std::error_code& aError, F&& aCall) {
  aOut.clear();
  // cbData holds 32 bits, so a size of 4294967301 would otherwise be cut to 5.
  if (aIn.size() > MAXDWORD || aEntropy.size() > MAXDWORD) {
    aError = std::make_error_code(std::errc::value_too_large);
    return false;
  }
  DATA_BLOB in = BlobOf(aIn);
  DATA_BLOB entropy = BlobOf(aEntropy);
  DATA_BLOB out{};
  if (!aCall(&in, &entropy, &out)) {
    aError = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return false;
  }
  aOut.assign(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  // DPAPI allocates the result buffer and leaves it to the caller to free with LocalFree.
  LocalFree(out.pbData);
  aError.clear();
  return true;
}

}  // namespace

bool HasUserProtection() { return true; }

bool ProtectForUser(std::string_view aData, std::string_view aEntropy, std::string& aProtected,
                    std::error_code& aError) {
  return RunBlob(aData, aEntropy, aProtected, aError,
                 [](DATA_BLOB* aIn, DATA_BLOB* aEntropyBlob, DATA_BLOB* aOut) {
                   // With UI forbidden the call fails instead of showing a prompt.
                   return CryptProtectData(aIn, nullptr, aEntropyBlob, nullptr, nullptr,
                                           CRYPTPROTECT_UI_FORBIDDEN, aOut) != FALSE;
                 });
}

bool UnprotectForUser(std::string_view aProtected, std::string_view aEntropy, std::string& aData,
                      std::error_code& aError) {
  return RunBlob(aProtected, aEntropy, aData, aError,
                 [](DATA_BLOB* aIn, DATA_BLOB* aEntropyBlob, DATA_BLOB* aOut) {
                   return CryptUnprotectData(aIn, nullptr, aEntropyBlob, nullptr, nullptr,
                                             CRYPTPROTECT_UI_FORBIDDEN, aOut) != FALSE;
                 });
}

#else

bool HasUserProtection() { return false; }

bool ProtectForUser(std::string_view, std::string_view, std::string& aProtected,
                    std::error_code& aError) {
  aProtected.clear();
  aError = std::make_error_code(std::errc::function_not_supported);
  return false;
}

bool UnprotectForUser(std::string_view, std::string_view, std::string& aData,
                      std::error_code& aError) {
  aData.clear();
  aError = std::make_error_code(std::errc::function_not_supported);
  return false;
}

#endif

}  // namespace vostra::platform
