#include "framework/log/Log.h"

#include <spdlog/details/os.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#ifdef _WIN32
#include <spdlog/sinks/msvc_sink.h>
#endif

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
#include "framework/util/CommandLine.h"
#include "framework/util/IniFile.h"

namespace vostra {

namespace {

// A log file is rotated at this size; the run keeps the newest parts
// ("<stamp>.csl", "<stamp>.1.csl", ...), so the end of a long run survives.
constexpr std::size_t kMaxFileBytes = 10240 * 1024;
constexpr std::size_t kKeptOlderParts = 4;

const std::string cSeparator(60, '-');
const std::string cResetSeparator(60, '=');

std::atomic<int> gMode{lmNull};
std::atomic<int> gLevel{lolWorn};

// The destinations; replaced only by SetLogToMode, read by every record.
struct TOutput {
  std::shared_ptr<spdlog::logger> Logger;
  spdlog::sink_ptr FileSink;
  spdlog::sink_ptr ViewSink;
};
// Never destroyed, so that records written from static destructors at exit
// find it intact; every record is flushed when written, nothing is lost.
//
// The destinations are replaced only while no record is being written
// through them, and by the replacing thread: a file is closed by the thread
// that stops the log, never by a writer that still held it, and a record
// begun before a stop never lands after the last line.
struct TOutputState {
  std::mutex Lock;
  std::condition_variable Changed;
  TOutput Output;
  // Records being written through Output.Logger.
  int Writers = 0;
  // Set while Output is replaced: new records wait until it is done.
  bool Replacing = false;
  // The file of StartFile; empty: a new file per run beside the program.
  std::filesystem::path FixedFile;
};
TOutputState& State() {
  static auto* state = new TOutputState;
  return *state;
}

// Holds the destinations for a replacement: waits for an earlier one to end
// and for the records under way; records that come meanwhile wait for it.
class TReplacement {
 public:
  TReplacement() : FState(State()), FLock(FState.Lock) {
    FState.Changed.wait(FLock, [this] { return !FState.Replacing; });
    FState.Replacing = true;
    FState.Changed.wait(FLock, [this] { return FState.Writers == 0; });
  }
  ~TReplacement() {
    FState.Replacing = false;
    FLock.unlock();
    FState.Changed.notify_all();
  }
  TReplacement(const TReplacement&) = delete;
  TReplacement& operator=(const TReplacement&) = delete;

  TOutputState& Held() { return FState; }

