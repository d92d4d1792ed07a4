/*
 * Passes ids from callers to one worker thread through a locked queue. Run takes an id under the
 * lock but reports it after releasing the lock, so Post never waits for a report.
 */
#include "inquiry/server/ReadStateReporter.h"

#include <exception>

#include "framework/log/Log.h"
#include "inquiry/Texts.h"

namespace inquiry {

// FThread is declared last, so the lock, queue and cancel object exist before Run starts using
// them.
TReadStateReporter::TReadStateReporter(TReportProc aReport)
    : FReport(std::move(aReport)), FThread([this](std::stop_token aStop) { Run(aStop); }) {}

TReadStateReporter::~TReadStateReporter() { Stop(); }

void TReadStateReporter::Post(std::string aId) {
  {
    std::lock_guard lock(FLock);
    // Checked under the lock that Stop takes to clear the queue, so an id is either refused here
    // or counted there as dropped.
    if (FThread.get_stop_token().stop_requested()) return;
    FQueue.push_back(std::move(aId));
  }
  FWake.notify_one();
}

void TReadStateReporter::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop.
  if (!FThread.joinable()) return;
  // Comes before the join, which has to wait for the running report to return.
  FCancel.Cancel();
  FThread.request_stop();
  FThread.join();
  std::size_t dropped = 0;
  {
    std::lock_guard lock(FLock);
    dropped = FQueue.size();
    FQueue.clear();
  }
  if (dropped > 0)
    vostra::TLog::OFmt(vostra::lolWorn, kLogReadStatesDropped, static_cast<int>(dropped));
}

void TReadStateReporter::Run(std::stop_token aStop) {
  vostra::TLog::UpdateCurrentThreadName(kLogReadStateReporterThreadName);
  for (;;) {
    std::string id;
    {
      std::unique_lock lock(FLock);
      // Once stopping, what still waits is dropped by Stop, not sent.
      FWake.wait(lock, aStop, [this] { return !FQueue.empty(); });
      if (aStop.stop_requested()) return;
      id = std::move(FQueue.front());
      FQueue.pop_front();
    }
    std::string error;
    try {
      if (!FReport(id, error, FCancel))
        vostra::TLog::O(vostra::lolWorn, kLogReadStateNotReported, id + ": " + error);
    } catch (const std::exception& e) {
      vostra::TLog::O(vostra::lolWorn, kLogReadStateNotReported, id + ": " + e.what());
    }
  }
}

}  // namespace inquiry
