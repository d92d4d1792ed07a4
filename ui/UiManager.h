#pragma once

#include "framework/singleton/Singleton.h"

namespace ui {

// The user interface's singleton in the program batch. It tells background
// work whether the interface is still alive.
class TUiManager : public vostra::TSingleton {
 public:
  void Init() override;
  void Uninit() override;

  // True between Init and Uninit; read from any thread.
  static bool IsUiAlive();

  VOSTRA_SINGLETON(TUiManager)
};

}  // namespace ui
