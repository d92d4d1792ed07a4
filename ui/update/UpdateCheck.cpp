#include "ui/update/UpdateCheck.h"

#include <QCoreApplication>

#include <mutex>

#include "biz/BusinessManager.h"
#include "biz/config/ConfigManager.h"
#include "biz/dal/DataManager.h"
#include "framework/core/Clock.h"
#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/util/SafeSprintf.h"
#include "ui/Program.h"
#include "ui/UiManager.h"
#include "ui/UiTexts.h"
#include "ui/core/ProcessLauncher.h"
#include "ui/core/ProgressUtils.h"
#include "ui/core/Timings.h"
#include "ui/core/UpdaterHandOff.h"
#include "ui/kit/UiUtils.h"

namespace ui {

namespace fs = std::filesystem;
using vostra::lolDebug;
using vostra::lolInfo;
using vostra::TLog;

namespace {

// Shared by every check of the run; StopBackgroundWork requests it, and a
// check started after that gets a new one.
std::mutex gStopLock;
std::stop_source gStop;

std::stop_token StopTokenForNewCheck() {
  std::lock_guard lock(gStopLock);
  if (gStop.stop_requested()) gStop = std::stop_source();
  return gStop.get_token();
}

// The completion, on the main thread.
void OfferUpdate(const TUpdateCheck& aCheck) {
  TUpdateOffer offer = aCheck.Offer(TUiManager::IsUiAlive());
  if (offer == uoNone) return;
  const auto& result = aCheck.VersionCheckResult();
  TLog::O(lolDebug, vostra::SafeSprintf(kTextNewVersionFound, result.Version));
  if (offer == uoForced) {
    TUiUtils::AlertInformationMsgDlg(
        vostra::SafeSprintf(kTextForcedUpdate, result.Version, result.ShortDescribe));
    TUiManager::LaunchUpdater(aCheck.UpdateExe(), result);
  } else if (TUiUtils::AlertConfirmationMsgDlg(
                 vostra::SafeSprintf(kTextAskUpdate, result.Version, result.ShortDescribe),
                 mbtYesNO) == mrYes) {
    TUiManager::LaunchUpdater(aCheck.UpdateExe(), result);
  }
}

}  // namespace

TUpdateCheck::TUpdateCheck(fs::path aUpdateExe) : mUpdateExe(std::move(aUpdateExe)) {}

void TUpdateCheck::Execute(std::stop_token aStop) {
  try {
    Work(aStop);
  } catch (const std::exception& e) {
    TLog::OFmt(lolDebug, "update check failed: %s: %s", vostra::ExceptionClassName(e), e.what());
  } catch (...) {
    TLog::O(lolDebug, "update check failed: unknown exception");
  }
}

void TUpdateCheck::Work(const std::stop_token& aStop) {
  biz::TAppUpdateManager* updates = biz::BizAppUpdateManager();
  // Copied into the program folder at the next start.
  updates->DownLoadRuleLibrary();
  if (!TUiManager::IsUiAlive() || aStop.stop_requested()) return;

  if (!vostra::TClock::Current().SleepFor(TTimings::Current().UpdateCheckDelay, aStop)) return;
  if (!TUiManager::IsUiAlive() || aStop.stop_requested()) return;
  const std::string version = biz::BizConfigManager()->AppVersion();
  if (version == biz::TConfigManager::kNoVersion) return;

  std::error_code ec;
  if (!fs::exists(mUpdateExe, ec)) {
    TLog::O(lolDebug, kTextUpdaterMissing);
    return;
  }
  updates->DownLoadUpdateInfoFile();
  if (!updates->LocalUpdateInfoFileExist()) {
    TLog::O(lolDebug, kTextNoLocalUpdateInfo);
    return;
  }
  updates->CheckVersion(version, mVersionCheckResult);
  mVersionCheckResultOk = true;
}

TUpdateOffer TUpdateCheck::Offer(bool aUiAlive) const {
  if (!aUiAlive || !mVersionCheckResultOk || !mVersionCheckResult.OldFlag) return uoNone;
  return mVersionCheckResult.ForceFlag ? uoForced : uoAsk;
}

void TUiManager::AppUpdateCheckAndDownloadInBackground() {
  TLog::O(lolDebug, kTextUpdateCheckStart);
  // The check works for a running interface over a running business layer;
  // a window made without them (a program batch of other members) has
  // nothing to check with.
  if (!IsUiAlive() || !biz::TConfigManager::SingletonFactory().IsBuilt()) return;
  if (biz::BizConfigManager()->DebugMode()) return;

  auto check = std::make_shared<TUpdateCheck>(biz::TDataManager::AppDirectory() / kUpdaterFileName);
  TProgressUtils::Progress(
      nullptr,
      [check, stop = StopTokenForNewCheck()](const vostra::Ref<IUiQueue>&) {
        check->Execute(stop);
      },
      [check] { OfferUpdate(*check); });
}

void TUiManager::LaunchUpdater(const fs::path& aUpdateExe,
                               const biz::TVersionCheckResult& aResult) {
  // Raises when the copy or the job cannot be written: the program runs on.
  fs::path updater = PrepareUpdaterHandOff(aUpdateExe, biz::TAppUpdateManager::UpdateDirectory(),
                                           {.Url = aResult.SetupUrl,
                                            .ShortDescribe = aResult.ShortDescribe,
                                            .Sha256 = aResult.SetupSha256});

  vostra::Ref<vostra::IError> error;
  if (!ProcessLauncher()->StartDetached(updater, {}, &error)) {
    std::string reason = vostra::TError::MessageOf(error);
    TLog::OFmt(vostra::lolError, "updater not started: %s", reason);
    TUiUtils::AlertErrorMsgDlg(vostra::SafeSprintf(kTextUpdaterNotStarted, reason));
    return;
  }
  TLog::OFmt(lolInfo, "updater started for version %s; the program ends", aResult.Version);
  // exit, not quit: quit would close the window first, and so ask the close
  // question.
  QCoreApplication::exit(kExitOk);
}

void TUiManager::StopBackgroundWork() {
  std::lock_guard lock(gStopLock);
  gStop.request_stop();
}

}  // namespace ui
