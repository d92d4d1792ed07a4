#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "framework/core/Ref.h"
#include "framework/typ/ResPath.h"
#include "inquiry/config/AccountInfoTemplate.h"
#include "inquiry/config/TranslateLanguage.h"
#include "inquiry/observer/ConfigObserver.h"
#include "inquiry/res/ResPath.h"
#include "inquiry/singleton/Singleton.h"

namespace inquiry {

// What the mail side reads at start: the service addresses, the mail data
// folder, the translation languages, the mail-server templates, the
// installation id, the user's preferences and the mail account the engine
// works with. Read once by the constructor; later changes come only through
// the setters.
//
// Values read at start do not change afterwards and may be read from any
// thread. The preferences, the account path and the default account id can be
// set on the main thread while workers read them: they sit behind a lock, and
// the getters hand out copies or retained references.
class TConfigManager : public TSingleton {
  INQUIRY_SINGLETON(TConfigManager, ConfigManager)

 public:
  // Loads everything; raises when the mail data folder cannot be made.
  TConfigManager();
  ~TConfigManager() override;

  void Load();
  // Every value is written by its setter at once; nothing is left to save.
  void Save() {}

  // The mail account of the logged-in platform account (whose id is the
  // platform account's name) becomes the engine's account (AccountResPath and
  // DefaultAccountId); it is made and saved when the directory lacks it.
  // Without a logged-in account (AccountPath) or its platform account it
  // raises kTextNoLoggedInAccount or kTextNoPlatformAccount and changes nothing.
  void RefreshInquiryAccount();

  // [QuellinServer] of Orvane.cfg; the three URLs end with "/" unless empty.
  const std::string& QuellinServerUrl() const { return FQuellinServerUrl; }
  // Host and path for the upload library, used as written.
  const std::string& QuellinFileManagerServerUrl() const { return FQuellinFileManagerServerUrl; }
  const std::string& AppUpdateServerUrl() const { return FAppUpdateServerUrl; }
  const std::string& NorvikServerUrl() const { return FNorvikServerUrl; }
  int QuellinMailSizeLimit() const { return FQuellinMailSizeLimit; }

  // [Application] of Orvane.cfg.
  std::string CloudUserName() const;
  // The mail account's id, when the account changed; kept in memory only.
  void SetCloudUserName(const std::string& aValue);
  // Held for the account platform; never logged or written.
  const std::string& NorvikUserPwd() const { return FNorvikUserPwd; }
  const std::string& ApplicationVersion() const { return FApplicationVersion; }
  const std::string& QuellinContactInformationUrl() const { return FQuellinContactInformationUrl; }
  const std::string& BexilLanguage() const { return FBexilLanguage; }

  // [Security] of Orvane.cfg: the program's DES password key, the key of the
  // promotion part, and a PEM file of trusted authorities for the mail-account
  // check (empty: the system's trust store). Never logged.
  const std::string& PasswordKey() const { return FPasswordKey; }
  const std::string& PromotKey() const { return FPromotKey; }
  const std::string& CaFile() const { return FCaFile; }

  // The program folder and the mail data folder, each with a trailing separator.
  const std::filesystem::path& AppPath() const { return FAppPath; }
  const std::filesystem::path& ConfigFileName() const { return FConfigFileName; }
  const std::filesystem::path& DataPath() const { return FDataPath; }

  TRcTranslateLanguageList* TranslateLanguageList() const { return FTranslateLanguageList.get(); }
  TRcAccountInfoTemplateList* AccountInfoTemplateList() const {
    return FAccountInfoTemplateList.get();
  }

  // [PreferSet] of BexilClient.cfg in the mail data folder.
  bool StatusBarVisible() const { return FStatusBarVisible.load(); }
  // Writes the file and tells the observers OnChanged.
  void SetStatusBarVisible(bool aValue);
  bool MailPreviewVisible() const { return FMailPreviewVisible.load(); }
  void SetMailPreviewVisible(bool aValue);
  const std::string& SkinFileName() const { return FSkinFileName; }
  const std::string& BexilAppId() const { return FBexilAppId; }
  vostra::Ref<TRcResId> DefaultAccountId() const;
  // Writes the id's text to the file and keeps the id.
  void SetDefaultAccountId(TRcResId* aValue);

