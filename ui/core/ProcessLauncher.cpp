/*
 * Keeps one process-wide launcher behind a mutex and hands it out as a shared_ptr copy, so
 * programs are started outside the lock.
 */
#include "ui/core/ProcessLauncher.h"

#include <mutex>

#include "framework/platform/Launcher.h"

namespace ui {

namespace {

std::mutex gLock;

// Gives the shared slot itself, made on first use, so a caller must hold gLock until it has copied
// or swapped the pointer.
std::shared_ptr<IProcessLauncher>& CurrentLauncher() {
  static std::shared_ptr<IProcessLauncher> launcher = std::make_shared<TRealProcessLauncher>();
  return launcher;
}

}  // namespace

bool TRealProcessLauncher::StartDetached(const std::filesystem::path& aProgram,
                                         const std::vector<std::string>& aArgs,
                                         vostra::PtrError aError) {
  return vostra::platform::StartDetached(aProgram, aArgs, aError);
}

std::shared_ptr<IProcessLauncher> ProcessLauncher() {
  std::lock_guard lock(gLock);
  return CurrentLauncher();
}

void SetProcessLauncher(std::shared_ptr<IProcessLauncher> aLauncher) {
  if (!aLauncher) aLauncher = std::make_shared<TRealProcessLauncher>();
  std::lock_guard lock(gLock);
  CurrentLauncher().swap(aLauncher);
  // The replaced one ends with aLauncher, once the lock is left.
}

}  // namespace ui
