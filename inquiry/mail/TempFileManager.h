#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "framework/util/AtomicFile.h"
#include "inquiry/singleton/Singleton.h"

namespace inquiry {

// Longest path a made name may have, in UTF-16 units; a longer one gets a
// random base instead.
inline constexpr std::size_t kMaxTempPathLength = 247;
// Longest file name (the last component) in bytes: what Linux file systems take.
inline constexpr std::size_t kMaxTempNameBytes = 255;
// Length of the random base of a name that would be too long.
inline constexpr std::size_t kRandomTempBaseLength = 8;

// The engine's temporary files. The mail data folder's "Temp" is emptied at
// start; each running instance works in its own numbered sub-folder "(n)",
// which goes away with the manager. The single-instance lock of the start-up
// keeps a second program from emptying a running one's folder.
//
// While it lives, the manager installs the engine's name makers
// (MakeTempFileNameIntf, TempFilenameBuilder) and takes them out again when
// it goes.
class TTempFileManager : public TSingleton {
  INQUIRY_SINGLETON(TTempFileManager, TempFileManager)

 public:
  // Needs the mail-side configuration (kTextConfigNotBuilt without it);
  // raises EInOutError when this run's folder cannot be made.
  TTempFileManager();
  ~TTempFileManager() override;

  // This run's folder, with a trailing separator.
  const std::filesystem::path& TempFolder() const { return FTempFolder; }

  // A new name in this run's folder (UTF-8) that no file or folder has and
  // that was not handed out recently; nothing is made. An empty name means
  // "zelkor.tmp". aName comes from outside (subjects, attachment names):
  // characters file names cannot hold become "_", leading and trailing dots
  // and blanks go, a Windows device name gets a "_" in front. With
  // aHaveTimeFlag the name carries "(MM-dd-hh-nn-ss-zzz)" before its
  // extension; a name already taken gets "(1)", "(2)", ... after that. A
  // path over kMaxTempPathLength units or a name over kMaxTempNameBytes
  // bytes gets a random base of 8 letters and digits and no time.
  std::string MakeTempFileName(std::string_view aName, bool aHaveTimeFlag);
  // The same for a folder; an empty name means "tmp".
  std::string MakeTempDirectoryName(std::string_view aName, bool aHaveTimeFlag);

  // Registers a file the user chose in this run (a picture put into a mail):
  // HTML that names it may embed it. False unless it is an existing file.
  static bool AllowUserFile(std::string_view aPath);
  // aFile (an absolute path) is an existing regular file inside this run's
  // folder once links are resolved.
  bool HoldsFile(const std::filesystem::path& aFile) const;

  // How a file is written: one inside this run's folder (judged by its
  // path as written) need not outlive a crash, the next start removes it.
  static vostra::TAtomicFile::TSync SyncFor(const std::filesystem::path& aFile);

  // Removes what "Temp" holds, entry by entry, then the folder itself; an
  // entry that cannot be removed stays (a running instance's folder) and the
  // rest still goes. Links are removed as links, never followed.
  static void WipeTempRoot(const std::filesystem::path& aRoot);
  // Makes and returns the first "(n)" folder below aRoot that does not exist.
  static std::filesystem::path MakeRunFolder(const std::filesystem::path& aRoot);

 private:
  std::string MakeUniqueName(std::string_view aName, const char* aDefault, bool aHaveTimeFlag);
  bool Taken(const std::string& aCandidate) const;
  void Remember(const std::string& aCandidate);

  std::filesystem::path FTempFolder;
  std::string FTempFolderText;

  // Names handed out lately count as taken until their files exist, so two
  // threads never get the same name.
  std::mutex FLock;
  std::deque<std::string> FRecentOrder;
  std::unordered_set<std::string> FRecent;
};

INQUIRY_SINGLETON_FUNCTION(TTempFileManager, TempFileManager)

}  // namespace inquiry
