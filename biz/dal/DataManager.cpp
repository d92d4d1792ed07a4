/*
 * Finds the program's folders and owns the application database and the profiles library between
 * Init and Uninit. Init opens the database first, then looks for a library file; if a step throws,
 * CloseAll drops what was opened and the exception goes on to the caller. The destructor calls
 * CloseAll too, which finds nothing left to close after a regular Uninit.
 */
#include "biz/dal/DataManager.h"

#include <cstdio>
#include <system_error>

#include "biz/Texts.h"
#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/platform/Files.h"
#include "framework/platform/Paths.h"

namespace biz {

namespace fs = std::filesystem;

namespace {

// The application database holds the login token: a new file is made for
// the user alone before SQLite writes to it (its journals take the same
// rights), an existing one is narrowed.
void KeepForUserOnly(const fs::path& aFile) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as existing and no file is
  // made for it. SQLite accepts the empty file made here as a new database.
  if (!fs::exists(fs::symlink_status(aFile, ec))) {
    if (std::FILE* file =
            vostra::platform::CreateNewFile(aFile, ec, vostra::platform::TFileAccess::OwnerOnly))
      std::fclose(file);
    return;
  }
  if (!vostra::platform::RestrictToOwner(aFile, ec))
    vostra::TLog::O(vostra::lolWorn, "application database keeps its rights", ec.message());
}

}  // namespace

TDataManager::~TDataManager() { CloseAll(); }

void TDataManager::Init() {
  TSingleton::Init();
  try {
    const fs::path appDb = DataDirectory() / kAppDbFileName;
    KeepForUserOnly(appDb);
    auto worker = vostra::MakeRef<TAppDbWorker>(vostra::platform::PathToUtf8(appDb));
    worker->Open();
    // Stored after Open() has succeeded, so AppDbWorker() does not hand out a worker that failed
    // to open.
    FAppDbWorker = std::move(worker);

    FAppProfilesLibrary = std::make_unique<TAppProfilesLibrary>();
    fs::path library = DataDirectory() / kProfilesLibraryFileName;
    std::error_code ec;
    if (!fs::exists(library, ec)) library = AppDirectory() / kProfilesLibraryFileName;
    if (fs::exists(library, ec))
      FAppProfilesLibrary->OpenLibrary(vostra::platform::PathToUtf8(library), true);
  } catch (...) {
    CloseAll();
    throw;
  }
}

void TDataManager::Uninit() {
  TSingleton::Uninit();
  if (!FAppDbWorker) throw vostra::Exception(kTextAppDbNotCreated);
  // Emptied before Close(), so AppDbWorker() gives nil even if closing throws.
  IAppDbWorker worker = std::move(FAppDbWorker);
  worker->Close();
  if (FAppProfilesLibrary) FAppProfilesLibrary->CloseLibrary();
  FAppProfilesLibrary.reset();
}

void TDataManager::CloseAll() noexcept {
  try {
    if (FAppDbWorker) {
      IAppDbWorker worker = std::move(FAppDbWorker);
      worker->Close();
    }
    // The holder's destructor closes the library.
    FAppProfilesLibrary.reset();
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolError, "data manager close failed", e.what());
  }
}

fs::path TDataManager::AppDirectory() { return vostra::platform::ProgramFolder(); }

IAppDbWorker TDataManager::OpenAppDbWorker() {
  IAppDbWorker worker = Instance()->AppDbWorker();
  if (!worker) throw vostra::Exception(kTextAppDbNotCreated);
  return worker;
}

fs::path TDataManager::DataDirectory() {
  fs::path folder = vostra::platform::AppDataFolder() / "Orvane";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
  // The error of the creation is not looked at; this second test decides, so a folder that another
  // process made meanwhile is accepted.
  if (!fs::is_directory(folder, ec)) throw vostra::Exception(kTextDataDirectoryMissing);
#ifndef _WIN32
  // The user's data is for the user only (the application-data folder is
  // per user on Windows already).
  auto perms = fs::status(folder, ec).permissions();
  // Mode 0755 leaves 055 under this mask and is cut to 0700; a folder already at 0700 is not
  // touched.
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
