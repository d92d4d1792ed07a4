#pragma once

#include <functional>

#include "tests/support/ui/UiDriver.h"

namespace ui {
class TfrmMain;
}

namespace orvane::test {

// Exit code of a run whose script ended with the program still open.
inline constexpr int kExitScriptLeftProgramOpen = 3;

// Runs the real program block in this process (ui::RunProgram with the
// program's own singletons and screens, its log in the program folder at
// debug level) and, once the main window shows, aScript on a script thread
// of its own; returns the exit code. The script ends the program, as a user
// does; when it returns with the program still open, the run ends with
// kExitScriptLeftProgramOpen. One run per process: the single-instance lock
// lasts as long as the process.
int RunOrvane(const std::function<void(UiDriver&)>& aScript);

// The shown main window; nil when there is none. Main thread only.
ui::TfrmMain* ShownMainWindow();

}  // namespace orvane::test
