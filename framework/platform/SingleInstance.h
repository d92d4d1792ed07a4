#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "framework/error/Error.h"

namespace vostra::platform {

// A lock that at most one process of the user holds under a given name.
// Windows: a named mutex. Elsewhere: flock on a lock file in $XDG_RUNTIME_DIR
// when only this user may use that folder, or else in a private folder
// "vostra" of the user's state folder (platform::StateFolder()), or else of
// the user's data folder. The system drops the lock with the process, so a
// crashed holder never blocks a new one.
class TSingleInstanceLock {
 public:
  explicit TSingleInstanceLock(std::string_view aName);
  ~TSingleInstanceLock();
  TSingleInstanceLock(const TSingleInstanceLock&) = delete;
  TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

  // True when this object holds the lock; false when another holder has it or
  // the lock could not be made at all.
  bool Held() const { return FHeld; }
  // Why the lock could not be made (empty when it was made, held or not).
  const std::string& Failure() const { return FFailure; }

  // Where the lock file of aName lies (not used on Windows).
  static std::filesystem::path LockFile(std::string_view aName);

 private:
  bool FHeld = false;
  std::string FFailure;
#ifdef _WIN32
  void* FHandle = nullptr;
#else
  int FFd = -1;
#endif
};

// Takes the lock aName for the rest of the process life. False only when
// another process holds it. A lock that cannot be made at all does not stop
// this process: true, with the reason in aError for the caller to report.
bool IsFirstInstance(std::string_view aName, PtrError aError = nullptr);

}  // namespace vostra::platform
