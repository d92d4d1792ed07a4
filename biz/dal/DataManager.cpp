#include "biz/dal/DataManager.h"

#include <system_error>

#include "framework/core/Exception.h"
#include "framework/platform/Paths.h"

namespace biz {

namespace fs = std::filesystem;

void TDataManager::Init() { TSingleton::Init(); }

void TDataManager::Uninit() { TSingleton::Uninit(); }

fs::path TDataManager::AppDirectory() { return vostra::platform::ProgramFolder(); }

fs::path TDataManager::DataDirectory() {
  fs::path folder = vostra::platform::AppDataFolder() / "Orvane";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) throw vostra::Exception(kTextDataDirectoryMissing);
#ifndef _WIN32
  // The user's data is for the user only (the application-data folder is
  // per user on Windows already).
  auto perms = fs::status(folder, ec).permissions();
  if (!ec && (perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
    fs::permissions(folder, fs::perms::owner_all, ec);
#endif
  return folder;
}

fs::path TDataManager::TempDirectory() {
  fs::path folder = vostra::platform::TempFolder();
  std::error_code ec;
  return fs::is_directory(folder, ec) ? folder : fs::path();
}

}  // namespace biz
