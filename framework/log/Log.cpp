#include "framework/log/Log.h"

#include <atomic>

namespace vostra {

// Minimal core: the log starts in mode Null at level Worn, where nothing is
// written. Output destinations and configuration are added with the sinks.
namespace {
std::atomic<int> gMode{lmNull};
std::atomic<int> gLevel{lolWorn};
}  // namespace

bool TLog::IsWritten(TLogOutLevel aLevel) {
  return gMode.load() != lmNull && static_cast<int>(aLevel) <= gLevel.load();
}
TLogToMode TLog::Mode() { return static_cast<TLogToMode>(gMode.load()); }
TLogOutLevel TLog::Level() { return static_cast<TLogOutLevel>(gLevel.load()); }

std::string TLog::SafeSprintf(std::string_view aFmt, fmt::printf_args aArgs) {
  try {
    return fmt::vsprintf(aFmt, aArgs);
  } catch (...) {
    return std::string(aFmt);
  }
}

void TLog::O(TLogOutLevel, std::string_view) {}
void TLog::O(TLogOutLevel, std::string_view, std::string_view) {}
void TLog::OutDateTime(TLogOutLevel, std::string_view, TDateTime) {}
void TLog::MEnter(TLogOutLevel, std::string_view) {}
void TLog::MExit(TLogOutLevel, std::string_view) {}
void TLog::AddSeparator(TLogOutLevel) {}

namespace {
class TNoopGuard : public TArcObject, public virtual ILogMethodEnterExit {
 public:
  void SetExitTag(const std::string&) override {}
};
}  // namespace

Ref<ILogMethodEnterExit> TLog::MEnterExit(TLogOutLevel, TLogOutLevel, std::string_view) {
  return MakeRef<TNoopGuard>();
}
void TLog::M(TLogOutLevel, TLogOutLevel, std::string_view, const std::function<void()>& aProc) {
  if (aProc) aProc();
}
void TLog::D(const std::function<void()>& aProc) {
  if (aProc && IsWritten(lolDebug)) aProc();
}
void TLog::I(const std::function<void()>& aProc) {
  if (aProc && IsWritten(lolInfo)) aProc();
}
void TLog::UpdateCurrentThreadName(std::string_view) {}
void TLog::Start(const std::vector<std::string>&) {}
void TLog::Stop() {}
void SetLogToMode(TLogToMode aMode) { gMode.store(aMode); }

}  // namespace vostra
