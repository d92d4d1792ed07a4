#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace vostra {

// The whole content of aStream, from its start to its end, when it holds at
// most aMaxBytes; nullopt for a longer stream or one that fails to read.
// The stream is left at its end.
std::optional<std::string> ReadStreamBytes(std::istream& aStream, std::int64_t aMaxBytes);

}  // namespace vostra
