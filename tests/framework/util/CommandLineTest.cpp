/*
 * Checks how switches are found in an argument list: a switch starts with "-" or "/", its name
 * ignores case, and its value follows a colon or is the next argument. The first argument is the
 * program and is skipped, and a list stored once can be read later through Program.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/util/CommandLine.h"

namespace {

using vostra::TCommandLine;

struct SwitchCase {
  std::vector<std::string> Args;  // after the program
  const char* Name;
  bool Present;
  std::optional<std::string> Value;
};

// The value starts after the first colon, so "a:b" stays whole. An empty text means a colon with
// nothing behind it; nullopt means no value. A following argument that is itself a switch is not
// taken as the value, and a repeated switch may supply it later.
TEST(CommandLineTest, SwitchesAndValues) {
  const SwitchCase cases[] = {
      {{"-LogToMode", "File"}, "LogToMode", true, "File"},
      {{"/logtomode:FileAndView"}, "LogToMode", true, "FileAndView"},
      {{"-LOGTOMODE:"}, "LogToMode", true, ""},
      {{"/LogToMode:a:b"}, "LogToMode", true, "a:b"},
      {{"-LogToMode"}, "LogToMode", true, std::nullopt},
      {{"-LogToMode", "/LogOutLevel", "Info"}, "LogToMode", true, std::nullopt},
      {{"-LogToMode", "/LogOutLevel", "Info"}, "LogOutLevel", true, "Info"},
      {{"/QuellinZelkorDebug"}, "quellinzelkordebug", true, std::nullopt},
      {{"LogToMode", "File"}, "LogToMode", false, std::nullopt},
      {{"-LogToModeX", "File"}, "LogToMode", false, std::nullopt},
      {{"-Log", "File"}, "LogToMode", false, std::nullopt},
      {{"-LogToMode", "-LogToMode:File"}, "LogToMode", true, "File"},
      {{}, "LogToMode", false, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"/opt/orvane/Orvane"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    TCommandLine line(args);
    std::string label = c.Name + std::string(" in ") + ::testing::PrintToString(c.Args);
    EXPECT_EQ(line.HasSwitch(c.Name), c.Present) << label;
    EXPECT_EQ(line.SwitchValue(c.Name), c.Value) << label;
  }
}

TEST(CommandLineTest, ProgramItselfIsNeverASwitch) {
  TCommandLine line({"/LogToMode", "File"});
  EXPECT_FALSE(line.HasSwitch("LogToMode"));
  const char* argv[] = {"Orvane", "-LogOutLevel", "Debug"};
  EXPECT_EQ(TCommandLine::FromArgv(3, argv).SwitchValue("logoutlevel"), "Debug");
}

TEST(CommandLineTest, ProgramArgsAreKeptForLaterReaders) {
  TCommandLine::SetProgramArgs({"Orvane", "/QuellinZelkorDebug"});
  EXPECT_TRUE(TCommandLine::Program().HasSwitch("QuellinZelkorDebug"));
  // Empties the list shared by the whole process, so later tests do not see this switch.
  TCommandLine::SetProgramArgs({});
  EXPECT_FALSE(TCommandLine::Program().HasSwitch("QuellinZelkorDebug"));
}

}  // namespace
