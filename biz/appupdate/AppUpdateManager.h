#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "biz/server/BizJsonObj.h"
#include "framework/singleton/Singleton.h"

namespace vostra {
class TRegex;
class TServerAccess;
}  // namespace vostra

namespace biz {

// What the version check found.
struct TVersionCheckResult {
  // The newest version text of the list.
  std::string Version;
  // A newer version exists: the running one is old.
  bool OldFlag = false;
  // Installing the newer version is mandatory.
  bool ForceFlag = false;
  std::string ShortDescribe;
  // The setup program's absolute address, under the update server's
  // "Update/Install/".
  std::string SetupUrl;
  // The setup program's SHA-256 as 64 hexadecimal digits, as the list gives
  // it; empty when the list gives none or a malformed one. The updater checks
  // the download against it.
  std::string SetupSha256;
};

// Fetches the version list and the product rule library from the update
// server into the data folder's "Update", and decides from the stored list
// whether a newer version exists and whether it must be installed.
// aUpdateServerUrl is the update server's base address, ending with "/";
// with an empty one nothing is fetched and no update is offered.
//
// Nothing raises to the caller: network and file failures are logged or
// swallowed, and the check then reports no newer version. Driven from one
// background worker; there is no lock.
class TAppUpdateManager : public vostra::TSingleton {
 public:
  // In the order of their kinds; the order used for comparing is OrderOf's.
  enum TVersionType { vtUnknown, vtDebug, vtAlpha, vtBata, vtRc, vtProductRc, vtRelease };

  struct TVersionStruct {
    // The whole version text.
    std::string Version;
    int Builde = 0;
    TVersionType Typ = vtUnknown;
    // Read only for debug, rc and product_rc.
    int TypNo = 0;
  };

  static constexpr const char* kVersionPattern =
      R"(^v(\d+).(\d+).(\d+) Build (\d+)(?:| - ([A-Za-z]+)(\d*))$)";
  static constexpr int kRuleLibraryTimeOut = 100;
  static constexpr int kUpdateInfoTimeOut = 10;
  // Addresses relative to the update server.
  static constexpr const char* kUpdateInfoPath = "Update/info.json";
  static constexpr const char* kRuleLibraryPath = "Update/Config/RuleLibrary.Rule";
  static constexpr const char* kInstallPath = "Update/Install/";

  TAppUpdateManager();
  ~TAppUpdateManager() override;

  // Compiles the version pattern, makes the JSON reader and the transport.
  void Init() override;
  void Uninit() override;

  // Replaces Update/Config/RuleLibrary.Rule with the server's. The old file
  // is deleted first, and after a failed download none is left.
  void DownLoadRuleLibrary(const std::string& aUpdateServerUrl);
  // Replaces Update/info.json with the server's version list; after a failed
  // download the older file stays.
  void DownLoadUpdateInfoFile(const std::string& aUpdateServerUrl);
  bool LocalUpdateInfoFileExist();
  // Compares the running version aVersion with the stored list. An update is
  // offered only from an update server over https, or over http on a
  // loopback address, and only for a setup program under its
  // "Update/Install/".
  void CheckVersion(const std::string& aUpdateServerUrl, const std::string& aVersion,
                    TVersionCheckResult& aResult);

  // The same against the configured update server (the business
  // configuration's AppUpdateServerUrl); without a running configuration
  // nothing is fetched and no update is offered.
  void DownLoadRuleLibrary();
  void DownLoadUpdateInfoFile();
  void CheckVersion(const std::string& aVersion, TVersionCheckResult& aResult);

  // A version text, when it is one (false before Init).
  bool ParseVersion(const std::string& aText, TVersionStruct& aVersion) const;
  // Negative when aLeft is older than aRight, 0 when neither is, positive
  // when aLeft is newer: only the build numbers and the kinds' order count.
  static int CompareVersion(const TVersionStruct& aLeft, const TVersionStruct& aRight);
  // The kind's place in the order of versions within one build: unknown 0,
  // debug 1, alpha 2, bata 3, rc and product_rc 4, release 5.
  static int OrderOf(TVersionType aType);

  // The data folder's "Update", where both files and the updater's job lie.
  static std::filesystem::path UpdateDirectory();
  static std::filesystem::path UpdateInfoFile();
  static std::filesystem::path RuleLibraryFile();

  VOSTRA_SINGLETON(TAppUpdateManager)

 private:
  void AnalyseUpdateInfo(const std::string& aBase, const TVersionStruct& aCurrent,
                         TVersionCheckResult& aResult) const;

  std::unique_ptr<vostra::TRegex> FParseVersionRegEx;
  IBizJsonObj FJsonObject;
  std::unique_ptr<vostra::TServerAccess> FServerAccess;
};

}  // namespace biz
