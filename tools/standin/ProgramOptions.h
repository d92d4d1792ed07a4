/*
 * Holds the result of parsing the command line and the usage text that describes the options.
 */
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/standin/Standin.h"

namespace standin {

// This text is kept by hand, apart from the parser's list of names, so a new option has to be
// added in both. The defaults it names are plain text too and do not follow a change in the code.
inline constexpr std::string_view kUsage =
    "usage: orvane-standin [--port N] [--port-file F] [--seed F] [--state DIR]\n"
    "                      [--app-config F] [--orvane-cfg F] [--rule-library F]\n"
    "                      [--password-key K]\n"
    "  --port N          port on 127.0.0.1 (default 18080; 0: a free port)\n"
    "  --port-file F     written with the port once it listens\n"
    "  --seed F          the seed (default: data/standin/seed.json of the source tree)\n"
    "  --state DIR       keeps what clients change (default: memory only)\n"
    "  --app-config F    points the [Server] addresses of this AppConfig.Ini here\n"
    "  --orvane-cfg F    points the [QuellinServer] addresses and [Links] AttachIconUrl\n"
    "                    of this Orvane.cfg here\n"
    "  --rule-library F  served as Update/Config/RuleLibrary.Rule (default: generated)\n"
    "  --password-key K  the program's password key (default: the program's own)\n";

// A path left empty means that its option was not given, because the parser refuses empty values.
struct TProgramOptions {
  TStandinOptions Standin;
  std::filesystem::path PortFile;
  std::filesystem::path AppConfig;
  std::filesystem::path OrvaneCfg;
  bool Help = false;
};

// The options of the command line (without the program name). Raises
// EStandinError naming what is wrong.
TProgramOptions ParseProgramOptions(const std::vector<std::string>& aArgs);

}  // namespace standin
