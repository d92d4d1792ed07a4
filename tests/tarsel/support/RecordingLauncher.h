#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "updater/core/SetupLauncher.h"

namespace tarsel::test {

// Records what the updater would open instead of opening it.
class TRecordingLauncher : public vostra::TArcObject, public virtual ISetupLauncher {
 public:
  bool Open(const std::filesystem::path& aFile, std::string* aErrorText) override {
    std::lock_guard lock(FLock);
    FOpened.push_back(aFile);
    return true;
  }
  std::vector<std::filesystem::path> Opened() const {
    std::lock_guard lock(FLock);
    return FOpened;
  }

 private:
  mutable std::mutex FLock;
  std::vector<std::filesystem::path> FOpened;
};

}  // namespace tarsel::test
