// orvane-standin: the stand-in for the maker's servers, for tests and for
// trying Orvane (docs/standin.md).

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "framework/error/Error.h"
#include "framework/platform/Paths.h"
#include "framework/util/AtomicFile.h"
#include "tools/standin/AppConfig.h"
#include "tools/standin/ProgramOptions.h"
#include "tools/standin/Standin.h"
#include "tools/standin/StopSignal.h"

namespace {

void Say(std::string_view aLine) { fmt::print(stderr, "orvane-standin: {}\n", aLine); }

}  // namespace

int main(int argc, char** argv) {
  // Before the server starts its threads.
  standin::TStopSignal::Prepare();

  // Declared outside the try so that the parsed values outlive it.
  standin::TProgramOptions options;
  try {
    options = standin::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    Say(e.what());
    fmt::print(stderr, "{}", standin::kUsage);
    // Exit code 2 means a command line that could not be parsed; 1 is kept for failures while
    // starting or serving, 0 for help and a normal stop.
    return 2;
  }
  // Help that was asked for goes to stdout; the same text after an error goes to stderr.
  if (options.Help) {
    fmt::print("{}", standin::kUsage);
    return 0;
  }
  options.Standin.Log = [](std::string_view aLine) { fmt::print(stderr, "{}\n", aLine); };

  try {
    standin::TStandin server(options.Standin);
    server.Start();
    // The files below are written only once Start() has returned, so an exception from it leaves
    // them all untouched. An empty path means the file is not wanted: the && then skips its write.
    // The first write that fails ends the program with 1, and the later ones are not tried.
    vostra::Ref<vostra::IError> error;
    if (!options.AppConfig.empty() &&
        !standin::WriteServerAddresses(options.AppConfig, server, &error)) {
      Say(vostra::platform::PathToUtf8(options.AppConfig) +
          " not written: " + vostra::TError::MessageOf(error));
      return 1;
    }
    if (!options.OrvaneCfg.empty() &&
        !standin::WriteMailServiceAddresses(options.OrvaneCfg, server, &error)) {
      Say(vostra::platform::PathToUtf8(options.OrvaneCfg) +
          " not written: " + vostra::TError::MessageOf(error));
      return 1;
    }
    // Written last: whoever waits for it finds everything else ready.
    if (!options.PortFile.empty() &&
        !vostra::TAtomicFile::WriteWhole(options.PortFile, std::to_string(server.Port()) + "\n",
                                         &error)) {
      Say(vostra::platform::PathToUtf8(options.PortFile) +
          " not written: " + vostra::TError::MessageOf(error));
      return 1;
    }
    Say("serving on " + server.RootUrl() + " (business and files: " + server.BusinessUrl() +
        ", updates: " + server.UpdateUrl() + ", mail service: " + server.MailServiceUrl() + ")");
    // The main thread stays here for the whole time of serving. Prepare() at the top of main has
    // to have run, or on POSIX a signal would end the process before Stop() and the last line.
    standin::TStopSignal::Wait();
    server.Stop();
    Say("stopped");
  } catch (const std::exception& e) {
    Say(e.what());
    return 1;
  }
  return 0;
}
