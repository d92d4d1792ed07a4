#pragma once

#include <filesystem>

#include "framework/singleton/Singleton.h"

namespace biz {

inline constexpr const char* kTextDataDirectoryMissing = "数据目录不存在！";

// Gives the business side its folders (and, with the local databases, the
// application database and the profiles library). Built and initialised by
// the program batch before TBusinessManager, stopped after it.
class TDataManager : public vostra::TSingleton {
 public:
  void Init() override;
  void Uninit() override;

  // The folder of the running program file.
  static std::filesystem::path AppDirectory();
  // The user's application-data folder plus "Orvane", readable by the user
  // only. Made with all missing parents on every call; raises "数据目录不存在！"
  // when it still is missing.
  static std::filesystem::path DataDirectory();
  // The system temporary folder; empty when that folder does not exist.
  static std::filesystem::path TempDirectory();

  VOSTRA_SINGLETON(TDataManager)
};

}  // namespace biz
