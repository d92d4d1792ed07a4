/*
 * Stores mail parts as files named by part id, either copied plain or deflated into a zip with one
 * entry, and writes them back out on request. IsCompressedPart judges whether packing is
 * worthwhile, StorePartFile writes the chosen form, and ExtractPartFile looks for the plain file
 * first and the archive second. Output, libzip's included, goes through an atomic file whose
 * commit is the last step, so a failure on the way raises before the commit. A part id is checked
 * before it becomes a path.
 */
#include "inquiry/inquiry/MailPartFiles.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/TempFileManager.h"

namespace inquiry {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;
// A part id: a GUID's 32 hexadecimal digits.
constexpr std::size_t kPartIdDigits = 32;
// Kinds of file that are compressed already.
constexpr std::array<std::string_view, 7> kCompressedExtensions = {".rar", ".zip", ".7z",  ".jpg",
                                                                   ".png", ".gif", ".jpeg"};

struct TFileCloser {
  void operator()(std::FILE* aFile) const { std::fclose(aFile); }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

// Discards instead of closing: zip_close would write out an archive that an exception has left
// half built.
struct TArchiveDiscarder {
  void operator()(zip_t* aArchive) const { zip_discard(aArchive); }
};
using TArchivePtr = std::unique_ptr<zip_t, TArchiveDiscarder>;

struct TEntryCloser {
  void operator()(zip_file_t* aEntry) const { zip_fclose(aEntry); }
};
using TEntryPtr = std::unique_ptr<zip_file_t, TEntryCloser>;

std::string Utf8(const fs::path& aPath) { return vostra::platform::PathToUtf8(aPath); }

// A call can fail without setting errno. EIO then stands in, since a code of 0 would read as
// success.
std::error_code LastErrno() { return {errno ? errno : EIO, std::generic_category()}; }

[[noreturn]] void RaiseIo(const fs::path& aFile, const std::error_code& aReason) {
  throw vostra::EInOutError(Utf8(aFile) + ": " + aReason.message());
}

// libzip's error as the exception it stands for: the system's refusals as
// EInOutError, everything else (a damaged archive) as EZipException.
[[noreturn]] void RaiseZip(const fs::path& aFile, zip_error_t* aError) {
  // A system error with code 0 would also read as success, so it is told in libzip's own words
  // below.
  if (zip_error_system_type(aError) == ZIP_ET_SYS && zip_error_code_system(aError) != 0)
    RaiseIo(aFile, {zip_error_code_system(aError), std::generic_category()});
  throw EZipException(Utf8(aFile) + ": " + zip_error_strerror(aError));
}

TFilePtr OpenForReading(const fs::path& aFile) {
  // Cleared first, so that LastErrno cannot pick up a value left by an earlier call.
  errno = 0;
#ifdef _WIN32
  TFilePtr file(_wfopen(aFile.c_str(), L"rb"));
#else
  TFilePtr file(std::fopen(aFile.c_str(), "rb"));
#endif
  if (!file) RaiseIo(aFile, LastErrno());
  // A folder opens on some systems and fails only on the first read.
  std::error_code ec;
  if (fs::is_directory(aFile, ec)) RaiseIo(aFile, std::make_error_code(std::errc::is_a_directory));
  return file;
}

// A new file for aTarget: private, and not waited for when it is one of the
// run's temporary files.
class TPartWriter {
 public:
  explicit TPartWriter(const fs::path& aTarget)
      : FFile(aTarget, vostra::TAtomicFile::TReplace::Plain,
              vostra::TAtomicFile::TAccess::OwnerOnly, TTempFileManager::SyncFor(aTarget)) {}

  void Open() { Check(FFile.Open()); }
  void Write(const void* aData, std::size_t aSize) { Check(FFile.Write(aData, aSize)); }
  void Commit() { Check(FFile.Commit()); }

 private:
  // Raises right after the failed call, so the system error read here is still the one that
  // belongs to it.
  void Check(bool aOk) {
    if (!aOk) RaiseIo(FFile.Target(), FFile.LastSystemError());
  }

