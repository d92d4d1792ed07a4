#pragma once

#include <functional>

namespace ui {

// Hands procedures to the main thread. The program puts the one of its
// application object in place; tests put a recording one.
class IMainThreadPoster {
 public:
  virtual ~IMainThreadPoster() = default;
  // Queues aProc to run on the main thread after everything posted before
  // it, and returns at once. Called from any thread.
  virtual void Post(std::function<void()> aProc) = 0;
};

}  // namespace ui
