/*
 * Loads the program's settings, saves the two logon switches, fetches the common links on demand
 * and replaces the stored industry tree. Its supports present the same values as items of a
 * configuration folder. AfterRegister must run before a link is asked for, and CreateSupports
 * before any industry call, since they create the objects that do the work. FLoadSaveLock guards
 * the addresses and the version, the link operation's monitor guards the links, and the switches
 * are stored as atomics.
 */
#include "biz/config/ConfigManager.h"

#include "biz/Texts.h"
#include "biz/config/DefaultServerUrls.h"
#include "biz/config/NormalConfigItem.h"
#include "biz/dal/DataManager.h"
#include "biz/inner/Hooks.h"
#include "biz/manager/BizFolderSupport.h"
#include "biz/typ/ResType.h"
#include "biz/utils/ResPathUtils.h"
#include "framework/platform/Paths.h"
#include "framework/util/IniFile.h"
#include "framework/util/Md5.h"

namespace biz {

using vostra::IResPath;
using vostra::PtrError;
using vostra::Ref;

namespace {

constexpr const char* kSectionServer = "Server";
constexpr const char* kKeyOrvaneUrl = "OrvaneUrl";
constexpr const char* kKeyFileUrl = "FileUrl";
constexpr const char* kKeyParvexUrl = "ParvexUrl";
constexpr const char* kKeyAppUpdateUrl = "AppUpdateUrl";
constexpr const char* kSectionDevelop = "Develop";
constexpr const char* kKeyDebugMode = "DebugMode";
constexpr const char* kSectionApplication = "Application";
constexpr const char* kKeyVersion = "Version";
constexpr const char* kSectionLogon = "Logon";
constexpr const char* kKeyAutoLogon = "AutoLogon";
constexpr const char* kKeyKeepUserAndPassword = "KeepUserAndPassword";

// Switches are integers: 0 is off, any other integer on; other text (even
// "true") keeps what was there.
bool ReadSwitch(const vostra::TIniFile& aIni, const char* aSection, const char* aKey,
                bool aCurrent) {
  // The current value goes in as 1 or 0 and is the fallback: with aCurrent true, a missing key
  // gives 1 and so true.
  return aIni.ReadInteger(aSection, aKey, aCurrent ? 1 : 0) != 0;
}

// An address the file leaves empty stays empty, so that the server layer
// says no address was given instead of posting to "/".
void EndWithSlash(std::string& aUrl) {
  // The empty test must come first, because back() on an empty string is undefined. "host/api"
  // becomes "host/api/", and "host/api/" stays as it is.
  if (!aUrl.empty() && aUrl.back() != '/') aUrl.push_back('/');
}

}  // namespace

namespace config {

// Places the folder directly under the root path and gives it a fixed title.
class TFolderSupport : public TBizFolderSupport {
 public:
  TFolderSupport()
      : TBizFolderSupport(ResType_ConfigFolder, &vostra::TResPathUtils::IsRootPath,
                          &TResPathUtils::IsConfigFolderPath, kTextConfigFolderTitle) {}
};

// The two items of the configuration folder: the settings and the industry
// tree's item.
class TElementSupport : public TBizElementSupport<TConfigManager> {
 public:
  explicit TElementSupport(TConfigManager* aOwner)
      : TBizElementSupport(aOwner, ResType_ConfigItem, TConfigManager::kPageSize) {}

  bool IsListPath(const IResPath& aPath) override {
    return TResPathUtils::IsConfigFolderPath(aPath);
  }
  bool IsElementPath(const IResPath& aPath) override {
    return TResPathUtils::IsConfigItemPath(aPath);
  }
  int ListElements(const IResPath&, vostra::TArcObject*, TListMode, const vostra::IResId&, int, int,
                   bool& aHasMore, int& aCurrPage, int& aTotalPage, vostra::IListResId& aIds,
                   PtrError) override {
    // The list is fixed, so path, paging and list mode are ignored. GetElement must know each id
    // listed here, or a listed item could not be opened.
    auto ids = vostra::MakeListResId(2);
    ids->Obj().push_back(
        vostra::MakeRef<vostra::TResId>(ResType_ConfigItem, TConfigManager::kNormalItemId));
    ids->Obj().push_back(vostra::MakeRef<vostra::TResId>(ResType_ConfigItem,
                                                         TResPathUtils::Biz_ConfigItem_Industry()));
    return Listed(ids, aHasMore, aCurrPage, aTotalPage, aIds);
  }
  Ref<vostra::IArcObject> GetElement(const IResPath& aPath) override {
    // Items are built anew on each call, so the caller gets a snapshot that later setting changes
    // do not touch. An id that is neither of the two gives nil.
    const std::string id = TResPathUtils::LastId(aPath);
    if (id == TConfigManager::kNormalItemId) return NormalItem();
    if (id == TResPathUtils::Biz_ConfigItem_Industry())
      return vostra::MakeRef<TConfigItem>(kTextIndustryConfigItemTitle);
    return nullptr;
  }

