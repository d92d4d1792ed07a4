#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace standin {

enum class TReadFailure { None, Unreadable, TooLarge };

// The whole content of a file of at most aMaxBytes; nothing, with the reason
// in aFailure, when it cannot be read or is larger.
std::optional<std::string> ReadFileBounded(const std::filesystem::path& aFile,
                                           std::size_t aMaxBytes, TReadFailure* aFailure = nullptr);

}  // namespace standin