  vostra::TAtomicFile FFile;
};

void CopyFile(std::FILE* aSource, const fs::path& aSourceName, const fs::path& aTarget) {
  TPartWriter out(aTarget);
  out.Open();
  std::vector<char> buffer(kChunkBytes);
  for (;;) {
    errno = 0;
    std::size_t read = std::fread(buffer.data(), 1, buffer.size(), aSource);
    if (read > 0) out.Write(buffer.data(), read);
    // A short read is either the end or an error, and ferror tells which. A file of 600 KiB comes
    // as 256, 256 and 88 KiB; one of exactly 256 KiB takes a second read that gives 0. An empty
    // file ends on the first read and gives an empty target.
    if (read < buffer.size()) {
      if (std::ferror(aSource)) RaiseIo(aSourceName, LastErrno());
      break;
    }
  }
  out.Commit();
}

// The archive libzip writes goes through the atomic writer: libzip writes
// the entry's local header, the data, then seeks back to fill in the header.
struct TZipTarget {
  explicit TZipTarget(const fs::path& aTarget)
      : File(aTarget, vostra::TAtomicFile::TReplace::Plain, vostra::TAtomicFile::TAccess::OwnerOnly,
             TTempFileManager::SyncFor(aTarget)) {
    zip_error_init(&Error);
  }
  ~TZipTarget() { zip_error_fini(&Error); }

  // Keeps the system's code beside libzip's, so that RaiseZip can later tell a refusal by the
  // system from other errors. The -1 is what libzip takes for failure.
  zip_int64_t Fail(int aZipError) {
    zip_error_set(&Error, aZipError, File.LastSystemError().value());
    return -1;
  }

