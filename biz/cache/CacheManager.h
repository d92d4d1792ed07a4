#pragma once

#include <filesystem>
#include <istream>
#include <string>

#include "framework/arc/Arc.h"
#include "framework/singleton/Singleton.h"

namespace biz {

// Downloaded files (pictures, product files) kept on disk by their URL, so
// that a picture shown again needs no download. The files live in a private
// folder of the user's under the temporary folder and stay until something
// else deletes them. Every failure is silent: it is a miss.
class TCacheManager : public vostra::TSingleton {
 public:
  static constexpr const char* kFilePrefix = "Orvane_Temp_";

  // The cached content of aUrl at position 0; nil when there is none.
  vostra::Ref<vostra::IArcWarpper<std::iostream>> GetStream(const std::string& aUrl);
  // Stores the whole of aStream (from its start, whatever its position) as
  // aUrl's file, replacing an older one in one step: a reader sees the old
  // file or the new one. aStream is at position 0 afterwards.
  void PutStream(const std::string& aUrl, std::istream& aStream);

  // "Orvane_Temp_" + MD5 of the URL's UTF-8 bytes + the extension of its
  // last path segment (query and fragment cut off; only "." and 1 to 10
  // letters or digits, else ".bin").
  static std::string CacheFileNameOf(const std::string& aUrl);
  // The user's cache folder under TDataManager::TempDirectory(), made when
  // missing; empty when there is no temporary folder or the cache folder
  // is not the user's alone (then nothing is cached).
  static std::filesystem::path CacheFolder();

  VOSTRA_SINGLETON(TCacheManager)
};

}  // namespace biz
