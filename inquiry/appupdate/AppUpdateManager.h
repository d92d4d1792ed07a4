#pragma once

#include "inquiry/singleton/Singleton.h"

namespace inquiry {

// The engine's holder of update information. The update check itself is the
// business side's (biz::TAppUpdateManager); the engine only builds this one
// with its other singletons and releases it with them, so it keeps no state.
class TAppUpdateManager : public TSingleton {
  INQUIRY_SINGLETON(TAppUpdateManager, AppUpdateManager)

 public:
  TAppUpdateManager() = default;
};

INQUIRY_SINGLETON_FUNCTION(TAppUpdateManager, AppUpdateManager)

}  // namespace inquiry
