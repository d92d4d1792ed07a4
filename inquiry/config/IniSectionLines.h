#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inquiry {

// Configuration files larger than this are not read.
inline constexpr std::size_t kMaxConfigFileBytes = 4 * 1024 * 1024;

// The lines of section aSection (name without regard to case) of an INI text,
// as written and in file order, repeated names kept: each trimmed, blank lines
// and comments (";" or "#" first) left out. A leading byte-order mark is
// skipped. None when the text has no such section.
std::optional<std::vector<std::string>> ParseIniSectionLines(std::string_view aText,
                                                             std::string_view aSection);

// The same for a file; none when it is missing, unreadable or too large.
std::optional<std::vector<std::string>> ReadIniSectionLines(const std::filesystem::path& aFile,
                                                            std::string_view aSection);

}  // namespace inquiry
