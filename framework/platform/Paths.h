#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vostra::platform {

// The running program file and its folder (/proc/self/exe, GetModuleFileNameW).
std::filesystem::path ProgramFile();
std::filesystem::path ProgramFolder();
// The program file's name without extension ("Orvane").
std::string ProgramName();
// The INI file named like the program with extension ".cfg", in its folder.
std::filesystem::path ProgramIniFile();

// Tests point the program folder (and name) somewhere else in-process; an
// empty path restores the real one.
void OverrideProgramFolder(const std::filesystem::path& aFolder,
                           std::string_view aProgramName = {});

// The user's application-data folder: %APPDATA% on Windows; elsewhere
// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path AppDataFolder();

// The user's folder for state that outlives a run but is no document:
// %LOCALAPPDATA% on Windows; elsewhere $XDG_STATE_HOME when it is absolute,
// else ~/.local/state; empty without any home.
std::filesystem::path StateFolder();

// The value of an environment variable as UTF-8; empty when it is not set.
std::string EnvironmentText(std::string_view aName);

// The user's folder for settings and keys: %APPDATA% on Windows; elsewhere
// $XDG_CONFIG_HOME when it is absolute, else ~/.config; empty without any home.
std::filesystem::path ConfigFolder();

// The system temporary folder: on POSIX the first of $TMPDIR, $TMP, $TEMP,
// $TEMPDIR that is set, else /tmp. It may not exist (callers check).
std::filesystem::path TempFolder();

// UTF-8 text <-> path, the same on every system.
std::filesystem::path PathFromUtf8(std::string_view aUtf8);
std::string PathToUtf8(const std::filesystem::path& aPath);

}  // namespace vostra::platform
