/*
 * Finds the program's own file and the user's folders. ProgramFolder, ProgramName and
 * ProgramIniFile all derive from ProgramFile, so an override set through OverrideProgramFolder
 * reaches each of them. AppDataFolder, StateFolder and ConfigFolder try environment variables
 * first and then a path below the home folder; they neither create the result nor check that it
 * exists. Paths and text are converted by PathFromUtf8 and PathToUtf8.
 */
#include "framework/platform/Paths.h"

#include <cstdlib>
#include <mutex>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace vostra::platform {

namespace {

// Guards the two values below, so that a reader gets a folder and a name that were set together.
std::mutex gOverrideLock;
std::filesystem::path gFolderOverride;
std::string gNameOverride;

std::filesystem::path RealProgramFile() {
#ifdef _WIN32
  std::wstring buf(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  // Cuts the buffer to the length written; a failed call returns 0 and so gives an empty path.
  buf.resize(n);
  return std::filesystem::path(buf);
#else
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
#endif
}

std::string EnvText(const char* aName) {
  const char* v = std::getenv(aName);
  // Unset and empty variables look the same to callers.
  return v ? std::string(v) : std::string();
}

// The user's home folder: $HOME, else the account's entry.
std::string HomeFolder() {
  auto home = EnvText("HOME");
#ifndef _WIN32
  if (home.empty()) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    // Holds the strings that entry points to, so pw_dir is copied into home before the buffer
    // goes. A user without an entry gives a zero result with found still null, hence the separate
    // test.
    std::string buffer(16384, '\0');
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
      home = found->pw_dir;
  }
#endif
  return home;
}

}  // namespace

std::filesystem::path ProgramFile() {
  {
    std::lock_guard lock(gOverrideLock);
    if (!gFolderOverride.empty()) {
      // The lock is held here and is not recursive, so this must call RealProgramFile, which takes
      // no lock, and not ProgramFile. Folder /work/t with name demo gives /work/t/demo.
      auto name = gNameOverride.empty() ? RealProgramFile().stem().string() : gNameOverride;
      return gFolderOverride / name;
    }
  }
  return RealProgramFile();
}

std::filesystem::path ProgramFolder() { return ProgramFile().parent_path(); }

std::string ProgramName() { return PathToUtf8(ProgramFile().stem()); }

// The extension is added to the stem: /opt/app/demo.bin leads to /opt/app/demo.cfg.
std::filesystem::path ProgramIniFile() { return ProgramFolder() / (ProgramName() + ".cfg"); }

void OverrideProgramFolder(const std::filesystem::path& aFolder, std::string_view aProgramName) {
  std::lock_guard lock(gOverrideLock);
  gFolderOverride = aFolder;
  gNameOverride = std::string(aProgramName);
}

std::filesystem::path AppDataFolder() {
#ifdef _WIN32
  auto appData = EnvText("APPDATA");
  if (!appData.empty()) return PathFromUtf8(appData);
#endif
  auto xdg = EnvText("XDG_DATA_HOME");
  if (!xdg.empty()) return PathFromUtf8(xdg);
  // Never a shared folder: without any home the data stays beside the program.
  auto home = HomeFolder();
  if (home.empty()) return ProgramFolder();
  return PathFromUtf8(home) / ".local" / "share";
}

std::filesystem::path StateFolder() {
#ifdef _WIN32
  auto local = EnvText("LOCALAPPDATA");
  if (!local.empty()) return PathFromUtf8(local);
#endif
  auto xdg = PathFromUtf8(EnvText("XDG_STATE_HOME"));
  // An unset variable gives an empty path, which is not absolute, so this one test passes over
  // unset, empty and relative values.
  if (xdg.is_absolute()) return xdg;
  auto home = HomeFolder();
  if (home.empty()) return {};
  return PathFromUtf8(home) / ".local" / "state";
}

std::string EnvironmentText(std::string_view aName) {
#ifdef _WIN32
  // Looked up through the wide interface, so names and values outside the ANSI code page come
  // through.
  std::wstring name = PathFromUtf8(aName).wstring();
  const wchar_t* v = _wgetenv(name.c_str());
  return v ? PathToUtf8(std::filesystem::path(v)) : std::string();
#else
  return EnvText(std::string(aName).c_str());
#endif
}

std::filesystem::path ConfigFolder() {
#ifdef _WIN32
  auto appData = EnvText("APPDATA");
  if (!appData.empty()) return PathFromUtf8(appData);
#endif
  auto xdg = PathFromUtf8(EnvText("XDG_CONFIG_HOME"));
  if (xdg.is_absolute()) return xdg;
  auto home = HomeFolder();
  // Empty tells the caller that there is no place of the user's own; no shared folder is put in
  // its stead.
  if (home.empty()) return {};
  return PathFromUtf8(home) / ".config";
}

std::filesystem::path TempFolder() {
#ifdef _WIN32
  std::error_code ec;
  auto p = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path() : p;
#else
  // The variable is taken as it stands: a folder it names that is missing
  // stays missing (and callers cache nothing) rather than falling back to
  // another, shared folder the user never chose.
  for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    auto value = EnvText(name);
    if (!value.empty()) return PathFromUtf8(value);
  }
  return "/tmp";
#endif
}

std::filesystem::path PathFromUtf8(std::string_view aUtf8) {
  // The u8string type marks the bytes as UTF-8. From a plain std::string, Windows would read them
  // in its narrow code page.
  return std::filesystem::path(std::u8string(aUtf8.begin(), aUtf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& aPath) {
  // u8string yields char8_t text, which is copied unit by unit into a std::string without changing
  // the bytes.
  auto u8 = aPath.u8string();
  return std::string(u8.begin(), u8.end());
}

}  // namespace vostra::platform
