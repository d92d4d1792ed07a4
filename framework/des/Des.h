#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace vostra {

// DES (FIPS 46) in ECB mode with the text forms the peers exchange.
//
// Texts are UTF-8. Where a form reads "characters", a text is taken as its
// UTF-16 units and each unit contributes its low 8 bits (a character above
// U+00FF therefore loses its high bits, and one above U+FFFF gives the low
// bytes of its two surrogates). Cipher text in string form is one character
// per byte, U+0000..U+00FF, written as UTF-8; deciphered bytes come back the
// same way. Hence a text of characters below 256 round-trips exactly.
// Invalid UTF-8 reads as U+FFFD (low byte 0xFD).
//
// Key: the first 8 characters of the key text, lengthened with U+0000 when
// shorter. Plain text is padded with n = length mod 8: 8 - n characters of
// code 8 - n, or 8 characters of code 8 when n = 0. Every call computes its
// own round keys, so all functions may run on several threads at once.

// The program's password key: the default of the setting [Security]
// PasswordKey of Orvane.cfg, under which login, stored and sign-on password
// tokens are made. No other file spells it.
inline constexpr std::string_view kDefaultPasswordKey = "Hq7Ns3Tw";

// Raised texts.
inline constexpr std::string_view kDesLastCharNullError = "Error: the last char is NULL char.";
inline constexpr std::string_view kDesNotHexError = "Error: not a Hex String";

// Pads and enciphers aText; raises kDesLastCharNullError when aText ends in U+0000.
std::string DesEncryptStr(std::string_view aText, std::string_view aKey);
// Deciphers every whole block of 8 characters (the rest is ignored) and
// removes trailing characters of code 0 to 8.
std::string DesDecryptStr(std::string_view aText, std::string_view aKey);
// DesEncryptStr as upper-case hexadecimal, two digits per cipher byte.
std::string DesEncryptHex(std::string_view aText, std::string_view aKey);
// Reads pairs of hexadecimal digits of either case (an odd last character is
// ignored) and deciphers them as DesDecryptStr; raises kDesNotHexError on any
// other character in a pair.
std::string DesDecryptHex(std::string_view aText, std::string_view aKey);

// The byte forms: aText and aKey are 8-bit texts (each char one byte).
// Pads and enciphers aText as DesEncryptStr and writes the cipher blocks at
// the stream's position.
void DesEncryptToStream(std::string_view aText, std::string_view aKey, std::ostream& aStream);
// Reads the whole 8-byte blocks from the stream's position to its end (never
// past it; a trailing partial block is left unread), deciphers them and
// returns the bytes without the last 8, the padding block of a text whose
// length was a multiple of 8.
std::string DesDecryptFromStream(std::istream& aStream, std::string_view aKey);

namespace internal {
// The block cipher on one 64-bit block (bit 1 is the most significant bit of
// the first byte), with a 64-bit key whose parity bits are ignored.
std::uint64_t DesEncryptBlock(std::uint64_t aBlock, std::uint64_t aKey);
std::uint64_t DesDecryptBlock(std::uint64_t aBlock, std::uint64_t aKey);
}  // namespace internal

}  // namespace vostra