  vostra::TAtomicFile File;
  zip_error_t Error;
  // Position is where the next write lands, End the size reached so far. They part when libzip
  // seeks back: after 1000 bytes, a seek to 0 and a write of 30 leave Position at 30 and End at
  // 1000.
  zip_uint64_t Position = 0;
  zip_uint64_t End = 0;
};

// Answers libzip's requests to the archive's storage. Failures return -1 with the details left in
// target.Error, which libzip then fetches through ZIP_SOURCE_ERROR.
zip_int64_t ZipTargetCallback(void* aUser, void* aData, zip_uint64_t aLength,
                              zip_source_cmd_t aCommand) {
  auto& target = *static_cast<TZipTarget*>(aUser);
  switch (aCommand) {
    case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT:
      // A new archive: libzip starts an empty one for "no such file".
      zip_error_set(&target.Error, ZIP_ER_READ, ENOENT);
      return -1;
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&target.Error, aData, aLength);
    // The target is a local variable of ZipOneFile, so there is nothing to free.
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
      target.Position = target.End = 0;
      return target.File.Open() ? 0 : target.Fail(ZIP_ER_OPEN);
    case ZIP_SOURCE_WRITE:
      if (!target.File.Write(aData, aLength)) return target.Fail(ZIP_ER_WRITE);
      target.Position += aLength;
      target.End = std::max(target.End, target.Position);
      return static_cast<zip_int64_t>(aLength);
    case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(target.Position);
    case ZIP_SOURCE_SEEK_WRITE: {
      // Turns libzip's offset and origin into an absolute position and refuses one outside 0 to
      // End. It records that error itself, so Fail is not used here.
      zip_int64_t offset = zip_source_seek_compute_offset(target.Position, target.End, aData,
                                                          aLength, &target.Error);
      if (offset < 0) return -1;
      if (!target.File.Seek(offset)) return target.Fail(ZIP_ER_SEEK);
      target.Position = static_cast<zip_uint64_t>(offset);
      return 0;
    }
    case ZIP_SOURCE_COMMIT_WRITE: return target.File.Commit() ? 0 : target.Fail(ZIP_ER_RENAME);
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE: target.File.Discard(); return 0;
    default:
      // Reading back is never asked of an archive that did not exist.
      zip_error_set(&target.Error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The folder is cut off first, so that a dot in its name does not count: "a.b/photo" has no
// extension, while "a/b.tar.gz" gives ".gz", dot included.
std::string_view ExtensionOf(std::string_view aFileName) {
  std::size_t start = aFileName.find_last_of("/\\");
  std::string_view name = start == std::string_view::npos ? aFileName : aFileName.substr(start + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// The one place where a part id becomes a path: only an id of the store's
// form, and only as one name right inside the folder.
fs::path PartFile(const fs::path& aMailsPath, std::string_view aPartId, const char* aExtension) {
  if (!IsPartId(aPartId)) throw vostra::Exception(kTextPartIdRefused);
  const fs::path name = vostra::platform::PathFromUtf8(std::string(aPartId) + aExtension);
  // The extension was added after the id was checked, so the complete name is checked once more.
  if (name.has_root_path() || name.has_parent_path() || name == "." || name == "..")
    throw vostra::Exception(kTextPartIdRefused);
  return aMailsPath / name;
}

[[noreturn]] void RaiseTooLarge(const fs::path& aArchive, std::uint64_t aMaxBytes) {
  throw EZipException(
      vostra::SafeSprintf(kTextZipPartTooLarge, Utf8(aArchive), std::to_string(aMaxBytes)));
}

}  // namespace

bool IsCompressedPart(bool aValid, std::int64_t aSize, std::string_view aSourceFileName) {
  // Packing a file that is compressed already costs time and gains next to nothing. A name without
  // an extension matches none of the listed kinds and counts as worth packing.
  if (!aValid || aSize < kMinCompressedPartSize) return false;
  std::string_view extension = ExtensionOf(aSourceFileName);
  return std::find(kCompressedExtensions.begin(), kCompressedExtensions.end(), extension) ==
         kCompressedExtensions.end();
}

bool IsPartId(std::string_view aPartId) {
  auto isHexDigit = [](char aChar) {
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), so one range covers both cases. Digits
    // are tested on the unchanged character.
    const char lower = static_cast<char>(aChar | 0x20);
    return (aChar >= '0' && aChar <= '9') || (lower >= 'a' && lower <= 'f');
  };
  return aPartId.size() == kPartIdDigits && std::all_of(aPartId.begin(), aPartId.end(), isHexDigit);
}

fs::path PlainPartFile(const fs::path& aMailsPath, const std::string& aPartId) {
  return PartFile(aMailsPath, aPartId, kTextPlainPartExtension);
}

fs::path ZipPartFile(const fs::path& aMailsPath, const std::string& aPartId) {
  return PartFile(aMailsPath, aPartId, kTextZipPartExtension);
}

void StorePartFile(const fs::path& aSource, const fs::path& aMailsPath, const std::string& aPartId,
                   bool aCompress) {
  if (aCompress) {
    // The archive is named after the part id, while its entry keeps the source's own file name.
    // Extraction goes by position and does not need that name.
    ZipOneFile(aSource, Utf8(aSource.filename()), ZipPartFile(aMailsPath, aPartId),
               kPartDeflateLevel);
    return;
  }
  TFilePtr in = OpenForReading(aSource);
  CopyFile(in.get(), aSource, PlainPartFile(aMailsPath, aPartId));
}

bool ExtractPartFile(const fs::path& aMailsPath, const std::string& aPartId,
                     const fs::path& aTarget, std::uint64_t aMaxBytes) {
  std::error_code ec;
  fs::path plain = PlainPartFile(aMailsPath, aPartId);
  // With an error code instead of an exception, a check that fails counts as "not there" and the
  // search moves on to the archive.
  if (fs::exists(plain, ec)) {
    TFilePtr in = OpenForReading(plain);
    CopyFile(in.get(), plain, aTarget);
    return true;
  }
  fs::path zipped = ZipPartFile(aMailsPath, aPartId);
  if (fs::exists(zipped, ec)) return UnzipFirstEntry(zipped, aTarget, aMaxBytes);
  return false;
}

void RemovePartFiles(const fs::path& aMailsPath, const std::string& aPartId) {
  // Both paths are built before anything is removed, so a refused id removes nothing.
  for (const fs::path& file :
       {PlainPartFile(aMailsPath, aPartId), ZipPartFile(aMailsPath, aPartId)}) {
    std::error_code ec;
    // A missing file is no error to fs::remove, so the caller need not know which form was stored.
    fs::remove(file, ec);
    if (ec) RaiseIo(file, ec);
  }
}

void ZipOneFile(const fs::path& aSource, const std::string& aEntryName, const fs::path& aTarget,
                int aLevel) {
  // The source is opened first, so that what the system refuses is told as such.
  TFilePtr in = OpenForReading(aSource);
  // Declared before the archive and therefore destroyed after it: discarding the archive can still
  // call back into this object.
  TZipTarget target(aTarget);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* archiveSource = zip_source_function_create(&ZipTargetCallback, &target, &error);
  if (!archiveSource) RaiseZip(aTarget, &error);
  TArchivePtr archive(zip_open_from_source(archiveSource, ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!archive) {
    // The archive takes over its source only when the open succeeds; after a failure it must be
    // freed here.
    zip_source_free(archiveSource);
    RaiseZip(aTarget, &error);
  }
  zip_error_fini(&error);

  // Start 0 and length -1 take the file from its beginning to its end. Until the source exists,
  // the file still belongs to in, which closes it if this fails.
  zip_source_t* data = zip_source_filep_create(in.get(), 0, -1, zip_get_error(archive.get()));
  if (!data) RaiseZip(aSource, zip_get_error(archive.get()));
  in.release();  // the data source closes it
  zip_int64_t index = zip_file_add(archive.get(), aEntryName.c_str(), data, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // A refused entry leaves the data source with us; freeing it also closes the file.
    zip_source_free(data);
    RaiseZip(aTarget, zip_get_error(archive.get()));
  }
  if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                               static_cast<zip_uint32_t>(aLevel)) < 0)
    RaiseZip(aTarget, zip_get_error(archive.get()));
  // The content is read, deflated and written only now, so trouble with either file shows up here.
  // After a failure the archive still exists and is discarded by its owner.
  if (zip_close(archive.get()) < 0) {
    zip_error_t* closeError = zip_get_error(archive.get());
    // A read error is blamed on the source, everything else on the target, so that the message
    // names the right file.
    RaiseZip(zip_error_code_zip(closeError) == ZIP_ER_READ ? aSource : aTarget, closeError);
  }
  static_cast<void>(archive.release());  // zip_close freed it
}

bool UnzipFirstEntry(const fs::path& aArchive, const fs::path& aTarget, std::uint64_t aMaxBytes) {
  int code = 0;
  TArchivePtr archive(zip_open(Utf8(aArchive).c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    zip_error_t error;
    // zip_open reports a bare code, so an error object is built to get its text. The message is
    // copied before zip_error_fini, which may free that text.
    zip_error_init_with_code(&error, code);
    std::string message = Utf8(aArchive) + ": " + zip_error_strerror(&error);
    zip_error_fini(&error);
    throw EZipException(message);
  }
  // An archive without entries is no error: the answer is false and the target is not touched.
  if (zip_get_num_entries(archive.get(), 0) < 1) return false;
  // What the archive claims is checked first, what it really holds below.
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive.get(), 0, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
      stat.size > aMaxBytes)
    RaiseTooLarge(aArchive, aMaxBytes);
  TEntryPtr entry(zip_fopen_index(archive.get(), 0, 0));
  if (!entry) RaiseZip(aArchive, zip_get_error(archive.get()));

  // Opened only after the entry could be, so an unreadable archive never gets as far as the
  // target.
  TPartWriter out(aTarget);
  out.Open();
  std::vector<char> buffer(kChunkBytes);
  std::uint64_t written = 0;
  for (;;) {
    zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
    // libzip compares the checksum at the end of the entry, so damaged content also fails here,
    // before the commit.
    if (read < 0) RaiseZip(aArchive, zip_file_get_error(entry.get()));
    if (read == 0) break;
    // written never exceeds aMaxBytes, so the subtraction cannot wrap, as adding read to written
    // could. With a limit of 300000 and 262144 bytes written, 37856 remain; a further read of
    // 40000 raises before it is written.
    if (static_cast<std::uint64_t>(read) > aMaxBytes - written) RaiseTooLarge(aArchive, aMaxBytes);
    out.Write(buffer.data(), static_cast<std::size_t>(read));
    written += static_cast<std::uint64_t>(read);
  }
  out.Commit();
  return true;
}

}  // namespace inquiry
