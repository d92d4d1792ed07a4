#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "framework/core/Ref.h"
#include "updater/core/DownloadState.h"
#include "updater/core/SetupLauncher.h"
#include "updater/core/UpgradeJob.h"

namespace tarsel {

// Downloads the job's setup program on one worker thread, saves it beside
// the job's other files, verifies it and opens it when the job asks.
class TUpgradeDownloader {
 public:
  // aOnFinished is called on the worker once the state is final (not after Cancel).
  TUpgradeDownloader(TUpgradeJob aJob, vostra::Ref<ISetupLauncher> aLauncher,
                     std::function<void()> aOnFinished);
  // Cancels and joins.
  ~TUpgradeDownloader();
  TUpgradeDownloader(const TUpgradeDownloader&) = delete;
  TUpgradeDownloader& operator=(const TUpgradeDownloader&) = delete;

  void Start();
  // Stops a running transfer, waits for the worker and leaves no partial file.
  // A download that already finished keeps its result.
  void Cancel();

  const TDownloadState& State() const { return FState; }
  const TUpgradeJob& Job() const { return FJob; }
  // Save folder + the file name taken from the URL.
  std::filesystem::path TargetFile() const;

 private:
  void DownFile(std::stop_token aStop);
  // The transfer itself: its outcome and the text that goes with it.
  std::pair<TDownloadPhase, std::string> Download(std::stop_token aStop);
  // Whether the saved file may be opened: its digest is the one the job names
  // (a file that differs is never saved), or it came over https with a
  // verified certificate.
  bool Trusted(bool aOverVerifiedTls) const;

  TUpgradeJob FJob;
  vostra::Ref<ISetupLauncher> FLauncher;
  std::function<void()> FOnFinished;
  TDownloadState FState;
  std::atomic<bool> FCancelled{false};
  std::jthread FWorker;
};

}  // namespace tarsel
