#pragma once

namespace ui {

// The presentation root, started and stopped by the program's top singleton.
class TUi {
 public:
  TUi() = delete;

  static void Init();
  static void UnInit();

  // The one-time upgrade of the mail side's account databases after login:
  // creates and upgrades the tables of every present account's Account.db.
  // False, with the reason in the log, when it failed.
  static bool DataBaseUpdata();
};

}  // namespace ui
