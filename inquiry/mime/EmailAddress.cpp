#include "inquiry/mime/EmailAddress.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "framework/core/Text.h"
#include "inquiry/mime/GMimeInit.h"

namespace inquiry {

namespace {

struct TUnref {
  void operator()(gpointer aObject) const { g_object_unref(aObject); }
};

// The first mailbox of a list, looking one level into groups.
std::string FirstMailbox(InternetAddressList* aList, int aDepth) {
  for (int i = 0; i < internet_address_list_length(aList); ++i) {
    InternetAddress* address = internet_address_list_get_address(aList, i);
    if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
      const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
      if (addr && *addr) return addr;
    } else if (INTERNET_ADDRESS_IS_GROUP(address) && aDepth == 0) {
      std::string found =
          FirstMailbox(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), 1);
      if (!found.empty()) return found;
    }
  }
  return {};
}

}  // namespace

std::string FirstEmailAddress(std::string_view aText) {
  const std::string text = vostra::Trim(aText);
  if (text.empty()) return {};
  EnsureGMimeInit();
  std::unique_ptr<InternetAddressList, TUnref> list(
      internet_address_list_parse(nullptr, text.c_str()));
  return list ? FirstMailbox(list.get(), 0) : std::string();
}

bool SplitEmailAddress(std::string_view aText, std::string& aUserName, std::string& aAddress) {
  aAddress = FirstEmailAddress(aText);
  if (aAddress.empty()) aAddress = vostra::Trim(aText);
  aUserName = aAddress.substr(0, aAddress.find('@'));
  return true;
}

void NormalizeAddress(std::string& aName, std::string& aAddress) {
  if (vostra::Trim(aName).empty()) aName = aAddress.substr(0, aAddress.find('@'));
  bool ascii = std::all_of(aAddress.begin(), aAddress.end(),
                           [](char aChar) { return static_cast<unsigned char>(aChar) < 0x80; });
  if (!ascii) aName = std::exchange(aAddress, std::string());
}

}  // namespace inquiry
