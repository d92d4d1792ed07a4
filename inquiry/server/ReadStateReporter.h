#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "inquiry/server/ServiceRequest.h"

namespace inquiry {

// Tells the business server which inquiries were read, on a thread of its
// own, first in, first out: the user's click must not wait for the server.
// A report that fails is logged as a warning and dropped; so are the
// reports still waiting when the reporter stops (with one log line), and a
// report that runs then is cancelled.
class TReadStateReporter {
 public:
  // Makes one report; false with aError when the server did not take it.
  using TReportProc =
      std::function<bool(const std::string& aId, std::string& aError, TServiceCancel& aCancel)>;

  // Starts the thread.
  explicit TReadStateReporter(TReportProc aReport);
  // Stop().
  ~TReadStateReporter();
  TReadStateReporter(const TReadStateReporter&) = delete;
  TReadStateReporter& operator=(const TReadStateReporter&) = delete;

  // Queues one report and returns at once; nothing after Stop.
  void Post(std::string aId);
  // Cancels the running report, drops the waiting ones and ends the thread.
  void Stop();

 private:
  void Run(std::stop_token aStop);

  TReportProc FReport;
  TServiceCancel FCancel;
  std::mutex FLock;
  std::condition_variable_any FWake;
  std::deque<std::string> FQueue;
  std::jthread FThread;
};

}  // namespace inquiry
