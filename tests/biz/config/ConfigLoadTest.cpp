/*
 * Tests how the configuration manager loads and saves its INI files, and what it offers while
 * running: the server addresses and the digest of the program file. A table drives Load through
 * combinations of up to three files, where a row states only what differs from the built-in
 * settings. The Save test goes the other way and reads the result back, first with TIniFile and
 * then through Load. The last two tests build their own root, because they need other addresses or
 * a file that is in place before the start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "biz/config/DefaultServerUrls.h"
#include "biz/inner/ServerUrlUtils.h"
#include "framework/util/IniFile.h"
#include "framework/util/Md5.h"
#include "tests/biz/config/ConfigFixture.h"
#include "tests/support/TestEnv.h"

namespace {

using biz::TConfigManager;
using orvane::test::BizRoot;
using orvane::test::WriteFile;

// The members after the three files are the expected results, and their defaults are the built-in
// settings, so a row with only a name expects exactly those. Designated initialisers must follow
// the declaration order, so moving a member means reordering the rows.
struct LoadCase {
  const char* Name;
  // The three files; nullopt: the file does not exist.
  std::optional<std::string> ProgramIni;
  std::optional<std::string> ProgramCfg;
  std::optional<std::string> DataIni;
  std::string OrvaneUrl = biz::kDefaultOrvaneServerUrl;
  std::string FileUrl = biz::kDefaultFileServerUrl;
  std::string ParvexUrl = biz::kDefaultParvexServerUrl;
  std::string AppUpdateUrl = biz::kDefaultAppUpdateServerUrl;
  std::string Version = TConfigManager::kNoVersion;
  bool DebugMode = false;
  bool AutoLogon = false;
  bool KeepUserAndPassword = false;
};

std::string Switches(const std::string& aValue) { return "[Develop]\nDebugMode=" + aValue + "\n"; }
// Both login switches get the same text, so one row checks that they are parsed alike.
std::string LogonSwitches(const std::string& aValue) {
  return "[Logon]\nAutoLogon=" + aValue + "\nKeepUserAndPassword=" + aValue + "\n";
}

class ConfigLoad : public ::testing::Test {
 protected:
  void Put(const std::filesystem::path& aFile, const std::optional<std::string>& aText) {
    // Removing first matters when aText is nullopt: the file of the previous row would otherwise
    // still be there for this one. Removing a file that does not exist is no error.
    std::filesystem::remove(aFile);
    if (aText) WriteFile(aFile, *aText);
  }

  BizRoot FRoot;
  TConfigManager* FConfig = biz::BizConfigManager();
};

TEST_F(ConfigLoad, FilesGiveTheSettings) {
  // An address without a final slash gets one, so ".../Parvex" becomes ".../Parvex/", while an
  // empty address stays empty. Switches are read as numbers: 0 is off, 2 and -1 are on, and "yes",
  // "true" or an empty value fall back to off. DebugMode comes from the file in the program folder
  // and the login switches from the one in the data folder.
  const LoadCase cases[] = {
      {.Name = "no file at all"},
      {.Name = "each address gets its own slash",
       .ProgramIni = "[Server]\nOrvaneUrl=https://biz.example/Parvex\n"
                     "FileUrl=https://files.example/up\nParvexUrl=https://www.example/\n"
                     "AppUpdateUrl=https://update.example/Orvane\n",
       .OrvaneUrl = "https://biz.example/Parvex/",
       .FileUrl = "https://files.example/up/",
       .ParvexUrl = "https://www.example/",
       .AppUpdateUrl = "https://update.example/Orvane/"},
      {.Name = "a key left out keeps the built-in address",
       .ProgramIni = "[Server]\nOrvaneUrl=https://biz.example/\n",
       .OrvaneUrl = "https://biz.example/"},
      {.Name = "an address configured empty stays empty",
       .ProgramIni = "[Server]\nFileUrl=\n",
       .FileUrl = ""},
      {.Name = "the version of AppConfig.Ini",
       .ProgramIni = "[Application]\nVersion=v1.0.0 Build 100\n",
       .Version = "v1.0.0 Build 100"},
      {.Name = "Orvane.cfg overrides the version",
       .ProgramIni = "[Application]\nVersion=v1.0.0 Build 100\n",
       .ProgramCfg = "[Application]\nVersion=v1.0.1 Build 101\n",
       .Version = "v1.0.1 Build 101"},
      {.Name = "Orvane.cfg alone", .ProgramCfg = "[Application]\nVersion=v2\n", .Version = "v2"},
      {.Name = "the login switches of AppConfig.Ini in the program folder are not read",
       .ProgramIni = LogonSwitches("1")},
      {.Name = "switches 0", .ProgramIni = Switches("0"), .DataIni = LogonSwitches("0")},
      {.Name = "switches 2",
       .ProgramIni = Switches("2"),
       .DataIni = LogonSwitches("2"),
       .DebugMode = true,
       .AutoLogon = true,
       .KeepUserAndPassword = true},
      {.Name = "switches -1",
       .ProgramIni = Switches("-1"),
       .DataIni = LogonSwitches("-1"),
       .DebugMode = true,
       .AutoLogon = true,
       .KeepUserAndPassword = true},
      {.Name = "switches yes keep theirs",
       .ProgramIni = Switches("yes"),
       .DataIni = LogonSwitches("yes")},
      {.Name = "switches true keep theirs",
       .ProgramIni = Switches("true"),
       .DataIni = LogonSwitches("true")},
      {.Name = "switches empty keep theirs",
       .ProgramIni = Switches(""),
       .DataIni = LogonSwitches("")},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Put(FRoot.ProgramConfigFile(), c.ProgramIni);
    Put(FRoot.ProgramFolder() / "Orvane.cfg", c.ProgramCfg);
    Put(FRoot.DataFolder() / "AppConfig.Ini", c.DataIni);
    // What a switch keeps is what Load starts from, not the last case's.
    FConfig->SetDebugMode(true);
    // Starting from true gives the rows that expect false their meaning: a Load that merely left a
    // switch untouched would fail them.
    FConfig->SetAutoLogon(true);
    FConfig->SetKeepUserAndPassword(true);
    FConfig->Load();
    EXPECT_EQ(FConfig->OrvaneServerUrl(), c.OrvaneUrl);
    EXPECT_EQ(FConfig->FileServerUrl(), c.FileUrl);
    EXPECT_EQ(FConfig->ParvexServerUrl(), c.ParvexUrl);
    EXPECT_EQ(FConfig->AppUpdateServerUrl(), c.AppUpdateUrl);
    EXPECT_EQ(FConfig->AppVersion(), c.Version);
    EXPECT_EQ(FConfig->DebugMode(), c.DebugMode);
    EXPECT_EQ(FConfig->AutoLogon(), c.AutoLogon);
    EXPECT_EQ(FConfig->KeepUserAndPassword(), c.KeepUserAndPassword);
  }
}

TEST_F(ConfigLoad, SaveWritesTheLoginSwitchesAndKeepsTheRest) {
  const auto dataIni = FRoot.DataFolder() / "AppConfig.Ini";
  // The first half checks that Save creates the file, so it must not exist yet.
  ASSERT_FALSE(std::filesystem::exists(dataIni));
  FConfig->SetAutoLogon(true);
  FConfig->SetKeepUserAndPassword(false);
  ASSERT_TRUE(FConfig->Save());
  {
    // The scope drops this reader before the file is overwritten below.
    const vostra::TIniFile made(dataIni);
    // [Logon] is the only section written; addresses and version do not go into this file.
    EXPECT_EQ(made.ReadSections(), std::vector<std::string>{"Logon"});
    EXPECT_EQ(made.ReadString("Logon", "AutoLogon", ""), "1");
    EXPECT_EQ(made.ReadString("Logon", "KeepUserAndPassword", ""), "0");
  }

  // Holds a section and a key that Save does not set, and lacks KeepUserAndPassword. One Save
  // therefore has to change a value, add another and leave Left and LastUser alone.
  WriteFile(dataIni, "[Window]\nLeft=10\n[Logon]\nAutoLogon=1\nLastUser=demo\n");
  FConfig->SetAutoLogon(false);
  FConfig->SetKeepUserAndPassword(true);
  FConfig->SetDebugMode(true);
  ASSERT_TRUE(FConfig->Save());
  const vostra::TIniFile saved(dataIni);
  EXPECT_EQ(saved.ReadString("Window", "Left", ""), "10");
  EXPECT_EQ(saved.ReadString("Logon", "LastUser", ""), "demo");
  EXPECT_EQ(saved.ReadString("Logon", "AutoLogon", ""), "0");
  EXPECT_EQ(saved.ReadString("Logon", "KeepUserAndPassword", ""), "1");
  // The developer switch is for the run only.
  EXPECT_FALSE(saved.SectionExists("Develop"));

  // DebugMode is still true in memory here but was not saved, so Load must bring it back to false.
  FConfig->Load();
  EXPECT_FALSE(FConfig->AutoLogon());
  EXPECT_TRUE(FConfig->KeepUserAndPassword());
  EXPECT_FALSE(FConfig->DebugMode());
}

TEST(ConfigManager, HandsTheAddressesToTheServerLayerWhileItRuns) {
  // The addresses are given without a final slash and are expected with one below, so what the
  // server layer receives is the loaded form.
  BizRoot root(BizRoot::Servers{"https://biz.example/Parvex", "https://files.example",
                                "https://www.example"});
  std::string orvane, file, parvex;
  biz::TServerUrlUtils::GetUrls(orvane, file, parvex);
  EXPECT_EQ(orvane, "https://biz.example/Parvex/");
  EXPECT_EQ(file, "https://files.example/");
  EXPECT_EQ(parvex, "https://www.example/");

  root.Stop();
  biz::TServerUrlUtils::GetUrls(orvane, file, parvex);
  // The variables still held the addresses of the first call, so an empty sum shows that GetUrls
  // overwrote all three after the stop.
  EXPECT_EQ(orvane + file + parvex, "");
}

TEST(ConfigManager, MainExeMd5IsTheDigestOfTheProgramFile) {
  // Built without being started, so that the program file can be written before the business layer
  // comes up.
  BizRoot root(std::nullopt, false);
  WriteFile(root.ProgramFolder() / "Orvane", "abc");
  root.Start();
  // The well-known MD5 of the three bytes "abc".
  EXPECT_EQ(biz::BizConfigManager()->GetMainExeMd5(), "900150983cd24fb0d6963f7d28e17f72");
  // Computed once for the run.
  WriteFile(root.ProgramFolder() / "Orvane", "another build");
  EXPECT_EQ(biz::BizConfigManager()->GetMainExeMd5(), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
