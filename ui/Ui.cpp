#include "ui/Ui.h"

#include "framework/log/Log.h"
#include "ui/UiTexts.h"

namespace ui {

void TUi::Init() {
  auto guard = vostra::TLog::MEnterExit(vostra::lolInfo, vostra::lolDebug, kTextUiInit);
}

void TUi::UnInit() {
  auto guard = vostra::TLog::MEnterExit(vostra::lolInfo, vostra::lolDebug, kTextUiUninit);
}

}  // namespace ui
