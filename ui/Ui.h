#pragma once

namespace ui {

// The presentation root, started and stopped by the program's top singleton.
class TUi {
 public:
  TUi() = delete;

  static void Init();
  static void UnInit();
};

}  // namespace ui
