/*
 * Resolves the configured choice to a folder path, falling back step by step whenever a step
 * yields an empty path. It only computes the path and creates nothing, so the result may not exist
 * yet.
 */
#include "inquiry/config/MailDataFolder.h"

#include <system_error>

#include "framework/core/Text.h"
#include "framework/platform/Paths.h"

namespace inquiry {

namespace {

std::filesystem::path FromVariable() {
  return vostra::platform::PathFromUtf8(vostra::platform::EnvironmentText(kMailDataFolderVariable));
}

std::filesystem::path UnderAppData(std::string_view aSubFolder) {
  return vostra::platform::AppDataFolder() / vostra::platform::PathFromUtf8(aSubFolder);
}

}  // namespace

std::filesystem::path ChooseMailDataFolder(std::string_view aBaseDataPath,
                                           std::string_view aSubFolder) {
  const std::string choice = vostra::LowerCase(aBaseDataPath);
  std::filesystem::path folder;
  if (choice == "evt") {
    // An unset variable leaves the folder empty, so "evt" can still end in one of the fallbacks
    // below.
    folder = FromVariable();
  } else if (choice == "exe") {
    folder = vostra::platform::ProgramFolder();
  } else if (choice == "home") {
    folder = UnderAppData(aSubFolder);
  }
  if (!folder.empty()) return folder;

  folder = FromVariable();
  if (!folder.empty()) return folder;
  std::error_code ec;
  const auto program = vostra::platform::ProgramFolder();
  // The error-code form does not throw; a failed check counts as no such folder. An explicit "exe"
  // skips this test.
  if (std::filesystem::is_directory(program / "Accounts", ec)) return program;
  // The application-data folder always gives a folder, so the program folder,
  // the last choice, is reached only through the folder above.
  return UnderAppData(aSubFolder);
}

}  // namespace inquiry