 private:
  TOutputState& FState;
  std::unique_lock<std::mutex> FLock;
};

thread_local std::string tThreadName;
thread_local int tDepth = 0;

std::string ThreadLabel(std::string_view aName) {
  return fmt::format("{}[{}]", aName, spdlog::details::os::thread_id());
}

const std::string& CurrentThreadLabel() {
  if (tThreadName.empty()) tThreadName = ThreadLabel("");
  return tThreadName;
}

const char* LevelLabel(TLogOutLevel aLevel) {
  switch (aLevel) {
    case lolError: return "ERROR";
    case lolWorn: return "WORN ";
    case lolInfo: return "INFO ";
    default: return "DEBUG";
  }
}

spdlog::level::level_enum LibraryLevel(TLogOutLevel aLevel) {
  switch (aLevel) {
    case lolError: return spdlog::level::err;
    case lolWorn: return spdlog::level::warn;
    case lolInfo: return spdlog::level::info;
    default: return spdlog::level::debug;
  }
}

// One record is one line of valid UTF-8 that no reader can split or misread.
// Invalid bytes become U+FFFD. Escapes, each starting with a backslash: the
// backslash itself as two, line feed and carriage return as \n and \r, other
// C0 controls and DEL as \xNN, C1 controls and the separators U+2028/U+2029
// as \uNNNN. Tab stays as it is.
std::string LineText(std::string_view aText) {
  std::string valid = IsValidUtf8(aText) ? std::string(aText) : Utf16ToUtf8(Utf8ToUtf16(aText));
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    auto u = static_cast<unsigned char>(valid[i]);
    auto next = [&](std::size_t aAhead) {
      return i + aAhead < valid.size() ? static_cast<unsigned char>(valid[i + aAhead]) : 0;
    };
    if (u == '\\') {
      out += "\\\\";
    } else if (u == '\n') {
      out += "\\n";
    } else if (u == '\r') {
      out += "\\r";
    } else if ((u < 0x20 && u != '\t') || u == 0x7F) {
      out += fmt::format("\\x{:02X}", u);
    } else if (u == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
      out += fmt::format("\\u{:04X}", next(1));
      i += 1;
    } else if (u == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
      out += next(2) == 0xA8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(u);
    }
  }
  return out;
}

std::string RecordLine(TLogOutLevel aLevel, std::string_view aText) {
  return fmt::format("{} {} {:{}}{}", LevelLabel(aLevel), CurrentThreadLabel(), "", 2 * tDepth,
                     LineText(aText));
}

void Emit(spdlog::logger& aLogger, TLogOutLevel aLevel, const std::string& aLine) {
  aLogger.log(LibraryLevel(aLevel), spdlog::string_view_t(aLine));
}

// Writes one record; aBypass skips the level test (start, end, reset). A
// record that comes while the log is stopped is dropped.
void Write(TLogOutLevel aLevel, std::string_view aText, bool aBypass = false) noexcept {
  try {
    if (aBypass ? gMode.load() == lmNull : !TLog::IsWritten(aLevel)) return;
    const std::string line = RecordLine(aLevel, aText);
    auto& state = State();
    spdlog::logger* logger = nullptr;
    {
      std::unique_lock lock(state.Lock);
      state.Changed.wait(lock, [&] { return !state.Replacing; });
      logger = state.Output.Logger.get();
      if (!logger) return;
      ++state.Writers;
    }
    struct TDone {
      TOutputState& State;
      ~TDone() {
        std::lock_guard lock(State.Lock);
        if (--State.Writers == 0) State.Changed.notify_all();
      }
    } done{state};
    Emit(*logger, aLevel, line);
  } catch (...) {
    // The log never reports its own failures.
  }
}

std::string DateTimeText(TDateTime aValue) {
  auto p = aValue.Decode();
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", p.Year, p.Month, p.Day, p.Hour,
                     p.Minute, p.Second, p.Millisecond);
}

spdlog::filename_t LibraryFileName(const std::filesystem::path& aFile) {
#ifdef SPDLOG_WCHAR_FILENAMES
  return aFile.wstring();
#else
  return aFile.string();
#endif
}

spdlog::sink_ptr OpenRotatingFile(const std::filesystem::path& aFile) {
  return std::make_shared<spdlog::sinks::rotating_file_sink_mt>(LibraryFileName(aFile),
                                                                kMaxFileBytes, kKeptOlderParts);
}

// Opens aFixedFile when given, else "Log/<yyyymmddhhnnss>.csl" beside the
// program, or in the user's data folder when the program folder cannot be
// written; nil when none can be.
spdlog::sink_ptr OpenLogFile(const std::filesystem::path& aFixedFile) {
  if (!aFixedFile.empty()) {
    try {
      std::error_code ec;
      std::filesystem::create_directories(aFixedFile.parent_path(), ec);
      return OpenRotatingFile(aFixedFile);
    } catch (...) {
      return nullptr;
    }
  }
  auto p = TDateTime::Now().Decode();
  std::string name = fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}.csl", p.Year, p.Month, p.Day,
                                 p.Hour, p.Minute, p.Second);
  for (const auto& folder :
       {platform::ProgramFolder() / "Log", platform::AppDataFolder() / "Orvane" / "Log"}) {
    try {
      std::error_code ec;
      std::filesystem::create_directories(folder, ec);
      if (!std::filesystem::is_directory(folder, ec)) continue;
      return OpenRotatingFile(folder / name);
    } catch (...) {
      // Not writable: try the next folder.
    }
  }
  return nullptr;
}

spdlog::sink_ptr OpenView() {
#ifdef _WIN32
  return std::make_shared<spdlog::sinks::msvc_sink_mt>();
#else
  return std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
#endif
}

