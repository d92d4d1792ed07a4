#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "updater/core/SetupLauncher.h"

namespace tarsel::test {

// Records what the updater would open instead of opening it; fails with a
// reason once one is set.
class TRecordingLauncher : public vostra::TArcObject, public virtual ISetupLauncher {
 public:
  bool Open(const std::filesystem::path& aFile, vostra::PtrError aError = nullptr) override {
    std::lock_guard lock(FLock);
    FOpened.push_back(aFile);
    if (FFailure.empty()) return true;
    return vostra::TError::SetErrorResult(false, aError,
                                          vostra::TError::Make(vostra::ecOtherError, FFailure));
  }
  void FailWith(std::string aReason) {
    std::lock_guard lock(FLock);
    FFailure = std::move(aReason);
  }
  std::vector<std::filesystem::path> Opened() const {
    std::lock_guard lock(FLock);
    return FOpened;
  }

 private:
  mutable std::mutex FLock;
  std::vector<std::filesystem::path> FOpened;
  std::string FFailure;
};

}  // namespace tarsel::test