  // UserConfig of Accounts.db: each setter stores the value (when the
  // database exists) and keeps it.
  bool DefaultZelkor() const { return FDefaultZelkor.load(); }
  void SetDefaultZelkor(bool aValue);
  bool DefaultRun() const { return FDefaultRun.load(); }
  void SetDefaultRun(bool aValue);
  bool EmailRemind() const { return FEmailRemind.load(); }
  void SetEmailRemind(bool aValue);
  std::string MailEncoding() const;
  void SetMailEncoding(const std::string& aValue);

  bool DebugSwitch() const { return FDebugSwitch.load(); }
  // On also sends the log to a file and the live view.
  void SetDebugSwitch(bool aValue);
  bool PromotActive() const { return FPromotActive; }
  bool ApplicationExitNeedClearAllData() const { return FApplicationExitNeedClearAllData; }
  const std::string& MainFormTitleBase() const { return FMainFormTitleBase; }

  // The business side's path of the logged-in account, set by the main window.
  vostra::IResPath AccountPath() const;
  void SetAccountPath(const vostra::IResPath& aValue);
  // The mail account the engine works with; setting an equal path again does nothing.
  vostra::Ref<TRcResPath> AccountResPath() const;
  void SetAccountResPath(TRcResPath* aValue);

  void RegisterObserver(const vostra::Ref<IConfigObserver>& aObserver);
  void UnregisterObserver(const vostra::Ref<IConfigObserver>& aObserver);

  // "2" and the upper-case hexadecimal DES cipher of aStr under PasswordKey.
  // Raises kTextPasswordUnsupportedChar for a character above U+00FF.
  std::string EncryDes(const std::string& aStr) const;
  // The reverse: drops the first character and deciphers the rest.
  std::string DecryDes(const std::string& aStr) const;

 private:
  void SetDefaults();
  void ReadProgramConfig(std::string& aBaseDataPath);
  void ReadTranslateLanguages(const std::filesystem::path& aFile);
  void ReadAccountInfoTemplates(const std::filesystem::path& aFile);
  void ChooseDataPath(const std::string& aBaseDataPath);
  void ReadPreferSet();
  void ReadUserConfig();
  std::filesystem::path PreferSetFile() const;
  std::filesystem::path AccountsFolder() const;
  void WritePreferSet(const char* aKey, const std::string& aValue);
  void WriteUserConfig(const char* aKey, const std::string& aValue);

  std::string FQuellinServerUrl;
  std::string FQuellinFileManagerServerUrl;
  std::string FAppUpdateServerUrl;
  std::string FNorvikServerUrl;
  int FQuellinMailSizeLimit = 0;
  std::string FNorvikUserPwd;
  std::string FApplicationVersion;
  std::string FQuellinContactInformationUrl;
  std::string FBexilLanguage;
  std::string FPasswordKey;
  std::string FPromotKey;
  std::string FCaFile;
  std::filesystem::path FAppPath;
  std::filesystem::path FConfigFileName;
  std::filesystem::path FDataPath;
  vostra::Ref<TRcTranslateLanguageList> FTranslateLanguageList;
  vostra::Ref<TRcAccountInfoTemplateList> FAccountInfoTemplateList;
  std::atomic<bool> FStatusBarVisible{true};
  std::atomic<bool> FMailPreviewVisible{true};
  std::string FSkinFileName;
  std::string FBexilAppId;
  std::atomic<bool> FDefaultZelkor{false};
  std::atomic<bool> FDefaultRun{false};
  std::atomic<bool> FEmailRemind{true};
  std::atomic<bool> FDebugSwitch{false};
  bool FPromotActive = false;
  bool FApplicationExitNeedClearAllData = false;
  std::string FMainFormTitleBase;
  vostra::Ref<TConfigObservable> FObservable;

  // Guards the values below and the writes of BexilClient.cfg and UserConfig.
  mutable std::mutex FLock;
  std::string FMailEncoding;
  std::string FCloudUserName;
  vostra::Ref<TRcResId> FDefaultAccountId;
  vostra::Ref<TRcResPath> FAccountResPath;
  vostra::IResPath FAccountPath;
};

INQUIRY_SINGLETON_FUNCTION(TConfigManager, ConfigManager)

}  // namespace inquiry
