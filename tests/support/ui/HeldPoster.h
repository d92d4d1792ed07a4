#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "ui/core/MainThreadPoster.h"
#include "ui/kit/QtMainThreadPoster.h"

namespace orvane::test {

// Hands the posts of the progress queues' workers to the main thread only
// once released: a test sees what a worker did before its completion runs.
class THeldPoster : public ui::IMainThreadPoster {
 public:
  void Post(std::function<void()> aProc) override {
    std::lock_guard lock(FLock);
    if (FReleased)
      FPoster.Post(std::move(aProc));
    else
      FHeld.push_back(std::move(aProc));
  }
  std::size_t Held() {
    std::lock_guard lock(FLock);
    return FHeld.size();
  }
  // Hands on what was held, and from then on every post at once.
  void Release() {
    std::lock_guard lock(FLock);
    FReleased = true;
    for (auto& proc : FHeld) FPoster.Post(std::move(proc));
    FHeld.clear();
  }
  // The same, the newest post first: answers come back in the reverse order
  // of their requests.
  void ReleaseNewestFirst() {
    std::lock_guard lock(FLock);
    FReleased = true;
    for (auto proc = FHeld.rbegin(); proc != FHeld.rend(); ++proc) FPoster.Post(std::move(*proc));
    FHeld.clear();
  }

 private:
  ui::TQtMainThreadPoster FPoster;
  std::mutex FLock;
  std::vector<std::function<void()>> FHeld;
  bool FReleased = false;
};

}  // namespace orvane::test
