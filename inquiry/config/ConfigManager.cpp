/*
 * Loads the program's settings on construction and serves and changes them afterwards. Values come
 * in layers: built-in defaults, the program's ini file, files beside the program and in the data
 * folder, then the stored user settings, a later source winning where it has a value. Setters of
 * stored settings write first and change the member after that, so an exception from the write
 * leaves the old value in memory. The account paths and names and the mail encoding are reached
 * under FLock, which the preference file's writer takes too.
 */
#include "inquiry/config/ConfigManager.h"

#include <system_error>

#include "biz/BusinessManager.h"
#include "biz/account/AccountManager.h"
#include "biz/typ/ResType.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/des/Des.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/util/CommandLine.h"
#include "framework/util/IniFile.h"
#include "framework/util/SafeSprintf.h"
#include "inquiry/Texts.h"
#include "inquiry/account/AccountManager.h"
#include "inquiry/config/Defaults.h"
#include "inquiry/config/IniSectionLines.h"
#include "inquiry/config/MailDataFolder.h"
#include "inquiry/data/UserConfig.h"
#include "inquiry/util/MailUtils.h"

namespace inquiry {

namespace {

constexpr const char* kSectionServer = "QuellinServer";
constexpr const char* kSectionApplication = "Application";
constexpr const char* kSectionSecurity = "Security";
constexpr const char* kSectionTranslateLanguage = "TranslateLanguage";
constexpr const char* kSectionAccountInfoTemplate = "AccountInfoTemplate";
constexpr const char* kSectionPreferSet = "PreferSet";
constexpr const char* kTranslateLanguageFile = "TranslateLanguage.ini";
constexpr const char* kAccountInfoTemplateFile = "AccountInfoTemplate.ini";
constexpr const char* kPreferSetFile = "BexilClient.cfg";
constexpr const char* kPromotActiveFile = "PromotActive";
constexpr const char* kDebugSwitch = "QuellinZelkorDebug";

// Keys under which the user settings are stored; with a changed text, values saved before would no
// longer be found.
constexpr const char* kUserConfigDefaultZelkor = "DefaultZelkor";
constexpr const char* kUserConfigDefaultRun = "DefaultRun";
constexpr const char* kUserConfigMailEncoding = "MailEncoding";
constexpr const char* kUserConfigEmailRemind = "EmailRemind";

// An empty URL stays empty instead of becoming a lone slash, and one that ends in a slash is left
// alone, so a second pass adds nothing.
std::string WithTrailingSlash(std::string aUrl) {
  if (!aUrl.empty() && aUrl.back() != '/') aUrl += '/';
  return aUrl;
}

// Appending an empty name adds a separator only where none is: "data" becomes "data/", and "data/"
// stays the same.
std::filesystem::path WithTrailingSeparator(const std::filesystem::path& aFolder) {
  return aFolder / "";
}

// The boolean text of stored settings, and its reading: "True"/"False" in any
// case, or a number (non-zero is true).
std::string BoolText(bool aValue) { return aValue ? "True" : "False"; }
// Text that is neither a boolean word nor a number gives aDefault: " TRUE " is true, "0" is false,
// "2" is true and "yes" is the default.
bool BoolFromText(const std::string& aText, bool aDefault) {
  std::string text = vostra::Trim(aText);
  if (vostra::SameText(text, "true")) return true;
  if (vostra::SameText(text, "false")) return false;
  auto number = vostra::ParseInteger<long long>(text);
  return number ? *number != 0 : aDefault;
}

// The error_code form turns a failed lookup into false instead of an exception; a folder with that
// name is false as well.
bool FileExists(const std::filesystem::path& aFile) {
  std::error_code ec;
  return std::filesystem::is_regular_file(aFile, ec);
}

// aText without its first character (a whole UTF-8 sequence).
std::string WithoutFirstCharacter(const std::string& aText) {
  // The first byte is skipped, then the continuation bytes, whose top two bits are 10. For the
  // bytes C3 A9 41, next goes from 1 to 2 and "A" is left; empty text stays empty.
  std::size_t next = aText.empty() ? 0 : 1;
  while (next < aText.size() && (static_cast<unsigned char>(aText[next]) & 0xC0) == 0x80) ++next;
  return aText.substr(next);
}

}  // namespace

TConfigManager::TConfigManager()
    : FTranslateLanguageList(vostra::MakeRef<TRcTranslateLanguageList>()),
      FAccountInfoTemplateList(vostra::MakeRef<TRcAccountInfoTemplateList>()),
      FObservable(vostra::MakeRef<TConfigObservable>()) {
  // The lists must exist by now, as SetDefaults clears them. Construction throws when the data
  // folder cannot be made.
  Load();
}

TConfigManager::~TConfigManager() = default;

// Also supplies the fallbacks of the file readers: they pass the current member as the default, so
// a key missing from a file keeps the value set here.
void TConfigManager::SetDefaults() {
  FQuellinServerUrl = kDefaultQuellinServerUrl;
  FQuellinFileManagerServerUrl = kDefaultQuellinFileManagerServerUrl;
  FAppUpdateServerUrl = kDefaultAppUpdateServerUrl;
  FNorvikServerUrl = kDefaultNorvikServerUrl;
  FQuellinMailSizeLimit = kDefaultQuellinMailSizeLimit;
  FNorvikUserPwd.clear();
  FApplicationVersion = kDefaultApplicationVersion;
  FQuellinContactInformationUrl = kDefaultQuellinContactInformationUrl;
  FBexilLanguage.clear();
  FPasswordKey = vostra::kDefaultPasswordKey;
  FPromotKey = kDefaultPromotKey;
  FCaFile.clear();
  FAppPath = WithTrailingSeparator(vostra::platform::ProgramFolder());
  FConfigFileName = vostra::platform::ProgramIniFile();
  FDataPath.clear();
  FTranslateLanguageList->Clear();
  FAccountInfoTemplateList->Clear();
  FStatusBarVisible = true;
  FMailPreviewVisible = true;
  FSkinFileName = kDefaultSkinFileName;
  FBexilAppId.clear();
  FDefaultZelkor = false;
  FDefaultRun = false;
  FEmailRemind = true;
  FDebugSwitch = false;
  FPromotActive = false;
  FApplicationExitNeedClearAllData = false;
  // Covers the members below, which their getters read under the same lock.
  std::lock_guard lock(FLock);
  FCloudUserName = kDefaultCloudUserName;
  FMailEncoding = kDefaultMailEncoding;
  FDefaultAccountId = nullptr;
  FAccountResPath =
      TRcResPath::Create({TRcResId::Create(rtCloudAccount, std::string(kDefaultCloudUserName))});
}

// The order matters. The program's ini file names the base data path, so it is read before the
// data folder is chosen; the data folder must be known before the preferences and user settings in
// it are read; the slashes are added once the ini file has had its chance to replace the URLs.
void TConfigManager::Load() {
  SetDefaults();
  std::string baseDataPath;
  ReadProgramConfig(baseDataPath);
  ReadTranslateLanguages(FAppPath / kTranslateLanguageFile);
  ReadAccountInfoTemplates(FAppPath / kAccountInfoTemplateFile);
  const bool debug = vostra::TCommandLine::Program().HasSwitch(kDebugSwitch);
  ChooseDataPath(baseDataPath);
  // Read after the ini file and the file beside the program, so a section in the data folder wins
  // over both.
  ReadTranslateLanguages(FDataPath / kTranslateLanguageFile);
  ReadPreferSet();
  FQuellinServerUrl = WithTrailingSlash(FQuellinServerUrl);
  FAppUpdateServerUrl = WithTrailingSlash(FAppUpdateServerUrl);
  FNorvikServerUrl = WithTrailingSlash(FNorvikServerUrl);
  ReadUserConfig();
  // The presence of the file decides; its content is not read here.
  FPromotActive = FileExists(FAppPath / kPromotActiveFile);
  SetDebugSwitch(debug);
  // Waits until the ini file has been read, because that can replace the version shown in the
  // title.
  FMainFormTitleBase = vostra::SafeSprintf(kTextMainFormTitleBase, FApplicationVersion);
}

// aBaseDataPath gets its default before the early return, so the caller has a usable value even
// without an ini file.
void TConfigManager::ReadProgramConfig(std::string& aBaseDataPath) {
  aBaseDataPath = kDefaultBaseDataPath;
  if (!FileExists(FConfigFileName)) return;
  vostra::TIniFile ini(FConfigFileName);
  FQuellinServerUrl = ini.ReadString(kSectionServer, "Url", FQuellinServerUrl);
  FQuellinFileManagerServerUrl =
      ini.ReadString(kSectionServer, "FileManagerServerUrl", FQuellinFileManagerServerUrl);
  FAppUpdateServerUrl = ini.ReadString(kSectionServer, "AppUpdateServerUrl", FAppUpdateServerUrl);
  FNorvikServerUrl = ini.ReadString(kSectionServer, "NorvikServerUrl", FNorvikServerUrl);
  SetCloudUserName(ini.ReadString(kSectionApplication, "CloudUserName", CloudUserName()));
  FNorvikUserPwd = ini.ReadString(kSectionApplication, "NorvikUserPwd", FNorvikUserPwd);
  aBaseDataPath =
      vostra::LowerCase(ini.ReadString(kSectionApplication, "BaseDataPath", aBaseDataPath));
  if (auto lines = ReadIniSectionLines(FConfigFileName, kSectionTranslateLanguage))
    FillTranslateLanguageList(*FTranslateLanguageList, *lines);
  FQuellinMailSizeLimit = ini.ReadInteger(kSectionServer, "MailSizeLimit", FQuellinMailSizeLimit);
  FApplicationVersion = ini.ReadString(kSectionApplication, "Version", FApplicationVersion);
  FQuellinContactInformationUrl = ini.ReadString(
      kSectionApplication, "QuellinContactInformationUrl", FQuellinContactInformationUrl);
  FBexilLanguage = ini.ReadString(kSectionApplication, "AppLanguage", FBexilLanguage);
  FPasswordKey = ini.ReadString(kSectionSecurity, "PasswordKey", FPasswordKey);
  FPromotKey = ini.ReadString(kSectionSecurity, "PromotKey", FPromotKey);
  FCaFile = ini.ReadString(kSectionSecurity, "CaFile", FCaFile);
}

void TConfigManager::ReadTranslateLanguages(const std::filesystem::path& aFile) {
  // A source with the section replaces the list; one without leaves it.
  if (auto lines = ReadIniSectionLines(aFile, kSectionTranslateLanguage))
    FillTranslateLanguageList(*FTranslateLanguageList, *lines);
}

// Takes the domains from the keys of one section and the values of a domain from a section of its
// own. The old list is cleared only once the main section is found, so a missing file or section
// leaves it as it was.
void TConfigManager::ReadAccountInfoTemplates(const std::filesystem::path& aFile) {
  if (!FileExists(aFile)) return;
  vostra::TIniFile ini(aFile);
  if (!ini.SectionExists(kSectionAccountInfoTemplate)) return;
  FAccountInfoTemplateList->Clear();
  for (const auto& key : ini.ReadSection(kSectionAccountInfoTemplate)) {
    const std::string domain = vostra::LowerCase(vostra::Trim(key));
    // Lower-casing makes "Example.com" and "example.com" the same domain: the first one added
    // stays, and blank keys are passed over.
    if (domain.empty() || FAccountInfoTemplateList->IndexOfDomain(domain) >= 0) continue;
    // Built from the trimmed, lower-cased domain, not from the key as written: " Example.COM "
    // leads to "AccountInfoTemplate.example.com". A domain without that section is left out.
    const std::string section = std::string(kSectionAccountInfoTemplate) + "." + domain;
    if (!ini.SectionExists(section)) continue;
    TAccountInfoTemplateValues values;
    values.Domain = domain;
    // A missing server name is formed from the domain: example.com gives pop3.example.com here and
    // smtp.example.com below.
    values.Pop3 = ini.ReadString(section, "Pop3", "pop3." + domain);
    values.Pop3UseSsl = ini.ReadBool(section, "Pop3UseSsl", false);
    // The default port depends on the SSL flag, so the flag has to be read first: with Pop3UseSsl
    // on and no Pop3Port the port is 995, the one that speaks TLS from the first byte; with it
    // off, 110.
    values.Pop3Port = ini.ReadInteger(section, "Pop3Port", values.Pop3UseSsl ? 995 : 110);
    values.Smtp = ini.ReadString(section, "Smtp", "smtp." + domain);
    values.SmtpUseSsl = ini.ReadBool(section, "SmtpUseSsl", false);
    values.SmtpPort = ini.ReadInteger(section, "SmtpPort", values.SmtpUseSsl ? 465 : 25);
    // Any other text, a misspelt one included, gives unmName.
    values.UserNameMode =
        vostra::SameText(ini.ReadString(section, "UserNameMode", "name"), "NameDomain")
            ? unmNameDomain
            : unmName;
    FAccountInfoTemplateList->Add(vostra::MakeRef<TRcAccountInfoTemplate>(std::move(values)).get());
  }
}

// Makes the folder when it is missing and throws when that fails, so FDataPath is set only once
// the folder is there. A folder that exists already keeps its permissions.
void TConfigManager::ChooseDataPath(const std::string& aBaseDataPath) {
  const auto folder = ChooseMailDataFolder(aBaseDataPath, kMailDataSubFolder);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    // The folder is looked up again, so a creation call that reports no error is not taken as
    // proof.
    if (ec || !std::filesystem::is_directory(folder)) {
      throw vostra::Exception(std::string(kTextMailDataFolderNotMade) +
                              vostra::platform::PathToUtf8(folder));
    }
    // Mail passwords and mails lie below: a folder made here is the user's alone.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  }
  FDataPath = WithTrailingSeparator(folder);
}

std::filesystem::path TConfigManager::PreferSetFile() const { return FDataPath / kPreferSetFile; }

std::filesystem::path TConfigManager::AccountsFolder() const { return FDataPath / "Accounts" / ""; }

// Without the file or its section the defaults stay, and FBexilAppId stays empty.
void TConfigManager::ReadPreferSet() {
  const auto file = PreferSetFile();
  if (!FileExists(file)) return;
  vostra::TIniFile ini(file);
  if (!ini.SectionExists(kSectionPreferSet)) return;
  FStatusBarVisible = ini.ReadBool(kSectionPreferSet, "StatusBarVisible", FStatusBarVisible);
  FMailPreviewVisible = ini.ReadBool(kSectionPreferSet, "MailPreviewVisible", FMailPreviewVisible);
  FSkinFileName = ini.ReadString(kSectionPreferSet, "BexilSkinFile", FSkinFileName);
  const std::string accountId = ini.ReadString(kSectionPreferSet, "DefaultAccountId", "");
  if (!accountId.empty()) {
    // The value came from this very file: holding it is all the setter would add.
    std::lock_guard lock(FLock);
    FDefaultAccountId = TRcResId::Create(rtCloudAccount, accountId);
  }
  FBexilAppId = vostra::Trim(ini.ReadString(kSectionPreferSet, "BexilAppID", ""));
  // A missing or blank id is made here and written back, so that later loads find the same one. A
  // failed write is only logged: the new id still holds for this run.
  if (FBexilAppId.empty()) {
    FBexilAppId = NewHexId();
    ini.WriteString(kSectionPreferSet, "BexilAppID", FBexilAppId);
    vostra::Ref<vostra::IError> error;
    if (!ini.UpdateFile(&error))
      vostra::TLog::O(vostra::lolWorn, "BexilAppID not written to BexilClient.cfg",
                      vostra::TError::MessageOf(error));
  }
}

// The table is set up before the first load from it. A key with no stored value leaves its member
// alone, while a stored text that is no boolean gives the literal passed here, which for the three
// flags matches SetDefaults; keep the two in step.
void TConfigManager::ReadUserConfig() {
  const auto folder = AccountsFolder();
  TSqliteDbUserConfig::InitUserConfigTable(folder);
  auto read = [&](const char* aKey) { return TSqliteDbUserConfig::Load(folder, aKey); };
  if (auto value = read(kUserConfigDefaultZelkor))
    FDefaultZelkor = BoolFromText(value->Value(), false);
  if (auto value = read(kUserConfigDefaultRun)) FDefaultRun = BoolFromText(value->Value(), false);
  if (auto value = read(kUserConfigEmailRemind)) FEmailRemind = BoolFromText(value->Value(), true);
  if (auto value = read(kUserConfigMailEncoding)) {
    // Taken after the load from the database, so readers of the encoding wait only for the
    // assignment.
    std::lock_guard lock(FLock);
    FMailEncoding = value->Value();
  }
}

// Opening, changing and writing the file happen under one hold of FLock, so two setters at once
// cannot undo each other's key. Setters that need the lock for their own member take it after this
// call has returned.
void TConfigManager::WritePreferSet(const char* aKey, const std::string& aValue) {
  std::lock_guard lock(FLock);
  vostra::TIniFile ini(PreferSetFile());
  ini.WriteString(kSectionPreferSet, aKey, aValue);
  vostra::Ref<vostra::IError> error;
  if (!ini.UpdateFile(&error)) throw vostra::Exception(vostra::TError::MessageOf(error));
}

// Does not take FLock; a setter whose member is guarded locks it afterwards.
void TConfigManager::WriteUserConfig(const char* aKey, const std::string& aValue) {
  auto config = vostra::MakeRef<TRcUserConfig>(aKey, aValue);
  TSqliteDbUserConfig::Save(AccountsFolder(), *config);
}

// When the write throws, the member keeps its old value and the observers hear nothing. This file
// holds "1" or "0", while the user settings hold "True" or "False".
void TConfigManager::SetStatusBarVisible(bool aValue) {
  WritePreferSet("StatusBarVisible", aValue ? "1" : "0");
  FStatusBarVisible = aValue;
  FObservable->Notify([](IConfigObserver& aObserver) { aObserver.OnChanged(); });
}

void TConfigManager::SetMailPreviewVisible(bool aValue) {
  WritePreferSet("MailPreviewVisible", aValue ? "1" : "0");
  FMailPreviewVisible = aValue;
  FObservable->Notify([](IConfigObserver& aObserver) { aObserver.OnChanged(); });
}

vostra::Ref<TRcResId> TConfigManager::DefaultAccountId() const {
  std::lock_guard lock(FLock);
  return FDefaultAccountId;
}

// A null id is stored as empty text, which ReadPreferSet takes as no default account.
void TConfigManager::SetDefaultAccountId(TRcResId* aValue) {
  WritePreferSet("DefaultAccountId", aValue ? aValue->Id() : std::string());
  std::lock_guard lock(FLock);
  FDefaultAccountId = aValue;
}

void TConfigManager::SetDefaultZelkor(bool aValue) {
  WriteUserConfig(kUserConfigDefaultZelkor, BoolText(aValue));
  FDefaultZelkor = aValue;
}

void TConfigManager::SetDefaultRun(bool aValue) {
  WriteUserConfig(kUserConfigDefaultRun, BoolText(aValue));
  FDefaultRun = aValue;
}

void TConfigManager::SetEmailRemind(bool aValue) {
  WriteUserConfig(kUserConfigEmailRemind, BoolText(aValue));
  FEmailRemind = aValue;
}

// Hands out a copy made under the lock, so the caller's text does not change when another thread
// sets a new encoding.
std::string TConfigManager::MailEncoding() const {
  std::lock_guard lock(FLock);
  return FMailEncoding;
}

void TConfigManager::SetMailEncoding(const std::string& aValue) {
  WriteUserConfig(kUserConfigMailEncoding, aValue);
  std::lock_guard lock(FLock);
  FMailEncoding = aValue;
}

// Changes memory only. Turning the switch off does not bring back the earlier log mode.
void TConfigManager::SetDebugSwitch(bool aValue) {
  FDebugSwitch = aValue;
  if (aValue) vostra::SetLogToMode(vostra::lmFileAndView);
}

vostra::IResPath TConfigManager::AccountPath() const {
  std::lock_guard lock(FLock);
  return FAccountPath;
}

void TConfigManager::SetAccountPath(const vostra::IResPath& aValue) {
  std::lock_guard lock(FLock);
  FAccountPath = aValue;
}

std::string TConfigManager::CloudUserName() const {
  std::lock_guard lock(FLock);
  return FCloudUserName;
}

// Changes the name in memory only; the ini file it may have come from is not written.
void TConfigManager::SetCloudUserName(const std::string& aValue) {
  std::lock_guard lock(FLock);
  FCloudUserName = aValue;
}

vostra::Ref<TRcResPath> TConfigManager::AccountResPath() const {
  std::lock_guard lock(FLock);
  return FAccountResPath;
}

void TConfigManager::SetAccountResPath(TRcResPath* aValue) {
  vostra::Ref<TRcResPath> old;  // released after the lock is left
  std::lock_guard lock(FLock);
  // Compares the objects, not their content: an equal path in another object still replaces the
  // one held.
  if (FAccountResPath.get() == aValue) return;
  old = std::exchange(FAccountResPath, vostra::Ref<TRcResPath>(aValue));
}

// Goes from the logged-in account to its platform account and makes the matching local account the
// default. AccountPath has to name the login beforehand. A missing account manager, login or
// platform account throws before a local account is created or a setting is changed.
void TConfigManager::RefreshInquiryAccount() {
  biz::TAccountManager* bizAccounts = biz::BizAccountManager();
  TAccountManager* accounts = AccountManager();
  if (accounts == nullptr) throw vostra::Exception(kTextAccountManagerNotBuilt);

  auto login = bizAccounts->GetAccount(AccountPath());
  if (!login) throw vostra::Exception(kTextNoLoggedInAccount);
  const biz::TAccount& account = *login->OAccount();
  const vostra::IResPath folder = bizAccounts->RealAccountFolderPath();
  // Without a folder path the lookup is skipped and user is null, so this case ends in the same
  // exception as an account that is not found.
  auto user = folder ? bizAccounts->GetRealAccount(folder->Append(vostra::MakeRef<vostra::TResId>(
                                                       biz::ResType_RealAccount, account.RealId)),
                                                   account.Password)
                     : nullptr;
  if (!user) throw vostra::Exception(kTextNoPlatformAccount);
  const biz::TRealAccount& platform = *user->ORealAccount();
  vostra::TLog::OFmt(vostra::lolWorn, "%s %s", platform.Account, platform.Profile_Email);

  auto path = accounts->GetAccountResPath(platform.Account);
  // A platform account met for the first time gets its local account created and saved first, so
  // the default id stored below does not run ahead of it.
  if (!accounts->AccountExistsByResPath(path.get())) {
    auto created = accounts->CreateNewAccount(platform.Account);
    accounts->SaveAccount(created.get());
  }
  // The last part of the path serves as the id. This call writes to disk and can throw, in which
  // case FAccountResPath still names the previous account.
  SetDefaultAccountId(path->Last());
  SetAccountResPath(path.get());
}

void TConfigManager::RegisterObserver(const vostra::Ref<IConfigObserver>& aObserver) {
  FObservable->RegisterObserver(aObserver);
}

void TConfigManager::UnregisterObserver(const vostra::Ref<IConfigObserver>& aObserver) {
  FObservable->UnRegisterObserver(aObserver);
}

std::string TConfigManager::EncryDes(const std::string& aStr) const {
  // The cipher's text forms keep one byte per character: anything wider would
  // come out as a different password.
  for (char16_t unit : vostra::Utf8ToUtf16(aStr)) {
    // 0xFF is the highest unit that fits in one byte: é (U+00E9) passes, € (U+20AC) throws.
    if (unit > 0xFF) throw vostra::Exception(kTextPasswordUnsupportedChar);
  }
  // The result is "2" followed by the cipher's hex text; DecryDes relies on there being one
  // character in front.
  return "2" + vostra::DesEncryptHex(aStr, FPasswordKey);
}

// The first character is dropped without being looked at, so text passed in must carry one. Both
// directions use FPasswordKey: after a change of PasswordKey, texts made before it no longer give
// back their passwords.
std::string TConfigManager::DecryDes(const std::string& aStr) const {
  return vostra::DesDecryptHex(WithoutFirstCharacter(aStr), FPasswordKey);
}

}  // namespace inquiry
