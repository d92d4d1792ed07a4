#include "framework/platform/SingleInstance.h"

#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "framework/platform/Paths.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/core/Text.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#endif

namespace vostra::platform {

#ifdef _WIN32

std::filesystem::path TSingleInstanceLock::LockFile(std::string_view) { return {}; }

TSingleInstanceLock::TSingleInstanceLock(std::string_view aName) {
  auto wide = Utf8ToUtf16(aName);
  std::wstring name(wide.begin(), wide.end());
  FHandle = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!FHandle) {
    FFailure = std::system_category().message(static_cast<int>(GetLastError()));
    return;
  }
  FHeld = GetLastError() != ERROR_ALREADY_EXISTS;
}

TSingleInstanceLock::~TSingleInstanceLock() {
  if (FHandle) CloseHandle(static_cast<HANDLE>(FHandle));
}

#else

namespace {

constexpr const char* kLockFolderName = "vostra";

// A folder (not a link to one) that this user owns and nobody else may use.
bool IsPrivateFolder(const std::filesystem::path& aFolder) {
  struct stat st {};
  return ::lstat(aFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 0077) == 0;
}

// Makes aFolder private to this user when it is missing (its parents as
// usual); true when it then is a private folder.
bool MakePrivateFolder(const std::filesystem::path& aFolder, std::string* aFailure) {
  std::error_code ec;
  std::filesystem::create_directories(aFolder.parent_path(), ec);
  if (::mkdir(aFolder.c_str(), 0700) != 0 && errno != EEXIST) {
    *aFailure = aFolder.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!IsPrivateFolder(aFolder)) {
    *aFailure = "the lock folder " + aFolder.string() + " is not private to this user";
    return false;
  }
  return true;
}

// The folder for our lock files: the session's runtime folder when it is
// private to this user, else a folder of our own in the user's state folder,
// else in the user's data folder. Never a predictable name in the shared
// temporary folder: whoever made that first could hold or plant our lock.
std::filesystem::path LockFolder(std::string* aFailure) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && IsPrivateFolder(PathFromUtf8(runtime))) return PathFromUtf8(runtime);
  std::string failures;
  for (const auto& base : {StateFolder(), AppDataFolder()}) {
    if (base.empty()) continue;
    auto folder = base / kLockFolderName;
    std::string failure;
    if (MakePrivateFolder(folder, &failure)) return folder;
    failures += (failures.empty() ? "" : "; ") + failure;
  }
  *aFailure = failures.empty() ? "no folder of this user for the lock" : failures;
  return {};
}

}  // namespace

std::filesystem::path TSingleInstanceLock::LockFile(std::string_view aName) {
  std::string failure;
  auto folder = LockFolder(&failure);
  if (folder.empty()) return {};
  return folder / PathFromUtf8(std::string(aName) + ".lock");
}

TSingleInstanceLock::TSingleInstanceLock(std::string_view aName) {
  auto folder = LockFolder(&FFailure);
  if (folder.empty()) return;
  auto file = folder / PathFromUtf8(std::string(aName) + ".lock");
  // Close-on-exec: a program we start must not keep our lock alive.
  FFd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (FFd < 0) {
    FFailure = std::strerror(errno);
    return;
  }
  if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) {
    FHeld = true;
  } else if (errno != EWOULDBLOCK) {
    FFailure = std::strerror(errno);
  }
}

TSingleInstanceLock::~TSingleInstanceLock() {
  if (FFd >= 0) ::close(FFd);
}

#endif

bool IsFirstInstance(std::string_view aName, PtrError aError) {
  // Locks taken here are held until the process ends.
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TSingleInstanceLock>, std::less<>> held;
  std::lock_guard guard(lock);
  if (held.find(aName) != held.end()) return true;
  auto candidate = std::make_unique<TSingleInstanceLock>(aName);
  if (!candidate->Held()) {
    // Only a lock that another process holds means that another copy runs.
    if (candidate->Failure().empty()) return false;
    return TError::SetErrorResult(true, aError, TError::Make(ecOtherError, candidate->Failure()));
  }
  held.emplace(std::string(aName), std::move(candidate));
  return true;
}

}  // namespace vostra::platform
