#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "framework/singleton/Singleton.h"

namespace ui {

// Exit codes of the program.
inline constexpr int kExitOk = 0;
// Start-up or shut-down failed; the error box said why.
inline constexpr int kExitFailed = 1;

// How long the shut-down waits for the progress queues' workers to end.
inline constexpr std::chrono::seconds kQueueShutDownBound{10};

// Least size of a downloaded rule library worth copying into the program folder.
inline constexpr std::uintmax_t kRuleLibraryMinSize = 51200;

// The data folder of the business side (the application-data folder plus
// "Orvane"), made when missing; raises "数据目录不存在！" when it cannot be made.
std::filesystem::path GetDataDirectory();

// Copies the rule library that the last update check downloaded
// (<data>/Update/Config/RuleLibrary.Rule) over <program folder>/RuleLibrary.Rule
// when it is at least 51,200 bytes and the target is missing, or differs and
// is older. A program folder that cannot be written is left alone (logged);
// any other copy failure raises.
void UpdateLocalRuleLibrary();

// The program batch: the singletons that start in this order and stop in the
// reverse order.
std::vector<vostra::ISingletonFactory*> ProgramFactories();

// The program block: refuses to run beside another copy, prepares the data
// folder and the rule library, starts the program batch, runs the main window
// and its message loop, and stops everything again. Returns the exit code.
int RunProgram(int& argc, char** argv,
               const std::vector<vostra::ISingletonFactory*>& aFactories = ProgramFactories());

}  // namespace ui
