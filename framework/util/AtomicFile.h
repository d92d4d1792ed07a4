#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <string_view>
#include <system_error>

#include "framework/error/Error.h"
#include "framework/platform/Files.h"

namespace vostra {

// The program's one way to write a file whole. The content goes to a new
// temporary file in the target's folder (made by exclusive create, so two
// writers of one target never share it) and replaces the target in one
// rename on Commit: readers see the old file or the new one, never a mix.
// A writer dropped without Commit removes its temporary file and leaves the
// target as it was.
//
//   TAtomicFile file(target);
//   if (!file.Open(aError) || !file.Write(text, aError) || !file.Commit(aError)) return false;
//
// Failures report the system's reason as the error's message (callers add
// what they were writing); LastSystemError() gives the same as a code.
class TAtomicFile {
 public:
  // What becomes of a target that exists.
  enum class TReplace {
    // The new file takes the target's name, with the permissions of a new file.
    Plain,
    // For files the user may have set up by hand: a target that is a link
    // stays one and the file it finally points to is replaced, and the new
    // file keeps the permission bits of the one it replaces (a private file
    // stays private).
    KeepLinkAndMode,
    // The target is never replaced: Commit puts the file in place only when
    // nothing stands at the name yet, and fails with file_exists otherwise
    // (of two writers racing for one name, exactly one wins).
    Never,
    // Nothing stands at the target and nobody reads it before Commit (a file
    // of the run's temporary folder, named just before): the file is made at
    // the target's own name by exclusive create, and Open fails with
    // file_exists when anything (a link too) stands there. No temporary file
    // and no rename, so a reader could see the file while it is written; a
    // writer dropped or failed removes it all the same.
    NewInPlace,
  };
  using TAccess = platform::TFileAccess;

  // Whether Commit waits until the content is on the disk.
  enum class TSync {
    ToDisk,
    // For files that need not outlive a crash (a run's temporary files,
    // which the next start removes): the rename alone keeps readers from
    // seeing a partial file while the program runs.
    None,
  };

  // aAccess: who may use the new file (with KeepLinkAndMode the replaced
  // file's bits win).
  explicit TAtomicFile(std::filesystem::path aTarget, TReplace aReplace = TReplace::Plain,
                       TAccess aAccess = TAccess::Default, TSync aSync = TSync::ToDisk);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Makes the target's folder when missing and a new temporary file in it.
  // Opening again discards what an earlier Open wrote.
  bool Open(PtrError aError = nullptr);
  bool Write(const void* aData, std::size_t aSize, PtrError aError = nullptr);
  bool Write(std::string_view aData, PtrError aError = nullptr) {
    return Write(aData.data(), aData.size(), aError);
  }
  // Copies aSource from its position to its end.
  bool WriteFrom(std::istream& aSource, PtrError aError = nullptr);
  // Moves the write position to aOffset bytes from the start: for formats
  // whose header is filled in once the data behind it is written.
  bool Seek(std::int64_t aOffset, PtrError aError = nullptr);
  // Writes the content through to the disk and renames it over the target
  // (NewInPlace: closes the file). A failed Commit discards the temporary file.
  bool Commit(PtrError aError = nullptr);
  // Removes the temporary file; the target stays as it was.
  void Discard();

  // The file that Commit replaces: with KeepLinkAndMode, after Open, the one
  // a link finally points to.
  const std::filesystem::path& Target() const { return FTarget; }
  // Empty before Open and after Commit or Discard; the target itself with
  // NewInPlace.
  const std::filesystem::path& TempPath() const { return FTemp; }
  bool IsOpen() const { return FFile != nullptr; }
  // The system's reason for the last failure; empty after a success.
  const std::error_code& LastSystemError() const { return FLastError; }

  // Open, Write and Commit in one call.
  static bool WriteWhole(const std::filesystem::path& aTarget, std::string_view aContent,
                         PtrError aError = nullptr, TReplace aReplace = TReplace::Plain,
                         TAccess aAccess = TAccess::Default, TSync aSync = TSync::ToDisk);

  // Removes the temporary files that writers of aTarget left behind when
  // they were killed: only names this class makes for that target, only
  // regular files (a link of such a name is left alone, and nothing is
  // removed through one). Only for when no other writer of aTarget runs.
  static void RemoveStaleTempFiles(const std::filesystem::path& aTarget);

 private:
  bool Fail(std::error_code aReason, PtrError aError);
  bool CloseFile(std::error_code& aReason);

  std::filesystem::path FTarget;
  TReplace FReplace;
  TAccess FAccess;
  TSync FSync;
  std::filesystem::path FTemp;
  std::FILE* FFile = nullptr;
  std::error_code FLastError;
};

}  // namespace vostra
