#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vostra {

// The program's arguments with switch look-up. A switch is an argument that
// starts with "-" or "/"; its name is compared without regard to case. Its
// value is appended after a colon ("/LogToMode:File") or is the next argument
// ("-LogToMode File") when that one is not itself a switch.
class TCommandLine {
 public:
  TCommandLine() = default;
  // aArgs as main receives them: aArgs[0] is the program and is never read
  // as a switch.
  explicit TCommandLine(std::vector<std::string> aArgs) : FArgs(std::move(aArgs)) {}
  static TCommandLine FromArgv(int aArgc, const char* const* aArgv);

  const std::vector<std::string>& Args() const { return FArgs; }

  // Whether the switch is given, with or without a value.
  bool HasSwitch(std::string_view aName) const;
  // The value of the first occurrence of the switch that carries one; none when
  // the switch is missing or given without a value.
  std::optional<std::string> SwitchValue(std::string_view aName) const;

  // The command line of this process, recorded once at the top of main, for
  // code that reads switches later.
  static void SetProgramArgs(std::vector<std::string> aArgs);
  static TCommandLine Program();

 private:
  std::vector<std::string> FArgs;
};

}  // namespace vostra
