/*
 * Reads address lists into name and address pairs with GMime's parser and writes them back as
 * text. ParseEmailAddressList does the reading for FirstEmailAddress and SplitEmailAddress;
 * EmailAddressListText is its counterpart and quotes names so that its output parses into the same
 * entries. NormalizeAddress works on a single pair and needs no parser.
 */
#include "inquiry/mime/EmailAddress.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "framework/core/Text.h"
#include "inquiry/mime/Charsets.h"
#include "inquiry/mime/GMimeInit.h"

namespace inquiry {

namespace {

struct TUnref {
  // GMime address lists are GObjects, so they are given back by dropping the reference, not with
  // delete.
  void operator()(gpointer aObject) const { g_object_unref(aObject); }
};

std::string Str(const char* aText) { return aText ? std::string(aText) : std::string(); }

std::unique_ptr<InternetAddressList, TUnref> ParseList(std::string_view aText) {
  const std::string text = vostra::Trim(aText);
  // Blank text gives null without asking the parser; callers must test for null in either case.
  if (text.empty()) return nullptr;
  EnsureGMimeInit();
  return std::unique_ptr<InternetAddressList, TUnref>(
      internet_address_list_parse(nullptr, text.c_str()));
}

}  // namespace

TMailAddressList ParseEmailAddressList(std::string_view aText) {
  TMailAddressList result;
  auto list = ParseList(aText);
  if (!list) return result;
  auto add = [&](InternetAddress* aAddress) {
    // Drops whatever is not a mailbox, which includes a group found inside a group.
    if (!INTERNET_ADDRESS_IS_MAILBOX(aAddress)) return;
    result.push_back({internal::MakeValidUtf8(Str(internet_address_get_name(aAddress))),
                      internal::MakeValidUtf8(Str(
                          internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(aAddress))))});
  };
  for (int i = 0; i < internet_address_list_length(list.get()); ++i) {
    // The list keeps ownership of the address, so it is not released here.
    InternetAddress* address = internet_address_list_get_address(list.get(), i);
    if (!INTERNET_ADDRESS_IS_GROUP(address)) {
      add(address);
      continue;
    }
    // A group inside a group is not valid mail: one level is read.
    InternetAddressList* members =
        internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address));
    for (int j = 0; j < internet_address_list_length(members); ++j)
      add(internet_address_list_get_address(members, j));
  }
  return result;
}

std::string FirstEmailAddress(std::string_view aText) {
  for (TMailAddress& entry : ParseEmailAddressList(aText))
    if (!entry.Address.empty()) return std::move(entry.Address);
  return {};
}

bool SplitEmailAddress(std::string_view aText, std::string& aUserName, std::string& aAddress) {
  aAddress = FirstEmailAddress(aText);
  if (aAddress.empty()) aAddress = vostra::Trim(aText);
  // Without an at sign find gives npos and substr takes everything: "info" becomes both user name
  // and address.
  aUserName = aAddress.substr(0, aAddress.find('@'));
  return true;
}

std::string EmailAddressListText(const TMailAddressList& aList) {
  // What a display name may hold bare in an address list (RFC 5322 atoms
  // and blanks); anything else is quoted.
  constexpr std::string_view kSpecials = "()<>[]:;@\\,.\"";
  std::string text;
  for (const TMailAddress& entry : aList) {
    const std::string name = vostra::Trim(entry.Name);
    if (name.empty() && entry.Address.empty()) continue;
    if (!text.empty()) text += ", ";
    if (name.empty()) {
      text += entry.Address;
      continue;
    }
    if (name.find_first_of(kSpecials) == std::string::npos) {
      text += name;
    } else {
      text += '"';
      for (char c : name) {
        // Quotes and backslashes are escaped so that they cannot end the quoted name early: a "b",
        // c is written as "a \"b\", c".
        if (c == '"' || c == '\\') text += '\\';
        text += c;
      }
      text += '"';
    }
    if (!entry.Address.empty()) text += " <" + entry.Address + ">";
  }
  return text;
}

void NormalizeAddress(std::string& aName, std::string& aAddress) {
  // Must run before the address is emptied below, since the name is cut from it.
  if (vostra::Trim(aName).empty()) aName = aAddress.substr(0, aAddress.find('@'));
  bool ascii = std::all_of(aAddress.begin(), aAddress.end(),
                           [](char aChar) { return static_cast<unsigned char>(aChar) < 0x80; });
  // The whole address replaces any display name there was. The emptied address counts as ASCII, so
  // a second call changes nothing.
  if (!ascii) aName = std::exchange(aAddress, std::string());
}

}  // namespace inquiry