// Replaces the destinations; the caller holds the replacement. Gives what
// went wrong for the caller to log once the replacement is over; empty when
// nothing did.
std::string ApplyMode(TOutputState& aState, TLogToMode aMode) {
  TOutput& output = aState.Output;
  if (aMode != lmFile && aMode != lmFileAndView) {
    gMode.store(lmNull);
    output = TOutput{};
    return {};
  }
  std::string failure;
  // One file per run: switching between File and FileAndView keeps it.
  if (!output.FileSink) output.FileSink = OpenLogFile(aState.FixedFile);
  if (aMode == lmFileAndView && !output.ViewSink) {
    // The file goes on without the view.
    try {
      output.ViewSink = OpenView();
    } catch (const std::exception& e) {
      failure = fmt::format("log view not opened: {}: {}", ExceptionClassName(e), e.what());
    } catch (...) {
      failure = "log view not opened: unknown exception";
    }
  }
  if (aMode == lmFile) output.ViewSink.reset();

  std::vector<spdlog::sink_ptr> sinks;
  if (output.FileSink) sinks.push_back(output.FileSink);
  if (output.ViewSink) sinks.push_back(output.ViewSink);
  auto logger = std::make_shared<spdlog::logger>("Orvane", sinks.begin(), sinks.end());
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
  logger->set_level(spdlog::level::trace);
  // Every record reaches the disk at once: the last lines before a crash count.
  logger->flush_on(spdlog::level::trace);
  logger->set_error_handler([](const std::string&) {});
  output.Logger = std::move(logger);
  gMode.store(aMode);
  return failure;
}

// Mode rule and level rule: texts compared without regard to case; an empty
// text gives the default; any other text leaves the value as it was.
void ApplyModeText(std::string_view aText, TLogToMode& aMode) {
  if (SameText(aText, "File"))
    aMode = lmFile;
  else if (SameText(aText, "FileAndView"))
    aMode = lmFileAndView;
  else if (SameText(aText, "Null") || aText.empty())
    aMode = lmNull;
}

void ApplyLevelText(std::string_view aText, TLogOutLevel& aLevel) {
  if (SameText(aText, "Error"))
    aLevel = lolError;
  else if (SameText(aText, "Worn"))
    aLevel = lolWorn;
  else if (SameText(aText, "Info"))
    aLevel = lolInfo;
  else if (SameText(aText, "Debug"))
    aLevel = lolDebug;
  else if (aText.empty())
    aLevel = lolWorn;
}

class TLogMethodEnterExit : public TArcObject, public virtual ILogMethodEnterExit {
 public:
  TLogMethodEnterExit(TLogOutLevel aEnterLevel, TLogOutLevel aExitLevel, std::string_view aName)
      : FName(aName), FExitLevel(aExitLevel) {
    if (!TLog::IsWritten(aEnterLevel)) return;
    if (TLog::IsWritten(aExitLevel)) {
      TLog::MEnter(aEnterLevel, FName);
      FState = TState::Entered;
    } else {
      TLog::O(aEnterLevel, FName);
      FState = TState::Message;
    }
  }
  ~TLogMethodEnterExit() override {
    if (FState != TState::Entered) return;
    TLog::MExit(FExitLevel, FTag.empty() ? FName : FName + "  |  " + FTag);
  }
  void SetExitTag(const std::string& aTag) override { FTag = aTag; }

 private:
  enum class TState { Nothing = 1, Message = 2, Entered = 3 };
  std::string FName;
  std::string FTag;
  TLogOutLevel FExitLevel;
  TState FState = TState::Nothing;
};

}  // namespace

bool TLog::IsWritten(TLogOutLevel aLevel) {
  return gMode.load() != lmNull && static_cast<int>(aLevel) <= gLevel.load();
}
TLogToMode TLog::Mode() { return static_cast<TLogToMode>(gMode.load()); }
TLogOutLevel TLog::Level() { return static_cast<TLogOutLevel>(gLevel.load()); }

void TLog::O(TLogOutLevel aLevel, std::string_view aMsg) { Write(aLevel, aMsg); }

void TLog::O(TLogOutLevel aLevel, std::string_view aMsg, std::string_view aValue) {
  if (!IsWritten(aLevel)) return;
  Write(aLevel, std::string(aMsg) + " = " + std::string(aValue));
}

