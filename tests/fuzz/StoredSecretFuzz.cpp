// Feeds arbitrary bytes to the secret box as a stored value (a database row
// may be changed by hand or damaged). It never raises: a value reads back or
// is refused with an empty text; a value without a prefix of ours reads back
// unchanged, and what Protect makes of a read value reads back again.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/util/SecretBox.h"

using vostra::TSecretBox;

namespace {
constexpr std::string_view kContext = "AppData.Account:1:Password";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A key of this run, outside the user's own folders.
  static char folder[] = "/tmp/orvane-fuzz-secret-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  setenv("XDG_CONFIG_HOME", folder, 1);
  std::string made;
  if (!TSecretBox::Protect("seed", kContext, made)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  const std::string_view stored(reinterpret_cast<const char*>(aData), aSize);
  std::string plain;
  const bool read = TSecretBox::Unprotect(stored, kContext, plain);
  if (!read && !plain.empty()) std::abort();
  if (!TSecretBox::IsProtected(stored) && (!read || plain != stored)) std::abort();
  if (read && plain.size() <= TSecretBox::kMaxSecretBytes) {
    std::string again, back;
    if (!TSecretBox::Protect(plain, kContext, again) ||
        !TSecretBox::Unprotect(again, kContext, back) || back != plain)
      std::abort();
  }
  return 0;
}
