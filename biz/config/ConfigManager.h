#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "biz/config/commonurl/inner/ServerOpertion.h"
#include "biz/config/industry/ManagerSupport.h"
#include "biz/manager/BizManager.h"

namespace biz {

// The business side's settings: the server addresses, the developer switch,
// the version for the update check and the two login preferences, read from
// AppConfig.Ini in the program folder (and the version from Orvane.cfg) and
// in the data folder; the links that the business server publishes; the
// program file's digest; and the industry tree kept in AppData.db3.
// Supports, in this order: the configuration folder, its items ("Normal"
// and "Industry"), the industries below the industry item.
//
// Readers may run on any thread: the addresses and the version are read
// under the load/save lock, the links under the link operation's monitor,
// the switches are atomic and the digest is computed once.
class TConfigManager : public TBizManager {
 public:
  static constexpr int kPageSize = 100;
  static constexpr const char* kConfigFileName = "AppConfig.Ini";
  static constexpr const char* kNormalItemId = "Normal";
  // The version that turns the update check off.
  static constexpr const char* kNoVersion = "<none>";

  // Reads the settings anew (Init does it once): the built-in defaults, then
  // the files. A missing file or key keeps what was there.
  void Load();
  // Writes the two login preferences to the data folder's AppConfig.Ini
  // (made when missing; other keys stay).
  bool Save(vostra::PtrError aError = nullptr);

  // The server base URLs, each ending with "/" unless configured empty.
  std::string OrvaneServerUrl() const;
  std::string FileServerUrl() const;
  std::string ParvexServerUrl() const;
  std::string AppUpdateServerUrl() const;
  std::string AppVersion() const;

  bool AutoLogon() const { return FAutoLogon.load(); }
  void SetAutoLogon(bool aValue) { FAutoLogon.store(aValue); }
  bool KeepUserAndPassword() const { return FKeepUserAndPassword.load(); }
  void SetKeepUserAndPassword(bool aValue) { FKeepUserAndPassword.store(aValue); }
  // Never saved: a switch for this run.
  bool DebugMode() const { return FDebugMode.load(); }
  void SetDebugMode(bool aValue) { FDebugMode.store(aValue); }

  // The links the server publishes. An empty one is fetched first (all six
  // at once); it stays empty when the server cannot be reached.
  std::string GetCommonBuyPlatformUrl();
  std::string GetCommonCustomerServiceUrl();
  std::string GetCommonFindPasswordUrl();
  std::string GetCommonHelpCenter();
  std::string GetCommonNewsUrl();
  std::string GetCommonRegisterUrl();
  // Fetches the six links and keeps them all; on failure nothing changes.
  bool UpdateCommonUrl(vostra::PtrError aError = nullptr);

  // The program file's MD5, 32 lower-case hexadecimal digits; empty when
  // the file cannot be read.
  std::string GetMainExeMd5();

  // ConfigFolder:"0" and its item "Industry" (nil while stopped).
  vostra::IResPath ConfigFolderPath() const { return FolderPathAt(0); }
  vostra::IResPath ConfigItemPathOfIndustry() const;

  // Industries are stored and were downloaded for this program file.
  bool CheckIndustryValid();
  // Replaces the stored tree with the server's. The list is fetched before
  // the database is locked; the rows and the version are then written in one
  // transaction, committed only when every row was written.
  bool DownloadIndustry(vostra::PtrError aError = nullptr);
  // The stored industry of an industry path; nil when there is none.
  vostra::Ref<IIndustry> GetIndustry(const vostra::IResPath& aPath);

  VOSTRA_SINGLETON(TConfigManager)

 protected:
  std::vector<vostra::Ref<vostra::IManagerSupportType>> CreateSupports() override;
  void AfterRegister() override;
  void InstallHook() override;
  void ClearHook() override;
  void BeforeUnRegister() override;
  void ReleaseOpertionsAndCaches() override;

 private:
  using TLinkField = std::string TConfigManager::*;

  std::string LockedSetting(const std::string& aField) const;
  std::string CommonLink(TLinkField aField);

  // Held by Load and Save, and by the readers of the addresses and version.
  mutable std::recursive_mutex FLoadSaveLock;
  vostra::Ref<config::industry::IIndustrySupport> FIndustrySupport;
  vostra::Ref<config::commonurl::inner::IServerOpertion> FCommonUrlServerOpertion;

  std::string FOrvaneServerUrl;
  std::string FFileServerUrl;
  std::string FParvexServerUrl;
  std::string FAppUpdateServerUrl;
  std::string FAppVersion;
  std::atomic<bool> FAutoLogon{false};
  std::atomic<bool> FKeepUserAndPassword{false};
  std::atomic<bool> FDebugMode{false};

  // Under the link operation's monitor.
  std::string FCommonBuyPlatformUrl;
  std::string FCommonCustomerServiceUrl;
  std::string FCommonFindPasswordUrl;
  std::string FCommonNewsUrl;
  std::string FCommonRegisterUrl;
  std::string FCommonHelpCenter;

  std::once_flag FMainExeMd5Once;
  std::string FMainExeMd5;
};

}  // namespace biz
