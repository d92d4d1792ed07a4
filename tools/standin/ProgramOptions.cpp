/*
 * Walks the arguments once, taking both "--name value" and "--name=value", and raises
 * EStandinError at the first fault. A name is checked before its value is fetched, so an unknown
 * option is reported as unknown even when it comes last. A repeated option overwrites its earlier
 * value, and --help does not end the walk, so faults after it still raise.
 */
#include "tools/standin/ProgramOptions.h"

#include <algorithm>
#include <iterator>

#include "framework/core/ParseNumber.h"
#include "framework/platform/Paths.h"
#include "tools/standin/RouteSupport.h"
#include "tools/standin/StandinError.h"

namespace standin {

TProgramOptions ParseProgramOptions(const std::vector<std::string>& aArgs) {
  TProgramOptions options;
  for (std::size_t i = 0; i < aArgs.size(); ++i) {
    std::string name = aArgs[i];
    std::string value;
    bool hasValue = false;
    // Only the first "=" splits: "--seed=a=b" gives the name "--seed" and the value "a=b".
    if (auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasValue = true;
    }
    if (name == "--help" || name == "-h") {
      options.Help = true;
      continue;
    }
    // The last branch below takes the one name left over as --password-key, so a name added here
    // needs a branch of its own.
    static const std::string_view kKnown[] = {"--port",         "--port-file",  "--seed",
                                              "--state",        "--app-config", "--rule-library",
                                              "--password-key", "--orvane-cfg"};
    if (std::find(std::begin(kKnown), std::end(kKnown), name) == std::end(kKnown))
      throw EStandinError("unknown option " + name);
    if (!hasValue) {
      if (i + 1 >= aArgs.size()) throw EStandinError(name + " needs a value");
      value = aArgs[++i];
    }
    // Catches "--seed=", which has a value, though an empty one.
    auto path = [&] {
      if (value.empty()) throw EStandinError(name + " needs a value");
      return vostra::platform::PathFromUtf8(value);
    };
    if (name == "--port") {
      // Read wider than a port needs, so that 65536 parses and is refused by the range test; the
      // cast to int then loses nothing.
      auto port = vostra::ParseInteger<std::int64_t>(value);
      if (!port || *port < 0 || *port > 65535)
        throw EStandinError("--port takes a number from 0 to 65535, not \"" + value + "\"");
      options.Standin.Port = static_cast<int>(*port);
    } else if (name == "--port-file") {
      options.PortFile = path();
    } else if (name == "--seed") {
      options.Standin.SeedFile = path();
    } else if (name == "--state") {
      options.Standin.StateFolder = path();
    } else if (name == "--app-config") {
      options.AppConfig = path();
    } else if (name == "--orvane-cfg") {
      options.OrvaneCfg = path();
    } else if (name == "--rule-library") {
      options.Standin.RuleLibrary = path();
    } else {
      if (value.empty()) throw EStandinError("--password-key needs a value");
      options.Standin.PasswordKey = value;
    }
  }
  return options;
}

}  // namespace standin
