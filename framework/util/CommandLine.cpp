/*
 * Finds switches by scanning the argument list afresh on each call, from index 1 on. The
 * process-wide list is kept apart behind a mutex, and Program hands out an object built from it,
 * with no arguments until SetProgramArgs has run.
 */
#include "framework/util/CommandLine.h"

#include <mutex>

#include "framework/core/Text.h"

namespace vostra {

namespace {

// A lone "-" or "/" is an ordinary argument. A path such as "/tmp/x" counts as a switch, so as a
// value it has to follow a colon.
bool IsSwitch(std::string_view aArg) {
  return aArg.size() > 1 && (aArg[0] == '-' || aArg[0] == '/');
}

std::mutex gProgramLock;
std::vector<std::string> gProgramArgs;

}  // namespace

TCommandLine TCommandLine::FromArgv(int aArgc, const char* const* aArgv) {
  std::vector<std::string> args;
  for (int i = 0; i < aArgc; ++i) args.emplace_back(aArgv[i] ? aArgv[i] : "");
  return TCommandLine(std::move(args));
}

bool TCommandLine::HasSwitch(std::string_view aName) const {
  for (std::size_t i = 1; i < FArgs.size(); ++i) {
    std::string_view arg = FArgs[i];
    if (!IsSwitch(arg)) continue;
    std::string_view body = arg.substr(1);
    if (SameText(body.substr(0, body.find(':')), aName)) return true;
  }
  return false;
}

std::optional<std::string> TCommandLine::SwitchValue(std::string_view aName) const {
  for (std::size_t i = 1; i < FArgs.size(); ++i) {
    std::string_view arg = FArgs[i];
    if (!IsSwitch(arg)) continue;
    std::string_view body = arg.substr(1);
    auto colon = body.find(':');
    // Only the first colon splits: "/File:C:\x" gives "C:\x", and "/File:" gives an empty value,
    // not nullopt.
    if (colon != std::string_view::npos) {
      if (SameText(body.substr(0, colon), aName)) return std::string(body.substr(colon + 1));
    } else if (SameText(body, aName) && i + 1 < FArgs.size() && !IsSwitch(FArgs[i + 1])) {
      return FArgs[i + 1];
    }
  }
  return std::nullopt;
}

void TCommandLine::SetProgramArgs(std::vector<std::string> aArgs) {
  std::lock_guard lock(gProgramLock);
  gProgramArgs = std::move(aArgs);
}

TCommandLine TCommandLine::Program() {
  std::lock_guard lock(gProgramLock);
  return TCommandLine(gProgramArgs);
}

}  // namespace vostra
