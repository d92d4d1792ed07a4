#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "framework/util/CommandLine.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  vostra::TCommandLine::SetProgramArgs(args);
  vostra::TLog::Start(args);
  int exitCode = ui::RunProgram(argc, argv);
  vostra::TLog::Stop();
  return exitCode;
}
