#pragma once

#include <string>
#include <string_view>

#include "inquiry/mime/MyIdMessage.h"

namespace inquiry {

// Every mailbox of an address list as stored or typed (display names, angle
// brackets, RFC 2047 words; the members of a group, one level deep), in order.
TMailAddressList ParseEmailAddressList(std::string_view aText);

// The bare address of the first entry of an address list (display names,
// angle brackets, RFC 2047 words and groups allowed); empty when there is none.
std::string FirstEmailAddress(std::string_view aText);

// One address entry: aAddress the bare address (the text itself, trimmed, when
// it holds none), aUserName the part of it before the at sign. Always true.
bool SplitEmailAddress(std::string_view aText, std::string& aUserName, std::string& aAddress);

// One entry of an address list made fit to send: a blank display name becomes
// the part of the address before the at sign; an address with a character
// above U+007F, which mail servers refuse, moves into the display name and
// leaves the address empty.
void NormalizeAddress(std::string& aName, std::string& aAddress);

// An address list as the records keep it: "name <address>" per entry (the
// name quoted when it holds a character that would split the list), the bare
// address when there is no name, entries joined by ", ". Reading it back
// gives the same entries.
std::string EmailAddressListText(const TMailAddressList& aList);

// NormalizeAddress for every entry (anything with Name and Address texts).
template <class TList>
void NormalizeAddressList(TList& aList) {
  for (auto& entry : aList) NormalizeAddress(entry.Name, entry.Address);
}

}  // namespace inquiry
