#include "ui/Program.h"

#include <QCoreApplication>

#include <fstream>
#include <memory>
#include <system_error>

#include "biz/BusinessManager.h"
#include "biz/dal/DataManager.h"
#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "framework/rc/AutoReleasePool.h"
#include "framework/singleton/SingletonBatchBuildInit.h"
#include "framework/util/AtomicFile.h"
#include "inquiry/Business.h"
#include "ui/FormMain.h"
#include "ui/InquiryAllManager.h"
#include "ui/OrvaneApplication.h"
#include "ui/UiManager.h"
#include "ui/UiTexts.h"
#include "ui/core/Progress.h"
#include "ui/kit/QtMainThreadPoster.h"
#include "ui/kit/Skin.h"
#include "ui/kit/UiUtils.h"

namespace ui {

namespace fs = std::filesystem;
using vostra::lolError;
using vostra::lolInfo;
using vostra::lolWorn;
using vostra::TLog;
using vostra::TRetainCountObjectAutoReleasePool;

namespace {

bool IsNotWritable(const std::error_code& aError) {
  return aError == std::errc::permission_denied || aError == std::errc::operation_not_permitted ||
         aError == std::errc::read_only_file_system;
}

[[noreturn]] void RaiseInOutError(const std::error_code& aError) {
  throw vostra::EInOutError(aError.message());
}

// Copies through the atomic writer so that a failed copy never leaves a torn
// library behind; the copy keeps the source's time, like a copy on Windows.
// False when the folder cannot be written.
bool CopyRuleLibrary(const fs::path& aSource, const fs::path& aTarget) {
  std::ifstream source(aSource, std::ios::binary);
  if (!source) RaiseInOutError(std::make_error_code(std::errc::io_error));
  vostra::TAtomicFile copy(aTarget);
  std::error_code ec;
  if (copy.Open() && copy.WriteFrom(source) && copy.Commit())
    fs::last_write_time(aTarget, fs::last_write_time(aSource, ec), ec);
  else
    ec = copy.LastSystemError();
  if (!ec) return true;
  if (IsNotWritable(ec)) return false;
  RaiseInOutError(ec);
}

}  // namespace

fs::path GetDataDirectory() { return biz::TDataManager::DataDirectory(); }

void UpdateLocalRuleLibrary() {
  fs::path source = GetDataDirectory() / "Update" / "Config" / "RuleLibrary.Rule";
  fs::path target = vostra::platform::ProgramFolder() / "RuleLibrary.Rule";

  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return;
  auto size = fs::file_size(source, ec);
  if (ec) RaiseInOutError(ec);
  if (size < kRuleLibraryMinSize) return;

  if (fs::exists(target, ec)) {
    if (TUiUtils::FileToMd5(source) == TUiUtils::FileToMd5(target)) return;
    auto sourceTime = fs::last_write_time(source, ec);
    if (ec) RaiseInOutError(ec);
    auto targetTime = fs::last_write_time(target, ec);
    if (ec) RaiseInOutError(ec);
    if (sourceTime <= targetTime) return;
  }
  if (!CopyRuleLibrary(source, target))
    TLog::OFmt(lolWorn, "rule library not copied: the program folder %s cannot be written",
               vostra::platform::PathToUtf8(target.parent_path()));
}

std::vector<vostra::ISingletonFactory*> ProgramFactories() {
  return {&TInquiryAllManager::SingletonFactory(), &biz::TDataManager::SingletonFactory(),
          &biz::TBusinessManager::SingletonFactory(), &TUiManager::SingletonFactory()};
}

namespace {

// Steps after the single-instance test; the caller's pool is open.
int MainBody(TOrvaneApplication& aApp, const std::vector<vostra::ISingletonFactory*>& aFactories) {
  // Start-up: a failure here ends the program without the shut-down below.
  UpdateLocalRuleLibrary();
  auto batch = vostra::MakeRef<vostra::TSingletonBatchBuildInit>(aFactories);
  TRetainCountObjectAutoReleasePool::DoProc([&] { batch->BuildAndInit(); });

  // From here on the shut-down runs however the loop ends. The window itself
  // goes only after the singletons: its frames may still refer to them.
  std::unique_ptr<TfrmMain> window;
  auto shutDown = [&] {
    // First, so that no background wait holds up the end.
    TUiManager::StopBackgroundWork();
    // No work of a screen may outlive the managers it calls: the queues stop
    // first, their running requests cancelled.
    TProgressQueue::ShutDown(kQueueShutDownBound);
    TRetainCountObjectAutoReleasePool::DoProc([&] {
      if (window) window->UnInit();
      // The engine's threads ask the business layer for its addresses and
      // write to the log: they end before any singleton stops.
      inquiry::TBusiness::StopThreads();
      batch->UninitAndRelease();
    });
  };
  int exitCode = kExitOk;
  try {
    aApp.setApplicationDisplayName(QString::fromUtf8(kAppTitle));
    window = std::make_unique<TfrmMain>();
    QObject::connect(window.get(), &TfrmMain::Closed, &aApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window->show();
    exitCode = aApp.exec();
  } catch (...) {
    shutDown();
    throw;
  }
  shutDown();
  return exitCode;
}

}  // namespace

int RunProgram(int& argc, char** argv, const std::vector<vostra::ISingletonFactory*>& aFactories) {
  // The web module, loaded later, shares its drawing with the windows: the
  // web engine asks for this before the application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TOrvaneApplication app(argc, argv);
  // The loop ends when the main window closes after the user confirmed it.
  app.setQuitOnLastWindowClosed(false);
  TSkin::LoadStyleSheet(app);
  // Completions of the progress queues run as events of the application.
  TProgressQueue::SetMainThreadPoster(std::make_shared<TQtMainThreadPoster>());

  if (!TUiUtils::IsFirstInstance()) {
    TLog::O(lolWorn, "another copy of the program is running");
    TUiUtils::AlertErrorMsgDlg(kTextAnotherInstance);
    return kExitOk;
  }

  int exitCode = kExitOk;
  try {
    TRetainCountObjectAutoReleasePool::DoProc([&] { exitCode = MainBody(app, aFactories); });
  } catch (const std::exception& e) {
    // Without this an escaping exception would end the process without a word.
    TLog::OFmt(lolError, "%s: %s", vostra::ExceptionClassName(e), e.what());
    TUiUtils::AlertErrorMsgDlg(e.what());
    exitCode = kExitFailed;
  }
  return exitCode;
}

}  // namespace ui
