#pragma once

#include <filesystem>
#include <string_view>

namespace vostra {

// Windows opens a device, not a file, for these names (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9) whatever follows the first dot and whatever case
// they are in; blanks before the dot do not change that. Files are named on
// every system as if it were Windows, so that a data folder can move.
bool IsWindowsDeviceName(std::string_view aName);

// aFile is an existing regular file inside aFolder or a folder below it,
// judged on both paths with links, "." and ".." resolved: a link inside the
// folder that points out of it is outside.
bool IsFileInsideFolder(const std::filesystem::path& aFile, const std::filesystem::path& aFolder);

}  // namespace vostra
