// Feeds arbitrary text to the helpers that take ids and addresses from
// outside. An account folder name must be one safe path component of at most
// 200 bytes, and two different ids (the input split at its first NUL) must
// never share a folder. The address helpers must not fail on any text, and
// the entries of a parsed list are valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/Text.h"
#include "inquiry/data/AccountFolder.h"
#include "inquiry/mime/EmailAddress.h"
#include "inquiry/util/MailUtils.h"

using namespace inquiry;

namespace {

void CheckFolderName(const std::string& aName) {
  if (aName.empty() || aName.size() > kMaxAccountFolderNameBytes) std::abort();
  if (!vostra::IsValidUtf8(aName)) std::abort();
  if (aName == "." || aName == "..") std::abort();
  if (aName.front() == '.' || aName.front() == ' ' || aName.back() == '.' || aName.back() == ' ')
    std::abort();
  for (unsigned char c : aName) {
    if (c < 0x20 || c == 0x7F ||
        std::string_view("/\\:\"*<>?|").find(static_cast<char>(c)) != std::string_view::npos)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string_view text(reinterpret_cast<const char*>(aData), aSize);
  auto split = text.find('\0');
  std::string_view first = text.substr(0, split);
  std::string_view second = split == std::string_view::npos ? "" : text.substr(split + 1);

  std::string name = AccountFolderName(first);
  CheckFolderName(name);
  if (first != second && name == AccountFolderName(second)) std::abort();

  std::string user, address;
  (void)FirstEmailAddress(text);
  for (const auto& entry : ParseEmailAddressList(text))
    if (!vostra::IsValidUtf8(entry.Name) || !vostra::IsValidUtf8(entry.Address)) std::abort();
  SplitEmailAddress(first, user, address);
  if (ReplaceInvalidPathChars(text).size() != text.size()) std::abort();
  (void)IsValidEmail(text);
  return 0;
}
