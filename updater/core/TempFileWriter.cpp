/*
 * Carries data to its target through an exclusively created temporary file, whose path and handle
 * are the state the methods share. The order is Open, any number of Write calls, then Commit;
 * Abort may come at any point and does nothing when no file is pending. Failures come back as
 * false plus optional text, and a Commit that fails in closing or renaming drops the temporary
 * file itself.
 */
#include "updater/core/TempFileWriter.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "framework/platform/Paths.h"

namespace tarsel {

namespace {

void SetText(std::string* aErrorText, std::string aText) {
  if (aErrorText) *aErrorText = std::move(aText);
}

std::string ErrnoText(int aErrno) { return std::generic_category().message(aErrno); }

// Opens a new file that did not exist before ("x": exclusive create).
std::FILE* OpenExclusive(const std::filesystem::path& aPath) {
#ifdef _WIN32
  return _wfopen(aPath.c_str(), L"wbx");
#else
  return std::fopen(aPath.c_str(), "wbx");
#endif
}

// The target's name as the start of the temporary name, shortened so that the
// whole temporary name stays within the 255 bytes a file name may have; a cut
// never splits a UTF-8 character.
std::string TempStem(std::string aName) {
  constexpr std::size_t kMaxStemBytes = 200;
  if (aName.size() <= kMaxStemBytes) return aName;
  // The two dots, 16 hex digits and ".part" add 23 bytes, so 200 gives at most 223. If a
  // three-byte character fills bytes 199 to 201, byte 200 is a continuation byte and the cut moves
  // back to 199.
  std::size_t end = kMaxStemBytes;
  while (end > 0 && (static_cast<unsigned char>(aName[end]) & 0xC0) == 0x80) --end;
  aName.resize(end);
  return aName;
}

}  // namespace

TTempFileWriter::TTempFileWriter(std::filesystem::path aTarget) : FTarget(std::move(aTarget)) {}

TTempFileWriter::~TTempFileWriter() { Abort(); }

bool TTempFileWriter::Open(std::string* aErrorText) {
  // Reopening drops an unfinished earlier file first; otherwise its handle and name would be lost.
  Abort();
  std::error_code ec;
  auto folder = FTarget.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) {
    SetText(aErrorText, ec.message());
    return false;
  }
  std::random_device rd;
  std::mt19937_64 rng((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
  auto name = TempStem(vostra::platform::PathToUtf8(FTarget.filename()));
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Staying in the target's folder keeps the later rename within one file system.
    auto candidate =
        folder / vostra::platform::PathFromUtf8(fmt::format(".{}.{:016x}.part", name, rng()));
    errno = 0;
    FFile = OpenExclusive(candidate);
    if (FFile) {
      FTemp = candidate;
      return true;
    }
    // Only a name collision is worth another random name; other errors end the loop at once.
    if (errno != EEXIST) break;
  }
  SetText(aErrorText, ErrnoText(errno ? errno : EEXIST));
  return false;
}

bool TTempFileWriter::Write(const void* aData, std::size_t aSize, std::string* aErrorText) {
  if (!FFile) {
    SetText(aErrorText, ErrnoText(EBADF));
    return false;
  }
  if (aSize == 0) return true;
  errno = 0;
  if (std::fwrite(aData, 1, aSize, FFile) != aSize) {
    SetText(aErrorText, ErrnoText(errno ? errno : EIO));
    return false;
  }
  return true;
}

bool TTempFileWriter::Close(std::string* aErrorText) {
  if (!FFile) return true;
  errno = 0;
  bool ok = std::fflush(FFile) == 0;
  int err = errno;
  // fclose stands before "&& ok" so that the handle is released even when the flush failed.
  ok = std::fclose(FFile) == 0 && ok;
  if (!err) err = errno;
  FFile = nullptr;
  if (!ok) SetText(aErrorText, ErrnoText(err ? err : EIO));
  return ok;
}

bool TTempFileWriter::Commit(std::string* aErrorText) {
  if (FTemp.empty()) {
    SetText(aErrorText, ErrnoText(EBADF));
    return false;
  }
  // Buffered data may fail to reach the disk only now, so this must succeed before the target is
  // replaced. Windows also refuses to rename a file that is still open this way.
  if (!Close(aErrorText)) {
    Abort();
    return false;
  }
  std::error_code ec;
  // Replaces an existing target in one step (MoveFileEx with replace on Windows).
  std::filesystem::rename(FTemp, FTarget, ec);
  if (ec) {
    SetText(aErrorText, ec.message());
    Abort();
    return false;
  }
  // The name now belongs to the target, so the destructor's Abort must find nothing to remove.
  FTemp.clear();
  return true;
}

void TTempFileWriter::Abort() {
  Close(nullptr);
  if (!FTemp.empty()) {
    std::error_code ec;
    std::filesystem::remove(FTemp, ec);
    FTemp.clear();
  }
}

}  // namespace tarsel
