#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarsel {

// The job that Orvane leaves beside the updater.
struct TUpgradeJob {
  // Address of the setup program; the text after its last "/" names the saved file.
  std::string Url;
  // Folder in which the setup program is saved.
  std::string SavePath;
  std::string ShortDescribe;
  // Open the saved file after the download.
  bool DoExec = false;
  // SHA-256 (hexadecimal) the setup program must have; empty when the version list gave none.
  std::string Sha256;
};

// "Tarsel.json" in the folder of the running program.
std::filesystem::path JobFilePath();
// The updater's own log, beside the job file.
std::filesystem::path LogFilePath();

// The job file's bytes as UTF-8 text: a byte-order mark (UTF-8, UTF-16 LE or
// BE) decides the encoding and is dropped; without one the bytes are UTF-8.
std::string DecodeJobText(std::string_view aBytes);

// The job in a job file's bytes; nothing when they hold no JSON object (or
// one nested deeper than outside JSON may be) or its "Url" or "SavePath" is blank.
std::optional<TUpgradeJob> ParseUpgradeJob(std::string_view aBytes);

// Reads the job; nothing when the file is missing, larger than any job
// (1 MiB), or ParseUpgradeJob finds no job in it.
std::optional<TUpgradeJob> ReadUpgradeJob(const std::filesystem::path& aJobFile);

}  // namespace tarsel
