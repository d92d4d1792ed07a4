/*
 * File and folder operations that report through std::error_code and keep private data with one
 * user. The POSIX branches clear errno, make the call and turn a failure into an error through
 * LastError. A caller that wants to publish a finished file writes it under a name from
 * CreateNewFile, calls FlushToDisk and then RenameNoReplace, in that order, so the final name
 * appears only on complete contents. The privacy checks look at type, owner and mode bits through
 * LinkStatus, which does not follow a link at the last name.
 */
#include "framework/platform/Files.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vostra::platform {

namespace {

std::error_code LastError(int aFallback) {
  // A zero errno would make an error code that reads as success, so the fallback takes its place.
  // Callers set errno to 0 first because successful calls do not reset it.
  return std::error_code(errno ? errno : aFallback, std::generic_category());
}

#ifndef _WIN32
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

// lstat: a link is reported as itself.
bool LinkStatus(const std::filesystem::path& aPath, struct stat& aStat, std::error_code& aError) {
  errno = 0;
  if (::lstat(aPath.c_str(), &aStat) != 0) {
    aError = LastError(EIO);
    return false;
  }
  return true;
}
#endif

}  // namespace

std::FILE* CreateNewFile(const std::filesystem::path& aPath, std::error_code& aError,
                         TFileAccess aAccess) {
  errno = 0;
#ifdef _WIN32
  (void)aAccess;
  std::FILE* file = _wfopen(aPath.c_str(), L"wbx");
#else
  // The umask still takes bits away: 0666 under a umask of 022 gives 0644.
  const mode_t mode = aAccess == TFileAccess::OwnerOnly ? 0600 : 0666;
  // O_EXCL never follows a link at the name, and O_CLOEXEC keeps the file
  // out of programs we start.
  int fd = ::open(aPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  std::FILE* file = nullptr;
  if (fd >= 0) {
    file = ::fdopen(fd, "wb");
    // The exclusive open made this file, so removing it cannot hit anyone else's. close and unlink
    // may change errno, hence the saved value for LastError below.
    if (!file) {
      const int saved = errno;
      ::close(fd);
      ::unlink(aPath.c_str());
      errno = saved;
    }
  }
#endif
  aError = file ? std::error_code() : LastError(EIO);
  return file;
}

bool FlushToDisk(std::FILE* aFile, std::error_code& aError) {
  errno = 0;
  // fflush has to come first: fsync covers only what the system already holds, not what is still
  // in the stream's buffer. The stream stays open either way.
  if (std::fflush(aFile) != 0) {
    aError = LastError(EIO);
    return false;
  }
#ifdef _WIN32
  int synced = _commit(_fileno(aFile));
#else
  int synced = ::fsync(fileno(aFile));
#endif
  if (synced != 0) {
    aError = LastError(EIO);
    return false;
  }
  aError.clear();
  return true;
}

bool RenameNoReplace(const std::filesystem::path& aFrom, const std::filesystem::path& aTo,
                     std::error_code& aError) {
  // On POSIX both names stand for a moment between link and unlink, so a crash there leaves the
  // file under two names and never under none. Both paths must lie on one file system, since a
  // hard link cannot cross to another.
  errno = 0;
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
  if (!MoveFileExW(aFrom.c_str(), aTo.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    aError = (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
                 ? std::make_error_code(std::errc::file_exists)
                 : std::error_code(static_cast<int>(code), std::system_category());
    return false;
  }
#else
  // A hard link is made only where no name exists, on every file system
  // that POSIX knows; the second name goes once the first stands.
  if (::link(aFrom.c_str(), aTo.c_str()) != 0) {
    aError = LastError(EIO);
    return false;
  }
  ::unlink(aFrom.c_str());
#endif
  aError.clear();
  return true;
}

bool MakePrivateFolder(const std::filesystem::path& aFolder, std::error_code& aError) {
#ifdef _WIN32
  std::filesystem::create_directory(aFolder, aError);
  if (aError) return false;
  return std::filesystem::is_directory(std::filesystem::symlink_status(aFolder, aError));
#else
  errno = 0;
  // An existing name is no failure yet; the checks below judge a folder just made and one found
  // there alike.
  if (::mkdir(aFolder.c_str(), 0700) != 0 && errno != EEXIST) {
    aError = LastError(EIO);
    return false;
  }
  struct stat st {};
  if (!LinkStatus(aFolder, st, aError)) return false;
  // A folder with mode 0755 is refused, since 0755 & 0077 leaves 0055.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & kOthersBits) != 0) {
    aError = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  aError.clear();
  return true;
#endif
}

bool IsPrivateFile(const std::filesystem::path& aFile, std::error_code& aError) {
#ifdef _WIN32
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(aFile, aError));
#else
  struct stat st {};
  if (!LinkStatus(aFile, st, aError)) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & kOthersBits) != 0) {
    aError = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  aError.clear();
  return true;
#endif
}

bool RestrictToOwner(const std::filesystem::path& aFile, std::error_code& aError) {
#ifdef _WIN32
  aError.clear();
  return true;
#else
  struct stat st {};
  if (!LinkStatus(aFile, st, aError)) return false;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    aError = std::make_error_code(std::errc::permission_denied);
    return false;
  }
  // Keeps only the owner's bits, so 0644 becomes 0600 and 0755 becomes 0700. A file without group
  // or other rights is not touched.
  if ((st.st_mode & kOthersBits) != 0 && ::chmod(aFile.c_str(), st.st_mode & 0700) != 0) {
    aError = LastError(EIO);
    return false;
  }
  aError.clear();
  return true;
#endif
}

std::string UserIdText() {
#ifdef _WIN32
  return {};
#else
  // The effective id, the same one the ownership checks above compare with.
  return std::to_string(static_cast<unsigned long>(::geteuid()));
#endif
}

}  // namespace vostra::platform
