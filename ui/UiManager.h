#pragma once

#include <filesystem>

#include "framework/singleton/Singleton.h"

namespace biz {
struct TVersionCheckResult;
}

namespace ui {

// The user interface's singleton in the program batch. It shows the errors
// of list refreshes, tells background work whether the interface is still
// alive, and runs the background update check with the hand-off to the
// updater.
class TUiManager : public vostra::TSingleton {
 public:
  // Installs the error display of list refreshes; the interface is alive.
  void Init() override;
  // The interface is no longer alive, the error display goes and the
  // background update check is asked to stop.
  void Uninit() override;

  // True between Init and Uninit; read from any thread.
  static bool IsUiAlive();

  // The main window's creation starts it: unless the developer switch is on,
  // a worker fetches the rule library, waits, fetches the version list and
  // checks it; a newer version is then offered (or, when mandatory,
  // announced) and handed to the updater. Main thread.
  static void AppUpdateCheckAndDownloadInBackground();
  // Readies the updater's copy and job in the update folder, starts the copy
  // and ends the message loop. A failure to ready them raises
  // vostra::EInOutError; a copy that cannot be started is reported in the
  // error box and the program runs on. Main thread.
  static void LaunchUpdater(const std::filesystem::path& aUpdateExe,
                            const biz::TVersionCheckResult& aResult);
  // Asks the background update check to stop: a wait ends at once. The
  // program's end calls it first, so no wait holds up the exit.
  static void StopBackgroundWork();

  VOSTRA_SINGLETON(TUiManager)
};

}  // namespace ui
