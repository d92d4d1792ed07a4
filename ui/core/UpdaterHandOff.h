#pragma once

#include <filesystem>
#include <string>

namespace ui {

// What the updater is to fetch, as the version check found it.
struct TUpdaterJob {
  // The setup program's address.
  std::string Url;
  std::string ShortDescribe;
  // The setup program's SHA-256 as hexadecimal digits; empty when the
  // version list gave none.
  std::string Sha256;
};

// The job file's name, beside the updater's copy.
inline constexpr const char* kUpdaterJobFileName = "Tarsel.json";
// The folder below the update folder where the updater saves the setup program.
inline constexpr const char* kUpdaterInstallFolderName = "Install";

// Readies the updater in aUpdateFolder, which the program folder need not
// be writable for: removes an older job file, copies aUpdateExe into
// aUpdateFolder under its own name (replacing an older copy, even a running
// one, in one rename) and makes the copy executable for the user, then
// writes the job file (UTF-8 with a byte-order mark; "Url", "SavePath" =
// aUpdateFolder/Install, "ShortDescribe", "DoExec" true, and "Sha256" when
// aJob has one). Returns the copy's path, which is to be started.
// Raises vostra::EInOutError with the system's message when a step fails.
std::filesystem::path PrepareUpdaterHandOff(const std::filesystem::path& aUpdateExe,
                                            const std::filesystem::path& aUpdateFolder,
                                            const TUpdaterJob& aJob);

}  // namespace ui
