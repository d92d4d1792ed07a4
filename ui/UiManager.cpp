#include "ui/UiManager.h"

#include <atomic>

namespace ui {

namespace {
std::atomic<bool> gUiAlive{false};
}

void TUiManager::Init() {
  TSingleton::Init();
  gUiAlive.store(true);
}

void TUiManager::Uninit() {
  TSingleton::Uninit();
  gUiAlive.store(false);
  StopBackgroundWork();
}

bool TUiManager::IsUiAlive() { return gUiAlive.load(); }

}  // namespace ui
