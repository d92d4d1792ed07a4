#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace vostra::platform {

// Who may use a new file.
enum class TFileAccess {
  // What the system gives new files (the umask on POSIX).
  Default,
  // The user alone (0600 on POSIX; Windows files inherit the per-user
  // folder's rights).
  OwnerOnly,
};

// Opens aPath for binary writing only when nothing stands there yet
// (exclusive create, never through a link), so two writers never share a
// file. Nil with the system's reason in aError otherwise.
std::FILE* CreateNewFile(const std::filesystem::path& aPath, std::error_code& aError,
                         TFileAccess aAccess = TFileAccess::Default);

// Hands what aFile buffered to the system and waits until the system has
// written it to the disk, so that a rename after it never exposes an empty
// or torn file after a crash.
bool FlushToDisk(std::FILE* aFile, std::error_code& aError);

// Gives aFrom the name aTo only when nothing stands at aTo: of two callers
// racing for one name, exactly one wins and the other gets file_exists.
// aFrom is gone after a success.
bool RenameNoReplace(const std::filesystem::path& aFrom, const std::filesystem::path& aTo,
                     std::error_code& aError);

// Makes aFolder (one level, parents must exist) for the user alone when it
// is missing, and tells whether it is fit for private files: a real folder
// (no link), owned by the user, that nobody else may enter. A folder that
// fails is left as it is, never narrowed or taken over. On Windows any
// existing folder passes: the callers' folders lie in per-user locations.
bool MakePrivateFolder(const std::filesystem::path& aFolder, std::error_code& aError);

// aFile is a regular file (no link) owned by the user that neither group
// nor others may use. On Windows: a regular file.
bool IsPrivateFile(const std::filesystem::path& aFile, std::error_code& aError);

// Takes group and other rights off a regular file of the user's (nothing on
// Windows, where the per-user folders already keep others out).
bool RestrictToOwner(const std::filesystem::path& aFile, std::error_code& aError);

// The running user's numeric id as text (POSIX); empty on Windows.
std::string UserIdText();

}  // namespace vostra::platform
