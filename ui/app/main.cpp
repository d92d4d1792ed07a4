/*
 * Runs the program between the start and stop of logging, with arguments stored and screens
 * registered before the program block begins.
 */
#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "framework/util/CommandLine.h"
#include "ui/Program.h"
#include "ui/app/Screens.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  vostra::TCommandLine::SetProgramArgs(args);
  vostra::TLog::Start(args);
  ui::RegisterScreens();
  int exitCode = ui::RunProgram(argc, argv);
  vostra::TLog::Stop();
  return exitCode;
}
