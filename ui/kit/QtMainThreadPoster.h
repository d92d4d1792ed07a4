#pragma once

#include "ui/core/MainThreadPoster.h"

namespace ui {

// Posts to the application object's thread as queued calls, so that each
// procedure runs inside the application's per-event pool and exception
// handler. Procedures still queued when the application object goes are
// dropped with it.
class TQtMainThreadPoster : public IMainThreadPoster {
 public:
  void Post(std::function<void()> aProc) override;
};

}  // namespace ui
