/*
 * Owns the temporary folder of one run and hands out unique file names in it. The constructor
 * empties the shared root, makes a numbered folder below it and only then registers the two name
 * makers through which other code asks for names; the destructor undoes this in reverse.
 * MakeUniqueName cleans a wanted name and tries variants until Taken finds one free, under FLock
 * together with Remember. SyncFor lets file writers skip the wait for the disk inside that folder.
 */
#include "inquiry/mail/TempFileManager.h"

#include <openssl/rand.h>

#include <algorithm>
#include <iterator>
#include <system_error>
#include <utility>

#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/core/Ref.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/util/FileNames.h"
#include "framework/util/SafeSprintf.h"
#include "framework/util/UserFiles.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/mail/TempFileUtils.h"
#include "inquiry/mail/TempFilenameBuilder.h"
#include "inquiry/util/MailUtils.h"

namespace inquiry {

namespace fs = std::filesystem;

namespace {

// Enough to cover every name a burst of threads can hold between asking for
// it and making its file.
constexpr std::size_t kRecentNames = 1024;
// Room a "(n)" counter takes behind a random base.
constexpr std::size_t kCounterRoom = 12;
// A run's folder is found long before this; more means something else is wrong.
constexpr int kMaxRunFolders = 100000;

// What remains of a name from outside once it is safe as one file name.
std::string CleanName(std::string_view aName, const char* aDefault) {
  std::string name = ReplaceInvalidPathChars(aName);
  // Dots and spaces go at both ends: " ..report.txt. " becomes "report.txt". A name made of
  // nothing else, such as "..", which would mean the parent folder, gives the default.
  std::size_t first = name.find_first_not_of(". ");
  if (first == std::string::npos) return aDefault;
  std::size_t last = name.find_last_not_of(". ");
  name = name.substr(first, last - first + 1);
  // Windows takes such names for devices whatever the folder, so "CON" becomes "_CON".
  if (vostra::IsWindowsDeviceName(name)) name.insert(name.begin(), '_');
  return name;
}

std::string TimeStamp() {
  auto t = vostra::TClock::Current().Now().Decode();
  // Month, day, hour, minute, second and millisecond: 9 March, 14:05:07.042 gives
  // "(03-09-14-05-07-042)".
  return vostra::SafeSprintf("(%02d-%02d-%02d-%02d-%02d-%03d)", t.Month, t.Day, t.Hour, t.Minute,
                             t.Second, t.Millisecond);
}

std::string RandomBase() {
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomTempBaseLength];
  // Raises rather than going on with an unfilled buffer.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw vostra::Exception(kTextNoRandomBytes);
  std::string base;
  // The remainder picks one of 36 characters: byte 40 gives index 4, "e".
  for (unsigned char b : bytes) base += kAlphabet[b % kAlphabet.size()];
  return base;
}

}  // namespace

TTempFileManager::TTempFileManager() {
  const TConfigManager* config = ConfigManager();
  if (!config) throw vostra::Exception(kTextConfigNotBuilt);
  fs::path root = config->DataPath() / kTextTempFolderName;
  WipeTempRoot(root);
  // Joining the empty path adds a trailing separator, which MakeUniqueName relies on when it
  // appends a file name to the folder's text.
  FTempFolder = MakeRunFolder(root) / "";
  FTempFolderText = vostra::platform::PathToUtf8(FTempFolder);
  SetMakeTempFileNameIntf(vostra::MakeRef<TSimpleMakeTempFilenameImpl>());
  SetTempFilenameBuilder(vostra::MakeRef<TTempFilenameBuilder>());
}

TTempFileManager::~TTempFileManager() {
  // Unregistered before the folder goes, so that nobody gets a new name in a folder being removed.
  SetTempFilenameBuilder(nullptr);
  SetMakeTempFileNameIntf(nullptr);
  std::error_code ec;
  fs::remove_all(FTempFolder, ec);
  if (ec)
    vostra::TLog::O(vostra::lolWorn, "temporary folder not removed: " + ec.message(),
                    FTempFolderText);
}

void TTempFileManager::WipeTempRoot(const fs::path& aRoot) {
  std::error_code ec;
  // symlink_status looks at the entry itself. If the root is a link, the loop below is skipped and
  // what the link points to keeps its content.
  fs::file_status status = fs::symlink_status(aRoot, ec);
  if (ec || status.type() == fs::file_type::not_found) return;
  if (status.type() == fs::file_type::directory) {
    for (fs::directory_iterator it(aRoot, ec), end; !ec && it != end; it.increment(ec)) {
      // A separate error code, because ec ends the loop: one entry that cannot be removed is
      // logged and the rest still go.
      std::error_code removeError;
      fs::remove_all(it->path(), removeError);
      if (removeError)
        vostra::TLog::O(vostra::lolWorn, "temporary entry kept: " + removeError.message(),
                        vostra::platform::PathToUtf8(it->path()));
    }
  }
  // A link or a file of that name goes as it is; a folder only when emptied.
  fs::remove(aRoot, ec);
}

