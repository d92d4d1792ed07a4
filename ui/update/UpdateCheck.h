#pragma once

#include <filesystem>
#include <stop_token>

#include "biz/appupdate/AppUpdateManager.h"

namespace ui {

// The updater's file in the program folder.
#ifdef _WIN32
inline constexpr const char* kUpdaterFileName = "Tarsel.exe";
#else
inline constexpr const char* kUpdaterFileName = "Tarsel";
#endif

// What the end of a check offers the user.
enum TUpdateOffer {
  // Nothing: no newer version, no check ran, or the interface is gone.
  uoNone,
  // A mandatory update: announced, then handed to the updater.
  uoForced,
  // A newer version the user may take or leave.
  uoAsk,
};

// One background update check: the work on a worker thread (Execute), then
// the decision on the main thread (Offer).
class TUpdateCheck {
 public:
  // aUpdateExe: the updater in the program folder.
  explicit TUpdateCheck(std::filesystem::path aUpdateExe);

  // Fetches the rule library, waits UpdateCheckDelay on the process clock,
  // fetches the version list and checks the configured version against it.
  // It gives up when the interface is no longer alive, when aStop is
  // requested (a wait ends at once), without a configured version, without
  // the updater, or without a stored list. Raises nothing: a failure is
  // logged at debug level and no check result is kept.
  void Execute(std::stop_token aStop);

  // What to offer once Execute returned: nothing unless aUiAlive, the check
  // ran and a newer version exists.
  TUpdateOffer Offer(bool aUiAlive) const;

  bool VersionCheckResultOk() const { return mVersionCheckResultOk; }
  const biz::TVersionCheckResult& VersionCheckResult() const { return mVersionCheckResult; }
  const std::filesystem::path& UpdateExe() const { return mUpdateExe; }

 private:
  void Work(const std::stop_token& aStop);

  bool mVersionCheckResultOk = false;
  biz::TVersionCheckResult mVersionCheckResult;
  std::filesystem::path mUpdateExe;
};

}  // namespace ui
