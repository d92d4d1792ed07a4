#include "framework/platform/Files.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vostra::platform {

namespace {

std::error_code LastError(int aFallback) {
  return std::error_code(errno ? errno : aFallback, std::generic_category());
}

}  // namespace

std::FILE* CreateNewFile(const std::filesystem::path& aPath, std::error_code& aError) {
  errno = 0;
#ifdef _WIN32
  std::FILE* file = _wfopen(aPath.c_str(), L"wbx");
#else
  std::FILE* file = std::fopen(aPath.c_str(), "wbx");
#endif
  aError = file ? std::error_code() : LastError(EIO);
  return file;
}

bool FlushToDisk(std::FILE* aFile, std::error_code& aError) {
  errno = 0;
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

}  // namespace vostra::platform