 private:
  // Building this item can send requests and take time: five of the getters ask the server while
  // their link is still empty, and the MD5 getter hashes the program file on its first call.
  Ref<TNormalConfigItem> NormalItem() {
    auto item = vostra::MakeRef<TNormalConfigItem>();
    item->OrvaneServerUrl = FOwner->OrvaneServerUrl();
    item->FileServerUrl = FOwner->FileServerUrl();
    item->ParvexServerUrl = FOwner->ParvexServerUrl();
    item->AppUpdateServerUrl = FOwner->AppUpdateServerUrl();
    item->CommonNewsUrl = FOwner->GetCommonNewsUrl();
    item->CommonFindPasswordUrl = FOwner->GetCommonFindPasswordUrl();
    item->CommonRegisterUrl = FOwner->GetCommonRegisterUrl();
    item->CommonCustomerServiceUrl = FOwner->GetCommonCustomerServiceUrl();
    item->CommonBuyPlatformUrl = FOwner->GetCommonBuyPlatformUrl();
    item->AutoLogon = FOwner->AutoLogon();
    item->KeepUserAndPassword = FOwner->KeepUserAndPassword();
    item->DebugMode = FOwner->DebugMode();
    item->MainExeMd5 = FOwner->GetMainExeMd5();
    item->AppVersion = FOwner->AppVersion();
    return item;
  }
};

}  // namespace config

std::vector<Ref<vostra::IManagerSupportType>> TConfigManager::CreateSupports() {
  auto industries = vostra::MakeRef<config::industry::TIndustrySupport>(this);
  // Kept besides the returned list because CheckIndustryValid, DownloadIndustry and GetIndustry
  // reach the industry database and server operations through it.
  FIndustrySupport = industries;
  return {
      vostra::MakeRef<config::TFolderSupport>(),
      vostra::MakeRef<config::TElementSupport>(this),
      industries,
  };
}

// The link operation comes first, so it exists by the time the settings are loaded; the links
// themselves are fetched only when asked for.
void TConfigManager::AfterRegister() {
  FCommonUrlServerOpertion = vostra::MakeRef<config::commonurl::inner::TServerOpertion>();
  Load();
}

// The hook hands the addresses to code that does not know this manager. It captures this, so
// ClearHook must be called before the manager goes away.
void TConfigManager::InstallHook() {
  GetServerUrlsHook.Set([this](std::string& aOrvaneServerUrl, std::string& aFileServerUrl,
                               std::string& aParvexServerUrl) {
    // One lock covers all three reads, so the addresses come from the same load and never from a
    // mix of two.
    std::lock_guard lock(FLoadSaveLock);
    aOrvaneServerUrl = FOrvaneServerUrl;
    aFileServerUrl = FFileServerUrl;
    aParvexServerUrl = FParvexServerUrl;
  });
}

void TConfigManager::ClearHook() { GetServerUrlsHook.Clear(); }

// From here on the link getters and UpdateCommonUrl must not be called, as they use the operation
// without a nil test.
void TConfigManager::BeforeUnRegister() { FCommonUrlServerOpertion = nullptr; }

void TConfigManager::ReleaseOpertionsAndCaches() {
  FCommonUrlServerOpertion = nullptr;
  FIndustrySupport = nullptr;
}

// Starts from the built-in defaults and lets each file override them, passing the value so far as
// the fallback of each read. Loading again therefore drops values whose keys have since gone from
// the files. The lock is held throughout, so readers of the addresses never see a default that a
// file is about to replace.
void TConfigManager::Load() {
  std::lock_guard lock(FLoadSaveLock);
  FOrvaneServerUrl = kDefaultOrvaneServerUrl;
  FFileServerUrl = kDefaultFileServerUrl;
  FParvexServerUrl = kDefaultParvexServerUrl;
  FAppUpdateServerUrl = kDefaultAppUpdateServerUrl;
  FAppVersion = kNoVersion;
  bool debugMode = false;
  bool autoLogon = false;
  bool keepUserAndPassword = false;

  {
    const vostra::TIniFile program(TDataManager::AppDirectory() / kConfigFileName);
    FOrvaneServerUrl = program.ReadString(kSectionServer, kKeyOrvaneUrl, FOrvaneServerUrl);
    FFileServerUrl = program.ReadString(kSectionServer, kKeyFileUrl, FFileServerUrl);
    FParvexServerUrl = program.ReadString(kSectionServer, kKeyParvexUrl, FParvexServerUrl);
    FAppUpdateServerUrl = program.ReadString(kSectionServer, kKeyAppUpdateUrl, FAppUpdateServerUrl);
    debugMode = ReadSwitch(program, kSectionDevelop, kKeyDebugMode, debugMode);
    FAppVersion = program.ReadString(kSectionApplication, kKeyVersion, FAppVersion);
  }
  {
    const vostra::TIniFile programIni(vostra::platform::ProgramIniFile());
    // Read after the configuration file, so this version wins: with 1.0 there and 1.1 here the
    // result is 1.1, and without the key here 1.0 stays.
    FAppVersion = programIni.ReadString(kSectionApplication, kKeyVersion, FAppVersion);
  }
  {
    // The logon switches come from the data directory, which is also where Save writes them; the
    // program's own file is only read.
    const vostra::TIniFile data(TDataManager::DataDirectory() / kConfigFileName);
    autoLogon = ReadSwitch(data, kSectionLogon, kKeyAutoLogon, autoLogon);
    keepUserAndPassword =
        ReadSwitch(data, kSectionLogon, kKeyKeepUserAndPassword, keepUserAndPassword);
  }

  EndWithSlash(FOrvaneServerUrl);
  EndWithSlash(FFileServerUrl);
  EndWithSlash(FParvexServerUrl);
  EndWithSlash(FAppUpdateServerUrl);
  // The switches are worked out in locals and stored once, so a thread reading them without the
  // lock does not see the interim false.
  FDebugMode.store(debugMode);
  FAutoLogon.store(autoLogon);
  FKeepUserAndPassword.store(keepUserAndPassword);
}

// Writes the two logon switches and nothing else; addresses, debug mode and version are never
// saved. The result is that of UpdateFile, so false means the change did not reach the file.
bool TConfigManager::Save(PtrError aError) {
  std::lock_guard lock(FLoadSaveLock);
  vostra::TIniFile data(TDataManager::DataDirectory() / kConfigFileName);
  data.WriteBool(kSectionLogon, kKeyAutoLogon, AutoLogon());
  data.WriteBool(kSectionLogon, kKeyKeepUserAndPassword, KeepUserAndPassword());
  return data.UpdateFile(aError);
}

// Takes the field by reference so that the string is copied here, under the lock. Passing it by
// value would copy it before the lock is taken, while Load may be changing it.
std::string TConfigManager::LockedSetting(const std::string& aField) const {
  std::lock_guard lock(FLoadSaveLock);
  return aField;
}

std::string TConfigManager::OrvaneServerUrl() const { return LockedSetting(FOrvaneServerUrl); }
std::string TConfigManager::FileServerUrl() const { return LockedSetting(FFileServerUrl); }
std::string TConfigManager::ParvexServerUrl() const { return LockedSetting(FParvexServerUrl); }
std::string TConfigManager::AppUpdateServerUrl() const {
  return LockedSetting(FAppUpdateServerUrl);
}
std::string TConfigManager::AppVersion() const { return LockedSetting(FAppVersion); }

// Returns the link named by the member pointer, asking the server once if it is still empty. An
// empty result means that the request failed or that the server gave no such link; nothing records
// this, so the next call asks again.
std::string TConfigManager::CommonLink(TLinkField aField) {
  std::mutex& monitor = FCommonUrlServerOpertion->OServerOpertion()->Monitor();
  {
    // The block ends the lock before the request, since UpdateCommonUrl takes the same monitor
    // itself. Two threads that both find the link empty may therefore both ask the server.
    std::lock_guard lock(monitor);
    if (!(this->*aField).empty()) return this->*aField;
  }
  UpdateCommonUrl();
  // Read again under the lock whatever the update returned, because another thread may have filled
  // the link meanwhile.
  std::lock_guard lock(monitor);
  return this->*aField;
}

std::string TConfigManager::GetCommonBuyPlatformUrl() {
  return CommonLink(&TConfigManager::FCommonBuyPlatformUrl);
}
std::string TConfigManager::GetCommonCustomerServiceUrl() {
  return CommonLink(&TConfigManager::FCommonCustomerServiceUrl);
}
std::string TConfigManager::GetCommonFindPasswordUrl() {
  return CommonLink(&TConfigManager::FCommonFindPasswordUrl);
}
std::string TConfigManager::GetCommonHelpCenter() {
  return CommonLink(&TConfigManager::FCommonHelpCenter);
}
std::string TConfigManager::GetCommonNewsUrl() {
  return CommonLink(&TConfigManager::FCommonNewsUrl);
}
std::string TConfigManager::GetCommonRegisterUrl() {
  return CommonLink(&TConfigManager::FCommonRegisterUrl);
}

// Replaces all six links from one reply. On failure it returns false and leaves the old links as
// they were.
bool TConfigManager::UpdateCommonUrl(PtrError aError) {
  auto* opertion = FCommonUrlServerOpertion->OServerOpertion();
  Ref<ICommonUrls> urls = opertion->GetCommonUrl(aError);
  if (!urls) return false;
  TCommonUrls* links = urls->OCommonUrls();
  // Taken only once the reply is here, so readers do not wait for this method's server call, and
  // held over all six assignments so they see one complete set.
  std::lock_guard lock(opertion->Monitor());
  FCommonBuyPlatformUrl = links->CommonBuyPlatformUrl;
  FCommonCustomerServiceUrl = links->CommonCustomerServiceUrl;
  FCommonFindPasswordUrl = links->CommonFindPasswordUrl;
  FCommonNewsUrl = links->CommonNewsUrl;
  FCommonRegisterUrl = links->CommonRegisterUrl;
  FCommonHelpCenter = links->CommonHelpCenter;
  return true;
}

// The program file is hashed on the first call and the result kept for the manager's lifetime.
// Threads that arrive during the hashing wait for it; if it throws, call_once lets a later call
// try again.
std::string TConfigManager::GetMainExeMd5() {
  std::call_once(FMainExeMd5Once,
                 [this] { FMainExeMd5 = vostra::Md5HexOfFile(vostra::platform::ProgramFile()); });
  return FMainExeMd5;
}

// The path under which DownloadIndustry stores the tree; nil when there is no configuration folder
// path.
IResPath TConfigManager::ConfigItemPathOfIndustry() const {
  IResPath folder = ConfigFolderPath();
  if (!folder) return nullptr;
  return folder->Append(vostra::MakeRef<vostra::TResId>(ResType_ConfigItem,
                                                        TResPathUtils::Biz_ConfigItem_Industry()));
}

// Asks with the same MD5 that DownloadIndustry hands to EndUpdate, which ties the stored tree to
// the program file it was downloaded with.
bool TConfigManager::CheckIndustryValid() {
  const std::string md5 = GetMainExeMd5();
  return FIndustrySupport->OIndustrySupport()->DatabaseOpertion()->CheckIndustryValid(md5);
}

// Fetches the whole tree first, then deletes the old rows and saves the new ones within one
// database update. The first failing row ends the loop, and only a complete run ends the update
// with the MD5.
bool TConfigManager::DownloadIndustry(PtrError aError) {
  using config::industry::inner::TDatabaseOpertion;
  auto* industries = FIndustrySupport->OIndustrySupport();
  // A slow server must not hold the database's lock: every account and
  // industry read waits on it.
  std::vector<config::industry::inner::TServerOpertion::TItem> items;
  if (!industries->ServerOpertion()->GetIndustrys(items, aError)) return false;
  // Worked out before BeginUpdate, since hashing the program file may be slow as well.
  const std::string md5 = GetMainExeMd5();
  const IResPath itemPath = ConfigItemPathOfIndustry();

  // Failures are tracked here and not in aError, which may be nil: a tree
  // with a row missing must never be marked as downloaded.
  TDatabaseOpertion* database = industries->DatabaseOpertion();
  // Every way out below must call EndUpdate exactly once, exceptions included.
  database->BeginUpdate();
  bool saved = false;
  try {
    saved = database->DeleteAllIndustry(aError);
    for (const auto& item : items) {
      if (!saved) break;
      const std::string& parentId = item.Industry->OIndustry()->ParentId;
      // A path holds at most the direct parent, however deep the industry lies. With id "34" and
      // parent "12" it is the item path, Industry "12", Industry "34"; with an empty or top parent
      // it is the item path and Industry "34".
      IResPath path = itemPath;
      if (!parentId.empty() && parentId != TDatabaseOpertion::kTopParentId)
        path = path->Append(vostra::MakeRef<vostra::TResId>(ResType_Industry, parentId));
      path = path->Append(vostra::MakeRef<vostra::TResId>(ResType_Industry, item.Id));
      saved = database->SaveIndustry(path, item.Industry, aError);
    }
  } catch (...) {
    // The update is closed before the exception goes on, or it would stay open after this method
    // has left.
    database->EndUpdate();
    throw;
  }
  if (!saved) {
    // Ended without the MD5, so the incomplete tree is not marked as downloaded.
    database->EndUpdate();
    return false;
  }
  // Ending the update can fail too, so its result is the method's result.
  return database->EndUpdate(md5, aError);
}

Ref<IIndustry> TConfigManager::GetIndustry(const IResPath& aPath) {
  return FIndustrySupport->OIndustrySupport()->DatabaseOpertion()->GetIndustry(aPath);
}

}  // namespace biz
