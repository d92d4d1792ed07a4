/*
 * Checks how TLog::Start settles the log's mode and level from an INI file and command-line
 * switches. A table row gives optional INI text and a list of switches. The one parameterised test
 * writes the file first, since the settings are expected to be in force as soon as Start returns,
 * then compares mode, level and the log files found on disk. The fixture stops the log after each
 * row, so the next row starts afresh.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/framework/log/LogFixture.h"

namespace {

using namespace vostra;
using orvane::test::LogFixture;
using orvane::test::ReadFile;

struct ConfigCase {
  const char* Name;
  std::optional<std::string> Ini;  // none: no INI file
  // A switch and its value may share one element, as in /logtomode:FileAndView, or take two, as in
  // -LogToMode followed by file.
  std::vector<std::string> Switches;
  TLogToMode Mode;
  TLogOutLevel Level;
};

// Empty and unknown values differ. With LogToMode=File in the INI, an empty mode switch resets to
// lmNull, while the unknown Printer leaves lmFile in place.
const ConfigCase cConfigCases[] = {
    {"NoIniNoSwitch", std::nullopt, {}, lmNull, lolWorn},
    {"IniFileWithoutLevel", "[Log]\nLogToMode=File\n", {}, lmFile, lolWorn},
    {"IniNamesIgnoreCase",
     "[log]\nlogtomode=fileandview\nLOGOUTLEVEL=debug\n",
     {},
     lmFileAndView,
     lolDebug},
    {"SlashColonOverridesNull",
     "[Log]\nLogToMode=Null\n",
     {"/logtomode:FileAndView"},
     lmFileAndView,
     lolWorn},
    {"DashNextArgument",
     std::nullopt,
     {"-LogToMode", "file", "-LogOutLevel", "INFO"},
     lmFile,
     lolInfo},
    {"SwitchOverridesIniLevel",
     "[Log]\nLogToMode=File\nLogOutLevel=Info\n",
     {"-LOGOUTLEVEL:error"},
     lmFile,
     lolError},
    {"EmptyModeIsNull", "[Log]\nLogToMode=\n", {}, lmNull, lolWorn},
    {"EmptyModeSwitchTurnsOff", "[Log]\nLogToMode=File\n", {"/LogToMode:"}, lmNull, lolWorn},
    {"UnknownModeKeepsPrevious",
     "[Log]\nLogToMode=File\n",
     {"-LogToMode", "Printer"},
     lmFile,
     lolWorn},
    {"MissingModeKeyKeepsDefault", "[Log]\nLogOutLevel=Debug\n", {}, lmNull, lolDebug},
    {"EmptyLevelIsWorn", "[Log]\nLogToMode=File\nLogOutLevel=\n", {}, lmFile, lolWorn},
    {"EmptyLevelSwitchResetsToWorn",
     "[Log]\nLogToMode=File\nLogOutLevel=Debug\n",
     {"/LogOutLevel:"},
     lmFile,
     lolWorn},
    {"UnknownLevelKeepsPrevious",
     "[Log]\nLogToMode=File\nLogOutLevel=Debug\n",
     {"-LogOutLevel", "Verbose"},
     lmFile,
     lolDebug},
    {"SwitchWithoutValueIsIgnored",
     "[Log]\nLogToMode=File\n",
     {"-LogToMode", "-LogOutLevel", "Info"},
     lmFile,
     lolInfo},
    {"OtherSectionIgnored", "[Other]\nLogToMode=File\n", {}, lmNull, lolWorn},
};

void PrintTo(const ConfigCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class LogConfigTest : public LogFixture, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(LogConfigTest, ModeLevelAndFile) {
  const auto& c = GetParam();
  if (c.Ini) WriteIni(*c.Ini);
  // The first argument stands for the program path, as argv[0] does, so the row's switches begin
  // at index 1.
  std::vector<std::string> args{(ProgramFolder() / "Orvane").string()};
  args.insert(args.end(), c.Switches.begin(), c.Switches.end());

  TLog::Start(args);

  EXPECT_EQ(TLog::Mode(), c.Mode);
  EXPECT_EQ(TLog::Level(), c.Level);
  auto files = LogFiles(ProgramFolder());
  EXPECT_EQ(files.size(), c.Mode == lmNull ? 0u : 1u);
  if (!files.empty()) {
    EXPECT_EQ(files.front().parent_path(), ProgramFolder() / "Log");
    // The log is still running here, so the start record has to reach the file without waiting for
    // Stop.
    EXPECT_NE(ReadFile(files.front()).find(kTextLogStarted), std::string::npos);
  }
}

// The row's name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LogConfigTest, ::testing::ValuesIn(cConfigCases),
                         [](const auto& aInfo) { return std::string(aInfo.param.Name); });

}  // namespace
