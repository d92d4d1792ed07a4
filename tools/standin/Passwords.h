#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/standin/Model.h"

namespace standin {

// Passwords reach the stand-in as the client's token: "2" followed by the
// hexadecimal DES cipher of the password under the program's password key.
// The stand-in keeps only a salted, stretched digest of the password.

// The token the client sends for aPassword.
std::string PasswordToken(std::string_view aPassword, std::string_view aKey);
// The password inside a token; nothing when aToken is not a token.
std::optional<std::string> PasswordOfToken(std::string_view aToken, std::string_view aKey);

// How often the digest is stretched by default.
inline constexpr int kPasswordIterations = 10'000;

TPasswordHash HashPassword(std::string_view aPassword, int aIterations = kPasswordIterations);
bool PasswordMatches(const TPasswordHash& aHash, std::string_view aPassword);
// Whether aToken is the token of the password that aHash keeps.
bool TokenMatches(const TPasswordHash& aHash, std::string_view aToken, std::string_view aKey);

}  // namespace standin
