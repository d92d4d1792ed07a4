#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "framework/error/Error.h"

namespace vostra {

// MD5 digests as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view aBytes);
// The digest of a file's bytes; empty text when the file cannot be read
// (the error, when asked for, says why).
std::string Md5HexOfFile(const std::filesystem::path& aFile, PtrError aError = nullptr);

}  // namespace vostra
