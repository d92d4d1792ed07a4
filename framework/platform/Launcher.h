#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/error/Error.h"

namespace vostra::platform {

// How a started program's window first shows (Windows only; ignored elsewhere).
enum class TShowMode { Normal, Hidden };

// Starts a program detached from this process: it is not waited for, gets a
// session of its own and reads from the null device. aProgram without a
// folder is looked up on PATH. False, with the system's reason as the
// error's message, when it could not be started.
bool StartDetached(const std::filesystem::path& aProgram, const std::vector<std::string>& aArgs,
                   PtrError aError = nullptr);

// Hands a file to the desktop's opener (the shell's "open" on Windows,
// xdg-open elsewhere).
bool OpenWithDesktop(const std::filesystem::path& aFile, TShowMode aShow = TShowMode::Normal,
                     PtrError aError = nullptr);

// Whether a file is a program of its own: an ELF image or a "#!" script.
bool IsDirectProgram(const std::filesystem::path& aFile);

// Opens a file the way the desktop would: on Windows the shell's "open";
// elsewhere a program of its own (IsDirectProgram) is made executable for
// those who may read it and started detached, anything else goes to the
// desktop's opener.
bool OpenFile(const std::filesystem::path& aFile, TShowMode aShow = TShowMode::Normal,
              PtrError aError = nullptr);

}  // namespace vostra::platform
