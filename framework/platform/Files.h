#pragma once

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vostra::platform {

// Opens aPath for binary writing only when nothing stands there yet
// (exclusive create), so two writers never share a file. Nil with the
// system's reason in aError otherwise.
std::FILE* CreateNewFile(const std::filesystem::path& aPath, std::error_code& aError);

// Hands what aFile buffered to the system and waits until the system has
// written it to the disk, so that a rename after it never exposes an empty
// or torn file after a crash.
bool FlushToDisk(std::FILE* aFile, std::error_code& aError);

}  // namespace vostra::platform
