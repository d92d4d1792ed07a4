#pragma once

#include <string>
#include <string_view>

namespace inquiry {

// Results longer than this end in a digest of the id.
inline constexpr std::size_t kMaxAccountFolderNameBytes = 200;

// The folder name of an account below Accounts, one to one for every id: a
// safe id as it is; "%", "/", "\", ":", control characters, the other
// characters invalid in file names, bytes of broken UTF-8 and a leading or
// trailing dot or blank as %XX; a Windows device name with its first
// character encoded; the empty id as "%". A result over 200 bytes is cut at
// a character boundary and ends with "%%" and 32 hexadecimal digits of the
// id's SHA-256, a form no other result has.
std::string AccountFolderName(std::string_view aId);

}  // namespace inquiry
