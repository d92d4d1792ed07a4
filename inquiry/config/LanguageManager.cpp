/*
 * Picks the application and source languages from two configuration files, then loads the matching
 * text table and copies its common captions into fields. The constructor's order matters: the
 * application language decides which table is opened, and the captions are looked up in that
 * table. Later setters change the kept choice and the data folder's file, but do not reload the
 * table or captions, so texts stay in the language chosen at construction.
 */
#include "inquiry/config/LanguageManager.h"

#include <chrono>
#include <climits>
#include <system_error>

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/util/IniFile.h"
#include "inquiry/config/Defaults.h"
#include "inquiry/config/MailDataFolder.h"

namespace inquiry {

namespace {

constexpr const char* kSectionAppSet = "AppSet";
constexpr const char* kSectionLanguage = "Language";
// The numbers stored in the file differ from the enum's values (English is 2 here but 0 in the
// enum), so convert through FromValue and WriteAppSet, never by a cast.
constexpr int kEnglishValue = 2;
constexpr int kChineseValue = 1;
// Passed as the default when reading, so a missing key can be told from a stored number.
constexpr int kNoValue = INT_MIN;

// A file's last-write time in the two-second steps older file systems keep;
// 0 for a missing file.
std::int64_t FileAge(const std::filesystem::path& aFile) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(aFile, ec)) return 0;
  auto written = std::filesystem::last_write_time(aFile, ec);
  if (ec) return 0;
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::file_clock::to_sys(written).time_since_epoch())
                     .count();
  // Rounds down for times before 1970 too: -3 gives (-4) / 2 = -2, where plain division would give
  // -1. Seconds 4 and 5 both give 2 and so count as equally old.
  return seconds >= 0 ? seconds / 2 : (seconds - 1) / 2;
}

int ReadAppSet(const std::filesystem::path& aFile, const char* aKey) {
  vostra::TIniFile ini(aFile);
  return ini.ReadInteger(kSectionAppSet, aKey, kNoValue);
}

// Anything but 2, including kNoValue, means Chinese.
TZelkorLanguage FromValue(int aValue) { return aValue == kEnglishValue ? clEnglish : clChinese; }

}  // namespace

TLanguageManager::TLanguageManager() {
  ChooseLanguages();
  LoadTable();
  ReadCaptions();
}

void TLanguageManager::ChooseLanguages() {
  const auto programConfig = vostra::platform::ProgramIniFile();
  std::string baseDataPath(kDefaultBaseDataPath);
  std::error_code ec;
  if (std::filesystem::is_regular_file(programConfig, ec)) {
    vostra::TIniFile ini(programConfig);
    baseDataPath = ini.ReadString("Application", "BaseDataPath", baseDataPath);
  }
  // The data folder's file has the same name as the program's. FDataConfigFile stays empty when it
  // does not exist, which later turns WriteAppSet into a no-op.
  const auto dataConfig =
      ChooseMailDataFolder(baseDataPath, kLanguageDataSubFolder) / programConfig.filename();
  if (std::filesystem::is_regular_file(dataConfig, ec)) FDataConfigFile = dataConfig;

  int appLanguage = kNoValue;
  // The data folder's file wins only when strictly newer; a tie goes to the program's file. A
  // missing program file has age 0. If the newer file lacks the key, the program's file is asked
  // next, but an older data file is not consulted at all.
  if (!FDataConfigFile.empty() && FileAge(FDataConfigFile) > FileAge(programConfig))
    appLanguage = ReadAppSet(FDataConfigFile, "AppLanguage");
  if (appLanguage == kNoValue && std::filesystem::is_regular_file(programConfig, ec))
    appLanguage = ReadAppSet(programConfig, "AppLanguage");
  FAppLanguage = FromValue(appLanguage);
  // The source language comes from the data folder's file alone, whatever its age.
  FSourceLanguage = FDataConfigFile.empty()
                        ? clChinese
                        : FromValue(ReadAppSet(FDataConfigFile, "SourceLanguage"));
}

void TLanguageManager::LoadTable() {
  const char* skin = AppLanguage() == clEnglish ? "English" : "Default";
  const auto file = vostra::platform::ProgramFolder() / "Skin" / skin / "Message.cfg";
  vostra::TIniFile ini(file);
  // Without a table the program goes on: LanguageId then gives empty texts and ServerInfoText
  // returns its input.
  if (!ini.Loaded()) {
    vostra::TLog::O(vostra::lolWorn, "language table not found",
                    vostra::platform::PathToUtf8(file));
    return;
  }
  for (const auto& key : ini.ReadSection(kSectionLanguage))
    FTable.emplace(vostra::LowerCase(key), ini.ReadString(kSectionLanguage, key, ""));
}

void TLanguageManager::ReadCaptions() {
  const std::pair<std::string*, int> captions[] = {
      {&FOk, 6001},       {&FCancle, 6002},      {&FYes, 6003},      {&FNo, 6004},
      {&FClose, 6005},    {&FSave, 6006},        {&FMail, 6007},     {&FMinixize, 6008},
      {&FMaximize, 6009}, {&FNormal, 6010},      {&FQuestion, 6011}, {&FError, 6012},
      {&FWarning, 6013},  {&FInformation, 6014}, {&FEnglish, 6015},  {&FJapanese, 6016},
      {&FRussian, 6017},  {&FFrench, 6018},      {&FSpanish, 6019},  {&FArabic, 6020},
      {&FChinese, 6023},  {&FDeleteMsg, 6085},
  };
  // A number the table lacks leaves its caption empty.
  for (const auto& [caption, id] : captions) *caption = LanguageId(id);
}

std::string TLanguageManager::LanguageId(int aId) const {
  auto found = FTable.find(std::to_string(aId));
  return found == FTable.end() ? std::string() : found->second;
}

std::string TLanguageManager::ServerInfoText(const std::string& aInfo) const {
  auto id = vostra::ParseInteger<int>(vostra::Trim(aInfo));
  if (!id) return aInfo;
  // Searched directly rather than through LanguageId, so that an entry with an empty text is still
  // told apart from a missing one.
  auto found = FTable.find(std::to_string(*id));
  return found == FTable.end() ? aInfo : found->second;
}

void TLanguageManager::WriteAppSet(const char* aKey, TZelkorLanguage aValue) {
  std::error_code ec;
  // Checked again at each write, so a file deleted since the start is not created anew.
  if (FDataConfigFile.empty() || !std::filesystem::is_regular_file(FDataConfigFile, ec)) return;
  vostra::TIniFile ini(FDataConfigFile);
  ini.WriteInteger(kSectionAppSet, aKey, aValue == clEnglish ? kEnglishValue : kChineseValue);
  vostra::Ref<vostra::IError> error;
  // A failed write is only logged; the setter has already stored the new value, which holds until
  // the program ends.
  if (!ini.UpdateFile(&error))
    vostra::TLog::O(vostra::lolWorn, "language choice not written",
                    vostra::TError::MessageOf(error));
}

void TLanguageManager::SetAppLanguage(TZelkorLanguage aValue) {
  FAppLanguage = aValue;
  WriteAppSet("AppLanguage", aValue);
}

void TLanguageManager::SetSourceLanguage(TZelkorLanguage aValue) {
  FSourceLanguage = aValue;
  WriteAppSet("SourceLanguage", aValue);
}

}  // namespace inquiry
