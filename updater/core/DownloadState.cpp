/*
 * Passes the download's state between threads: counts and phase are atomics, and the mutex guards
 * only the message.
 */
#include "updater/core/DownloadState.h"

namespace tarsel {

void TDownloadState::Progress(std::int64_t aReceived, std::int64_t aTotal) {
  if (aTotal >= 0) FTotal.store(aTotal);
  FReceived.store(aReceived);
  auto waiting = TDownloadPhase::Waiting;
  // Only Waiting turns into Running, so a late progress report cannot undo a finished phase.
  FPhase.compare_exchange_strong(waiting, TDownloadPhase::Running);
}

void TDownloadState::Finish(TDownloadPhase aPhase, std::string aMessage) {
  {
    std::lock_guard lock(FMessageLock);
    FMessage = std::move(aMessage);
  }
  FPhase.store(aPhase);
}

TDownloadSnapshot TDownloadState::Snapshot() const {
  TDownloadSnapshot s;
  // Phase first: a finished phase is stored after its message and counts.
  s.Phase = FPhase.load();
  s.Received = FReceived.load();
  s.Total = FTotal.load();
  if (s.Finished()) {
    std::lock_guard lock(FMessageLock);
    s.Message = FMessage;
  }
  return s;
}

}  // namespace tarsel
