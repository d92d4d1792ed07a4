/*
 * Wraps the presentation layer's start and stop in log guards, and turns any exception from the
 * account database upgrade into a logged false.
 */
#include "ui/Ui.h"

#include "framework/core/Exception.h"
#include "framework/log/Log.h"
#include "inquiry/data/AccountDb.h"
#include "ui/UiTexts.h"

namespace ui {

void TUi::Init() {
  // Held in a named local so that it lives until the method returns.
  auto guard = vostra::TLog::MEnterExit(vostra::lolInfo, vostra::lolDebug, kTextUiInit);
}

void TUi::UnInit() {
  auto guard = vostra::TLog::MEnterExit(vostra::lolInfo, vostra::lolDebug, kTextUiUninit);
}

bool TUi::DataBaseUpdata() {
  try {
    return inquiry::UpgradeAccountDatabasesOnce();
  } catch (const std::exception& e) {
    vostra::TLog::OFmt(vostra::lolError, "account database upgrade failed: %s: %s",
                       vostra::ExceptionClassName(e), e.what());
  } catch (...) {
    vostra::TLog::O(vostra::lolError, "account database upgrade failed: unknown exception");
  }
  // Reached only from the two handlers; the try block returns directly.
  return false;
}

}  // namespace ui