void TLog::OutDateTime(TLogOutLevel aLevel, std::string_view aMsg, TDateTime aValue) {
  if (!IsWritten(aLevel)) return;
  Write(aLevel, std::string(aMsg) + " = " + DateTimeText(aValue));
}

void TLog::MEnter(TLogOutLevel aLevel, std::string_view aMsg) {
  if (!IsWritten(aLevel)) return;
  Write(aLevel, ">> " + std::string(aMsg));
  ++tDepth;
}

void TLog::MExit(TLogOutLevel aLevel, std::string_view aMsg) {
  if (!IsWritten(aLevel)) return;
  if (tDepth > 0) --tDepth;
  Write(aLevel, "<< " + std::string(aMsg));
}

void TLog::AddSeparator(TLogOutLevel aLevel) { Write(aLevel, cSeparator); }

Ref<ILogMethodEnterExit> TLog::MEnterExit(TLogOutLevel aEnterLevel, TLogOutLevel aExitLevel,
                                          std::string_view aName) {
  return MakeRef<TLogMethodEnterExit>(aEnterLevel, aExitLevel, aName);
}

void TLog::M(TLogOutLevel aEnterLevel, TLogOutLevel aExitLevel, std::string_view aName,
             const std::function<void()>& aProc) {
  auto guard = MEnterExit(aEnterLevel, aExitLevel, aName);
  if (aProc) aProc();
}

void TLog::D(const std::function<void()>& aProc) {
  if (aProc && IsWritten(lolDebug)) aProc();
}
void TLog::I(const std::function<void()>& aProc) {
  if (aProc && IsWritten(lolInfo)) aProc();
}

void TLog::UpdateCurrentThreadName(std::string_view aName) { tThreadName = ThreadLabel(aName); }

void TLog::Start(const std::vector<std::string>& aArgs) {
  UpdateCurrentThreadName(kTextLogMainThread);

  TLogToMode mode = lmNull;
  TLogOutLevel level = lolWorn;
  auto iniFile = platform::ProgramIniFile();
  std::error_code ec;
  if (std::filesystem::exists(iniFile, ec)) {
    TIniFile ini(iniFile);
    ApplyModeText(ini.ReadString("Log", "LogToMode", "-"), mode);
    ApplyLevelText(ini.ReadString("Log", "LogOutLevel", "-"), level);
  }
  TCommandLine commandLine(aArgs);
  if (auto value = commandLine.SwitchValue("LogToMode")) ApplyModeText(*value, mode);
  if (auto value = commandLine.SwitchValue("LogOutLevel")) ApplyLevelText(*value, level);

  gLevel.store(level);
  SetLogToMode(mode);

  Write(lolInfo, cResetSeparator, true);
  Write(lolInfo, kTextLogStarted, true);
}

void TLog::StartFile(const std::filesystem::path& aFile, TLogOutLevel aLevel) {
  UpdateCurrentThreadName(kTextLogMainThread);
  {
    TReplacement replacement;
    (void)ApplyMode(replacement.Held(), lmNull);
    replacement.Held().FixedFile = aFile;
    gLevel.store(aLevel);
    (void)ApplyMode(replacement.Held(), lmFile);
  }
  Write(lolInfo, cResetSeparator, true);
  Write(lolInfo, kTextLogStarted, true);
}

void TLog::Stop() {
  TReplacement replacement;
  TOutputState& state = replacement.Held();
  // The last line is the last: records under way have ended, and later ones
  // find no destination.
  if (state.Output.Logger) {
    try {
      Emit(*state.Output.Logger, lolInfo, RecordLine(lolInfo, kTextLogEnded));
    } catch (...) {
      // The log never reports its own failures.
    }
  }
  gMode.store(lmNull);
  state.Output = TOutput{};
  state.FixedFile.clear();
}

void SetLogToMode(TLogToMode aMode) {
  std::string failure;
  {
    TReplacement replacement;
    failure = ApplyMode(replacement.Held(), aMode);
  }
  if (!failure.empty()) Write(lolWorn, failure);
}

}  // namespace vostra
