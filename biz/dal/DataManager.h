#pragma once

#include <filesystem>
#include <memory>

#include "biz/Texts.h"
#include "biz/dal/AppDbWorker.h"
#include "biz/dal/AppProfilesDb.h"
#include "framework/singleton/Singleton.h"

namespace biz {

// Gives the business side its folders, the application database and the
// profiles library. Built and initialised by the program batch before
// TBusinessManager, stopped after it.
class TDataManager : public vostra::TSingleton {
 public:
  TDataManager() = default;
  ~TDataManager() override;

  // Opens DataDirectory()/AppData.db3 (made, for the user alone, when
  // missing; versions 1 to 3 upgraded; a newer one refused by the worker,
  // which stops Init) and the profiles library: the data folder's
  // AppProfilesLibrary.Prof, else the program folder's, read-only; neither
  // leaves it closed without an error. A failing Init leaves nothing open.
  void Init() override;
  // Raises "应用数据库没有创建！" without a successful Init.
  void Uninit() override;

  // The folder of the running program file.
  static std::filesystem::path AppDirectory();
  // The user's application-data folder plus "Orvane", readable by the user
  // only. Made with all missing parents on every call; raises "数据目录不存在！"
  // when it still is missing.
  static std::filesystem::path DataDirectory();
  // The system temporary folder; empty when that folder does not exist.
  static std::filesystem::path TempDirectory();

  // The open application database; nil outside Init .. Uninit.
  IAppDbWorker AppDbWorker() const { return FAppDbWorker; }
  // The open application database of the running manager; raises
  // "应用数据库没有创建！" when there is none.
  static IAppDbWorker OpenAppDbWorker();
  // The profiles library holder; nil outside Init .. Uninit.
  TAppProfilesLibrary* AppProfilesLibrary() const { return FAppProfilesLibrary.get(); }

  static constexpr const char* kAppDbFileName = "AppData.db3";
  static constexpr const char* kProfilesLibraryFileName = "AppProfilesLibrary.Prof";

  VOSTRA_SINGLETON(TDataManager)

 private:
  // Closes whatever is open; never raises.
  void CloseAll() noexcept;

  IAppDbWorker FAppDbWorker;
  std::unique_ptr<TAppProfilesLibrary> FAppProfilesLibrary;
};

}  // namespace biz
