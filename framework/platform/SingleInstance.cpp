#include "framework/platform/SingleInstance.h"

#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "framework/log/Log.h"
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

// A folder (not a link to one) that this user owns and nobody else may use.
bool IsPrivateFolder(const std::filesystem::path& aFolder) {
  struct stat st {};
  return ::lstat(aFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 0077) == 0;
}

// The folder for our lock files: the session's runtime folder when it is
// private to this user, else a folder of our own in the temporary folder
// (a folder planted by someone else is refused). In a folder others may
// write, anyone could hold our lock or plant the lock file.
std::filesystem::path LockFolder(std::string* aFailure) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && IsPrivateFolder(PathFromUtf8(runtime))) return PathFromUtf8(runtime);
  auto folder = TempFolder() / ("vostra-" + std::to_string(::getuid()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    *aFailure = std::strerror(errno);
    return {};
  }
  if (!IsPrivateFolder(folder)) {
    *aFailure = "the lock folder " + folder.string() + " is not private to this user";
    return {};
  }
  return folder;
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

bool IsFirstInstance(std::string_view aName) {
  // Locks taken here are held until the process ends.
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TSingleInstanceLock>, std::less<>> held;
  std::lock_guard guard(lock);
  if (held.find(aName) != held.end()) return true;
  auto candidate = std::make_unique<TSingleInstanceLock>(aName);
  if (!candidate->Held()) {
    if (!candidate->Failure().empty())
      TLog::OFmt(lolError, "single-instance lock %s cannot be made: %s", std::string(aName),
                 candidate->Failure());
    return false;
  }
  held.emplace(std::string(aName), std::move(candidate));
  return true;
}

}  // namespace vostra::platform
