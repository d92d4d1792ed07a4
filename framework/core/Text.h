#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vostra {

// Texts are UTF-8 in std::string. "Without regard to case" folds ASCII only.
char UpperAscii(char aChar);
char LowerAscii(char aChar);
std::string UpperCase(std::string_view aText);
std::string LowerCase(std::string_view aText);
bool SameText(std::string_view aLeft, std::string_view aRight);
bool StartsText(std::string_view aPrefix, std::string_view aText);
// aText holds aSubText without regard to case; every text holds the empty one.
bool ContainsText(std::string_view aText, std::string_view aSubText);

// Removes blanks and control characters (code <= 32) at both ends.
std::string Trim(std::string_view aText);

// Number of UTF-16 code units the text takes (where a length counts characters).
std::size_t Utf16Length(std::string_view aUtf8);
// The longest prefix of at most aUnits UTF-16 code units, never splitting a code point.
std::string Utf16Left(std::string_view aUtf8, std::size_t aUnits);

// Appends a byte as two hexadecimal digits (upper-case unless asked otherwise).
void AppendHexByte(std::string& aOut, unsigned char aByte, bool aLowerCase = false);
// Appends "%" and the byte's two upper-case hexadecimal digits.
void AppendPercentHex(std::string& aOut, unsigned char aByte);

// UTF-8 <-> UTF-16 (invalid input is replaced by U+FFFD).
std::u16string Utf8ToUtf16(std::string_view aUtf8);
std::string Utf16ToUtf8(std::u16string_view aUtf16);
bool IsValidUtf8(std::string_view aText);

}  // namespace vostra
