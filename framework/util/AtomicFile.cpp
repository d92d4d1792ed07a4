#include "framework/util/AtomicFile.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <random>

#include "framework/platform/Files.h"
#include "framework/platform/Paths.h"

namespace vostra {

namespace {

// Tries before giving up on names that are taken; a clash of 64 random bits
// means someone else is making files of the same pattern on purpose.
constexpr int kNameAttempts = 20;

std::error_code Errc(std::errc aCode) { return std::make_error_code(aCode); }

// The target's name as the start of the temporary name, shortened so that
// the whole temporary name stays within the 255 bytes a file name may have;
// a cut never splits a UTF-8 character.
std::string TempStem(std::string aName) {
  constexpr std::size_t kMaxStemBytes = 200;
  if (aName.size() <= kMaxStemBytes) return aName;
  std::size_t end = kMaxStemBytes;
  while (end > 0 && (static_cast<unsigned char>(aName[end]) & 0xC0) == 0x80) --end;
  aName.resize(end);
  return aName;
}

std::string TempPrefix(const std::filesystem::path& aTarget) {
  return "." + TempStem(platform::PathToUtf8(aTarget.filename())) + ".";
}
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempTagDigits = 16;

// Whether aName is a temporary name of the target whose prefix is aPrefix.
bool IsTempName(std::string_view aName, std::string_view aPrefix) {
  if (aName.size() != aPrefix.size() + kTempTagDigits + kTempSuffix.size() ||
      !aName.starts_with(aPrefix) || !aName.ends_with(kTempSuffix))
    return false;
  for (char c : aName.substr(aPrefix.size(), kTempTagDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The file that a chain of links at aPath finally names (aPath itself when
// it is no link). A loop ends after as many hops as the system allows.
std::filesystem::path FinalTarget(std::filesystem::path aPath) {
  constexpr int kMaxHops = 40;
  for (int hop = 0; hop < kMaxHops; ++hop) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(aPath, ec))) break;
    auto next = std::filesystem::read_symlink(aPath, ec);
    if (ec) break;
    aPath = next.is_absolute() ? next : aPath.parent_path() / next;
  }
  return aPath;
}

// The random part of a temporary name. Seeding a generator costs more than
// writing a small file, so each thread seeds one once; two processes that
// draw the same tag (a forked child) meet only in a name that exists, which
// Open passes over.
std::uint64_t TempTag() {
  thread_local std::mt19937_64 random = [] {
    std::random_device seed;
    return std::mt19937_64((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  }();
  return random();
}

}  // namespace

TAtomicFile::TAtomicFile(std::filesystem::path aTarget, TReplace aReplace, TAccess aAccess,
                         TSync aSync)
    : FTarget(std::move(aTarget)), FReplace(aReplace), FAccess(aAccess), FSync(aSync) {}

TAtomicFile::~TAtomicFile() { Discard(); }

bool TAtomicFile::Fail(std::error_code aReason, PtrError aError) {
  FLastError = aReason;
  return TError::SetErrorResult(false, aError, TError::Make(ecOtherError, aReason.message()));
}

bool TAtomicFile::Open(PtrError aError) {
  Discard();
  // The temporary file must lie beside the file it replaces for the rename.
  if (FReplace == TReplace::KeepLinkAndMode) FTarget = FinalTarget(FTarget);
  std::error_code ec;
  const auto folder = FTarget.parent_path();
  const auto prefix = TempPrefix(FTarget);
  bool folderMade = false;
  const bool inPlace = FReplace == TReplace::NewInPlace;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    auto candidate =
        inPlace ? FTarget
                : folder / platform::PathFromUtf8(fmt::format("{}{:0{}x}{}", prefix, TempTag(),
                                                              kTempTagDigits, kTempSuffix));
    FFile = platform::CreateNewFile(candidate, ec, FAccess);
    if (FFile) {
      FTemp = std::move(candidate);
      FLastError.clear();
      return true;
    }
    // A missing folder is made when the file cannot be, not looked for before
    // every file.
    if (ec == std::errc::no_such_file_or_directory && !folderMade && !folder.empty()) {
      folderMade = true;
      std::filesystem::create_directories(folder, ec);
      if (ec) break;
      continue;
    }
    // The target's own name is taken for good; a temporary name is drawn again.
    if (ec != std::errc::file_exists || inPlace) break;
  }
  return Fail(ec, aError);
}

bool TAtomicFile::Write(const void* aData, std::size_t aSize, PtrError aError) {
  if (!FFile) return Fail(Errc(std::errc::bad_file_descriptor), aError);
  if (aSize == 0) return true;
  errno = 0;
  if (std::fwrite(aData, 1, aSize, FFile) != aSize)
    return Fail(std::error_code(errno ? errno : EIO, std::generic_category()), aError);
  return true;
}

bool TAtomicFile::WriteFrom(std::istream& aSource, PtrError aError) {
  std::array<char, 64 * 1024> buffer;
  while (aSource) {
    aSource.read(buffer.data(), buffer.size());
    if (!Write(buffer.data(), static_cast<std::size_t>(aSource.gcount()), aError)) return false;
  }
  // Only the end of the source ends the copy: a source that failed (or never
  // opened) must not pass for a complete one.
  if (aSource.bad() || !aSource.eof()) return Fail(Errc(std::errc::io_error), aError);
  return true;
}

bool TAtomicFile::Seek(std::int64_t aOffset, PtrError aError) {
  if (!FFile) return Fail(Errc(std::errc::bad_file_descriptor), aError);
  if (aOffset < 0) return Fail(Errc(std::errc::invalid_argument), aError);
  errno = 0;
#ifdef _WIN32
  int failed = _fseeki64(FFile, aOffset, SEEK_SET);
#else
  int failed = fseeko(FFile, static_cast<off_t>(aOffset), SEEK_SET);
#endif
  if (failed != 0)
    return Fail(std::error_code(errno ? errno : EIO, std::generic_category()), aError);
  return true;
}

bool TAtomicFile::CloseFile(std::error_code& aReason) {
  if (!FFile) return true;
  bool ok = true;
  if (FSync == TSync::ToDisk) {
    ok = platform::FlushToDisk(FFile, aReason);
  } else if (std::fflush(FFile) != 0) {
    aReason = std::error_code(errno ? errno : EIO, std::generic_category());
    ok = false;
  }
  errno = 0;
  if (std::fclose(FFile) != 0 && ok) {
    aReason = std::error_code(errno ? errno : EIO, std::generic_category());
    ok = false;
  }
  FFile = nullptr;
  return ok;
}

bool TAtomicFile::Commit(PtrError aError) {
  if (FTemp.empty()) return Fail(Errc(std::errc::bad_file_descriptor), aError);
  std::error_code ec;
  bool closed = CloseFile(ec);
  if (closed && FReplace == TReplace::KeepLinkAndMode) {
    std::error_code missing;
    auto old = std::filesystem::status(FTarget, missing);
    if (std::filesystem::is_regular_file(old))
      std::filesystem::permissions(FTemp, old.permissions() & std::filesystem::perms::all, ec);
  }
  if (closed && !ec && FReplace != TReplace::NewInPlace) {
    if (FReplace == TReplace::Never)
      platform::RenameNoReplace(FTemp, FTarget, ec);
    else  // replaces an existing target in one step (MoveFileEx with replace on Windows)
      std::filesystem::rename(FTemp, FTarget, ec);
  }
  if (ec) {
    Discard();
    return Fail(ec, aError);
  }
  FTemp.clear();
  FLastError.clear();
  return true;
}

void TAtomicFile::Discard() {
  std::error_code ignored;
  CloseFile(ignored);
  if (!FTemp.empty()) {
    std::filesystem::remove(FTemp, ignored);
    FTemp.clear();
  }
}

bool TAtomicFile::WriteWhole(const std::filesystem::path& aTarget, std::string_view aContent,
                             PtrError aError, TReplace aReplace, TAccess aAccess, TSync aSync) {
  TAtomicFile file(aTarget, aReplace, aAccess, aSync);
  return file.Open(aError) && file.Write(aContent, aError) && file.Commit(aError);
}

void TAtomicFile::RemoveStaleTempFiles(const std::filesystem::path& aTarget) {
  const auto prefix = TempPrefix(aTarget);
  auto folder = aTarget.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code entryError;
    if (!IsTempName(platform::PathToUtf8(it->path().filename()), prefix) ||
        !it->is_regular_file(entryError) || it->is_symlink(entryError))
      continue;
    // Removing a name never follows a link, should one have taken its place since.
    std::filesystem::remove(it->path(), entryError);
  }
}

}  // namespace vostra
