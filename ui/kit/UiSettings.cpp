/*
 * Fills a settings object from an ini file. Load names the program's own file and LoadFrom does
 * the reading. The object starts with its defaults, and each single value is read with the current
 * one as fallback, so a missing key leaves the default in place.
 */
#include "ui/kit/UiSettings.h"

#include <algorithm>

#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/util/IniFile.h"

namespace ui {

namespace {

constexpr const char* kSectionDevelop = "Develop";
constexpr const char* kSectionLinks = "Links";

// Each separator ends a host and empty pieces are dropped, so "A.com, b.com;" gives a.com and
// b.com.
std::vector<std::string> HostList(const std::string& aText) {
  std::vector<std::string> hosts;
  std::string host;
  auto flush = [&] {
    if (!host.empty()) hosts.push_back(vostra::LowerCase(host));
    host.clear();
  };
  for (char c : aText) {
    if (c == ',' || c == ';' || c == ' ' || c == '\t')
      flush();
    else
      host += c;
  }
  // The last host has no separator behind it and would be lost without this.
  flush();
  return hosts;
}

// One digit 1 to 4 per corner of the logo.
bool IsDebugMenuCode(const std::string& aCode) {
  return aCode.size() == 8 &&
         std::all_of(aCode.begin(), aCode.end(), [](char c) { return c >= '1' && c <= '4'; });
}

}  // namespace

TUiSettings TUiSettings::Load() { return LoadFrom(vostra::platform::ProgramIniFile()); }

TUiSettings TUiSettings::LoadFrom(const std::filesystem::path& aFile) {
  vostra::TIniFile ini(aFile);
  TUiSettings settings;
  auto read = [&ini](const char* aSection, const char* aKey, std::string& aValue) {
    aValue = ini.ReadString(aSection, aKey, aValue);
  };
  read(kSectionDevelop, "DebugMenuCode", settings.FDebugMenuCode);
  // A present but malformed entry such as "3115" is no missing key, so it needs this check of its
  // own.
  if (!IsDebugMenuCode(settings.FDebugMenuCode)) settings.FDebugMenuCode = kDefaultDebugMenuCode;
  read(kSectionDevelop, "TestMailAccount", settings.FTestMailAccount);
  read(kSectionLinks, "ImHost", settings.FImHost);
  read(kSectionLinks, "ImKey", settings.FImKey);
  read(kSectionLinks, "Hotline", settings.FHotline);
  read(kSectionLinks, "AttachIconUrl", settings.FAttachIconUrl);
  settings.FSignOnHosts = HostList(ini.ReadString(kSectionLinks, "SignOnHosts", ""));
  return settings;
}

}  // namespace ui