fs::path TTempFileManager::MakeRunFolder(const fs::path& aRoot) {
  std::error_code ec;
  fs::create_directories(aRoot, ec);
  for (int n = 1; n <= kMaxRunFolders; ++n) {
    fs::path candidate = aRoot / vostra::SafeSprintf("(%d)", n);
    // Anything already there, even a dangling link, makes the number count as used.
    if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
    // Another process may take the same name in between: then go on.
    if (fs::create_directory(candidate, ec)) {
      // Mails are private; the data folder may be the program's own.
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
      return candidate;
    }
    // An existing name leads to the next number. Other errors, such as a missing right to write,
    // would come back for each number, so the search ends and the error is raised.
    if (ec && ec != std::errc::file_exists) break;
  }
  throw vostra::EInOutError(vostra::platform::PathToUtf8(aRoot) + ": " +
                            (ec ? ec.message() : std::string("no free folder")));
}

std::string TTempFileManager::MakeTempFileName(std::string_view aName, bool aHaveTimeFlag) {
  return MakeUniqueName(aName, kTextDefaultTempFileName, aHaveTimeFlag);
}

std::string TTempFileManager::MakeTempDirectoryName(std::string_view aName, bool aHaveTimeFlag) {
  return MakeUniqueName(aName, kTextDefaultTempDirectoryName, aHaveTimeFlag);
}

std::string TTempFileManager::MakeUniqueName(std::string_view aName, const char* aDefault,
                                             bool aHaveTimeFlag) {
  std::string name = CleanName(aName, aDefault);
  // Only the last dot splits: "a.tar.gz" has the base "a.tar" and the extension ".gz", and the
  // stamp and counter go between them.
  std::size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string stamp = aHaveTimeFlag ? TimeStamp() : std::string();

  bool random = false;
  auto takeRandomBase = [&] {
    base = RandomBase();
    stamp.clear();
    random = true;
    // The extension stays only if it fits beside the random base and a counter within
    // kMaxTempNameBytes.
    if (extension.size() > kMaxTempNameBytes - kRandomTempBaseLength - kCounterRoom)
      extension.clear();
  };

  // Held from the check to Remember; otherwise two threads could both find the same name free and
  // get it.
  std::lock_guard lock(FLock);
  // The first try has no counter: "a.txt", then "a(1).txt", "a(2).txt".
  for (int n = 0;; ++n) {
    std::string file = base + stamp;
    if (n > 0) file += "(" + std::to_string(n) + ")";
    file += extension;
    std::string candidate = FTempFolderText + file;
    // A random base ends the length rule: the folder alone may be longer
    // than it allows, and trying again would never end.
    if (!random &&
        (vostra::Utf16Length(candidate) > kMaxTempPathLength || file.size() > kMaxTempNameBytes)) {
      takeRandomBase();
      // The loop's increment makes this 0, so the random base is first tried without a counter.
      n = -1;
      continue;
    }
    if (!Taken(candidate)) {
      Remember(candidate);
      return candidate;
    }
  }
}

bool TTempFileManager::Taken(const std::string& aCandidate) const {
  // Covers names handed out whose files have not been made yet, which the disk cannot show.
  if (FRecent.contains(aCandidate)) return true;
  std::error_code ec;
  auto type = fs::symlink_status(vostra::platform::PathFromUtf8(aCandidate), ec).type();
  return type != fs::file_type::not_found;
}

// The caller must hold FLock. The set answers lookups and the queue keeps the order of age; both
// hold the same names, each once, since Taken refuses a name still in the set. The 1025th name
// pushes out the first, which from then on is protected only by its file on the disk.
void TTempFileManager::Remember(const std::string& aCandidate) {
  FRecent.insert(aCandidate);
  FRecentOrder.push_back(aCandidate);
  if (FRecentOrder.size() > kRecentNames) {
    FRecent.erase(FRecentOrder.front());
    FRecentOrder.pop_front();
  }
}

bool TTempFileManager::AllowUserFile(std::string_view aPath) {
  return vostra::TUserFiles::Add(aPath);
}

vostra::TAtomicFile::TSync TTempFileManager::SyncFor(const fs::path& aFile) {
  const TTempFileManager* manager = TempFileManager();
  if (!manager) return vostra::TAtomicFile::TSync::ToDisk;
  // Resolves "." and ".." in the text alone, so a path that climbs out of the folder is not taken
  // for one inside.
  fs::path file = aFile.lexically_normal();
  const fs::path& folder = manager->FTempFolder;
  auto folderEnd = folder.end();
  // A trailing separator shows up as an empty last element, which would match no element of the
  // file's path; it is dropped on both sides.
  if (folderEnd != folder.begin() && std::prev(folderEnd)->empty()) --folderEnd;
  auto fileEnd = file.end();
  if (fileEnd != file.begin() && std::prev(fileEnd)->empty()) --fileEnd;
  // Compares whole path elements, not characters: for a folder "Temp/(1)", "Temp/(1)/a.html" is
  // inside, while "Temp/(1)x/a.html" differs at the second element. The folder itself does not
  // count as inside.
  auto [folderAt, fileAt] = std::mismatch(folder.begin(), folderEnd, file.begin(), fileEnd);
  bool inside = folderAt == folderEnd && fileAt != fileEnd;
  return inside ? vostra::TAtomicFile::TSync::None : vostra::TAtomicFile::TSync::ToDisk;
}

bool TTempFileManager::HoldsFile(const fs::path& aFile) const {
  return vostra::IsFileInsideFolder(aFile, FTempFolder);
}

}  // namespace inquiry
