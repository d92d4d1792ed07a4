/*
 * Ties the error display of list refreshes and an atomic liveness flag to the singleton's start
 * and stop.
 */
#include "ui/UiManager.h"

#include <atomic>

#include "ui/kit/GoodError.h"
#include "ui/kit/Refresh.h"
#include "ui/kit/UiUtils.h"

namespace ui {

namespace {
std::atomic<bool> gUiAlive{false};
}

void TUiManager::Init() {
  TSingleton::Init();
  SetShowErrorHook([](const vostra::Ref<vostra::IError>& aError) {
    TUiUtils::AlertSysErrorMsgDlg(aError, elStreamline);
  });
  // Set last, so a thread that reads true finds the hook installed.
  gUiAlive.store(true);
}

void TUiManager::Uninit() {
  TSingleton::Uninit();
  gUiAlive.store(false);
  SetShowErrorHook(nullptr);
  StopBackgroundWork();
}

bool TUiManager::IsUiAlive() { return gUiAlive.load(); }

}  // namespace ui
