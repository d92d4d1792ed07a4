#pragma once

#include <fmt/printf.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/arc/ArcObject.h"
#include "framework/core/Types.h"
#include "framework/util/SafeSprintf.h"

namespace vostra {

// Fixed texts of the log: the main thread's name and the first and last lines.
inline constexpr const char* kTextLogMainThread = "主线程";
inline constexpr const char* kTextLogStarted = "Log 启动";
inline constexpr const char* kTextLogEnded = "Log 结束";

enum TLogOutLevel { lolError = 0, lolWorn = 1, lolInfo = 2, lolDebug = 3 };

// Where the log goes: nowhere, a file, or a file and the live view.
enum TLogToMode { lmNull = 0, lmFile = 1, lmFileAndView = 2 };

// Guard of a method's entry and exit records; the exit record is written
// when the last reference goes.
class ILogMethodEnterExit : public virtual IArcObject {
 public:
  virtual void SetExitTag(const std::string& aTag) = 0;
};

// The one log of the program and all its threads. Records of level L are
// written only when the mode is not Null and L <= the configured level.
// The log has no call that writes a form body or a key: callers never pass
// secrets to it.
class TLog {
 public:
  TLog() = delete;

  static void O(TLogOutLevel aLevel, std::string_view aMsg);
  // A message with a value shown beside it.
  static void O(TLogOutLevel aLevel, std::string_view aMsg, std::string_view aValue);
  // A printf-style formatted message; a bad format never raises.
  template <class... A>
  static void OFmt(TLogOutLevel aLevel, std::string_view aFmt, const A&... aArgs) {
    if (!IsWritten(aLevel)) return;
    O(aLevel, SafeSprintf(aFmt, aArgs...));
  }
  static void OutDateTime(TLogOutLevel aLevel, std::string_view aMsg, TDateTime aValue);
  static void MEnter(TLogOutLevel aLevel, std::string_view aMsg);
  static void MExit(TLogOutLevel aLevel, std::string_view aMsg);
  static void AddSeparator(TLogOutLevel aLevel);

  static Ref<ILogMethodEnterExit> MEnterExit(TLogOutLevel aEnterLevel, TLogOutLevel aExitLevel,
                                             std::string_view aName);
  static void M(TLogOutLevel aEnterLevel, TLogOutLevel aExitLevel, std::string_view aName,
                const std::function<void()>& aProc);
  static void Mid(std::string_view aName, const std::function<void()>& aProc) {
    M(lolInfo, lolDebug, aName, aProc);
  }
  static void Mdd(std::string_view aName, const std::function<void()>& aProc) {
    M(lolDebug, lolDebug, aName, aProc);
  }
  static void Mii(std::string_view aName, const std::function<void()>& aProc) {
    M(lolInfo, lolInfo, aName, aProc);
  }
  // Run aProc only when that level is being written (keeps building debug texts cheap).
  static void D(const std::function<void()>& aProc);
  static void I(const std::function<void()>& aProc);

  // Names the calling thread in the log as "<name>[<system thread id>]".
  static void UpdateCurrentThreadName(std::string_view aName);

  static bool IsWritten(TLogOutLevel aLevel);
  static TLogToMode Mode();
  static TLogOutLevel Level();

  // Names the calling thread kTextLogMainThread, reads [Log] LogToMode and LogOutLevel
  // of the program's INI file (platform::ProgramIniFile()), lets the switches
  // "LogToMode" and "LogOutLevel" of aArgs override them (aArgs as main gets
  // them: aArgs[0] is the program), applies the mode and writes a reset
  // separator and kTextLogStarted. The file is Log/<yyyymmddhhnnss>.csl beside the
  // program, else in <AppDataFolder>/Orvane/Log; the live view is standard
  // error (the debugger output on Windows).
  static void Start(const std::vector<std::string>& aArgs);
  // Starts the log of a program that has no settings for it: records of
  // aLevel and above go to aFile (added to the end; rotated at the same size
  // as the program's log), in the same format and with the same first lines
  // as Start writes. The calling thread is named kTextLogMainThread.
  static void StartFile(const std::filesystem::path& aFile, TLogOutLevel aLevel);
  // Writes kTextLogEnded, closes the file and switches the log off.
  static void Stop();
};

// Switches the destination (the mail side's debug switch uses mode 2).
void SetLogToMode(TLogToMode aMode);

}  // namespace vostra
