#include "biz/cache/CacheManager.h"

#include <fstream>
#include <memory>

#include "biz/dal/DataManager.h"
#include "framework/log/Log.h"
#include "framework/platform/Files.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "framework/util/Md5.h"

namespace biz {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxExtensionLetters = 10;
constexpr const char* kDefaultExtension = ".bin";

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Only an extension that cannot change what the name means is kept: no
// separators, drive colons, wildcards or control characters end up in it.
std::string ExtensionOf(const std::string& aUrl) {
  std::string_view url(aUrl);
  url = url.substr(0, url.find_first_of("?#"));
  if (auto slash = url.find_last_of("/\\"); slash != std::string_view::npos)
    url.remove_prefix(slash + 1);
  const auto dot = url.rfind('.');
  if (dot == std::string_view::npos) return kDefaultExtension;
  const std::string_view letters = url.substr(dot + 1);
  if (letters.empty() || letters.size() > kMaxExtensionLetters) return kDefaultExtension;
  for (char c : letters)
    if (!IsAsciiAlnum(c)) return kDefaultExtension;
  return std::string(url.substr(dot));
}

fs::path CacheFileOf(const std::string& aUrl) {
  const fs::path folder = TCacheManager::CacheFolder();
  if (folder.empty()) return {};
  return folder / vostra::platform::PathFromUtf8(TCacheManager::CacheFileNameOf(aUrl));
}

}  // namespace

std::string TCacheManager::CacheFileNameOf(const std::string& aUrl) {
  return kFilePrefix + vostra::Md5Hex(aUrl) + ExtensionOf(aUrl);
}

fs::path TCacheManager::CacheFolder() {
  const fs::path temp = TDataManager::TempDirectory();
  if (temp.empty()) return {};
#ifdef _WIN32
  // %TEMP% is the user's own there.
  fs::path folder = temp / "Orvane";
#else
  // The shared temporary folder: another user could plant or link names,
  // so the files go into a folder only this user may enter.
  fs::path folder = temp / ("orvane-" + vostra::platform::UserIdText());
#endif
  std::error_code ec;
  if (!vostra::platform::MakePrivateFolder(folder, ec)) {
    vostra::TLog::O(vostra::lolDebug, "URL cache folder unusable",
                    vostra::platform::PathToUtf8(folder) + ": " + ec.message());
    return {};
  }
  return folder;
}

vostra::Ref<vostra::IArcWarpper<std::iostream>> TCacheManager::GetStream(const std::string& aUrl) {
  try {
    const fs::path file = CacheFileOf(aUrl);
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(fs::symlink_status(file, ec))) return nullptr;
    auto stream = std::make_unique<std::fstream>(file, std::ios::in | std::ios::binary);
    if (!stream->is_open()) return nullptr;
    stream->seekg(0);
    return vostra::TArc::Warp<std::iostream>(stream.release());
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolDebug, "URL cache read failed", e.what());
    return nullptr;
  }
}

void TCacheManager::PutStream(const std::string& aUrl, std::istream& aStream) {
  try {
    const fs::path file = CacheFileOf(aUrl);
    if (!file.empty()) {
      aStream.clear();
      aStream.seekg(0);
      // A new file for the user alone under a temporary name, renamed over
      // the old one (or over whatever link stood there), so a torn write is
      // never cached for good.
      vostra::TAtomicFile writer(file, vostra::TAtomicFile::TReplace::Plain,
                                 vostra::TAtomicFile::TAccess::OwnerOnly);
      vostra::Ref<vostra::IError> error;
      if (!(writer.Open(&error) && writer.WriteFrom(aStream, &error) && writer.Commit(&error)))
        vostra::TLog::O(vostra::lolDebug, "URL cache write failed",
                        writer.LastSystemError().message());
    }
  } catch (const std::exception& e) {
    vostra::TLog::O(vostra::lolDebug, "URL cache write failed", e.what());
  }
  aStream.clear();
  aStream.seekg(0);
}

}  // namespace biz
