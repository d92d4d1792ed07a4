#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Conversions between UTF-8 and the charsets mail comes in. Nothing that
// leaves them is invalid UTF-8.
namespace inquiry::internal {

// The bytes as UTF-8. A known label decodes with its DecodingCharset and
// every invalid or cut-off sequence becomes U+FFFD. Without a usable label
// (none, unknown, or US-ASCII over 8-bit bytes) the first of aFallbacks that
// reads the bytes without error is taken, else the last with replacements.
std::string DecodeText(std::string_view aBytes, std::string_view aCharset,
                       const std::vector<std::string>& aFallbacks);
// The UTF-8 text in aCharset; nullopt when the charset is unknown or cannot
// hold every character.
std::optional<std::string> EncodeText(std::string_view aUtf8, std::string_view aCharset);
// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string MakeValidUtf8(std::string_view aText);

}  // namespace inquiry::internal
