// The Orvane program as ui/app/main.cpp starts it, with the probe that says
// when its first window is painted.
#include <string>
#include <vector>

#include "bench/startup/ShownProbe.h"
#include "framework/log/Log.h"
#include "framework/util/CommandLine.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
  orvane::bench::AddShownProbe();
  std::vector<std::string> args(argv, argv + argc);
  vostra::TCommandLine::SetProgramArgs(args);
  vostra::TLog::Start(args);
  int exitCode = ui::RunProgram(argc, argv);
  vostra::TLog::Stop();
  return exitCode;
}
