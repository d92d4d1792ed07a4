#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace tarsel {

// Where the download stands. The worker moves it forward; the window reads it.
enum class TDownloadPhase {
  Waiting,      // no reply yet
  Running,      // bytes are arriving
  Done,         // saved (and opened when the job asked for it)
  Failed,       // network, HTTP or file failure; Message says what
  NotVerified,  // saved but not opened: its origin could not be verified
  OpenFailed,   // saved and verified, but the system could not open it; Message says why
  Cancelled,    // closed in the middle
};

// A consistent copy of the state for one refresh of the window.
struct TDownloadSnapshot {
  TDownloadPhase Phase = TDownloadPhase::Waiting;
  std::int64_t Received = 0;
  // -1 while the server has not announced a length (or never does).
  std::int64_t Total = -1;
  std::string Message;

  bool Finished() const {
    return Phase != TDownloadPhase::Waiting && Phase != TDownloadPhase::Running;
  }
};

// Shared between the download worker (writer) and the main thread (reader).
class TDownloadState {
 public:
  // aTotal below 0 keeps the total known so far.
  void Progress(std::int64_t aReceived, std::int64_t aTotal);
  void Finish(TDownloadPhase aPhase, std::string aMessage = {});
  TDownloadSnapshot Snapshot() const;

 private:
  std::atomic<TDownloadPhase> FPhase{TDownloadPhase::Waiting};
  std::atomic<std::int64_t> FReceived{0};
  std::atomic<std::int64_t> FTotal{-1};
  mutable std::mutex FMessageLock;
  std::string FMessage;
};

}  // namespace tarsel
