#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vostra {

// Line length of the usual MIME-style Base64 text.
inline constexpr int kBase64LineLength = 76;

// Standard alphabet with "=" padding. With aLineLength > 0 the text is broken
// into lines of that many characters separated (not ended) by CR LF.
std::string Base64Encode(std::string_view aBytes, int aLineLength = kBase64LineLength);

// Reads what Base64Encode writes. CR and LF are skipped wherever they stand;
// padding may be left off. Any other character outside the alphabet, padding
// in the middle or a lone trailing character gives nullopt.
std::optional<std::string> Base64Decode(std::string_view aText);

}  // namespace vostra
