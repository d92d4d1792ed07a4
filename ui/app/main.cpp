#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
  vostra::TLog::Start(std::vector<std::string>(argv + 1, argv + argc));
  int exitCode = ui::RunProgram(argc, argv);
  vostra::TLog::Stop();
  return exitCode;
}
