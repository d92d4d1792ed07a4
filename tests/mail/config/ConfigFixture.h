#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/platform/Paths.h"
#include "framework/util/CommandLine.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/config/LanguageManager.h"
#include "tests/support/TestEnv.h"

namespace orvane::test {

// A program folder of its own (program "Orvane"), a private application-data
// folder and no ZELKOR2FOLDER; everything is put back afterwards.
class MailConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(ProgramFolder());
    std::filesystem::create_directories(AppData());
    vostra::platform::OverrideProgramFolder(ProgramFolder(), "Orvane");
    setenv("XDG_DATA_HOME", AppData().c_str(), 1);
    unsetenv("ZELKOR2FOLDER");
    vostra::TCommandLine::SetProgramArgs({"Orvane"});
  }
  void TearDown() override {
    vostra::platform::OverrideProgramFolder({});
    unsetenv("ZELKOR2FOLDER");
    vostra::TCommandLine::SetProgramArgs({});
  }

  std::filesystem::path Root() const { return FRoot.Path(); }
  std::filesystem::path ProgramFolder() const { return FRoot / "program"; }
  std::filesystem::path AppData() const { return FRoot / "appdata"; }
  // The mail data folder when nothing chooses another one.
  std::filesystem::path DefaultDataFolder() const { return AppData() / "Inquiry 1.0"; }

  void WriteProgramConfig(const std::string& aContent) const {
    WriteFile(ProgramFolder() / "Orvane.cfg", aContent);
  }
  std::unique_ptr<inquiry::TConfigManager> LoadConfig() const {
    return std::make_unique<inquiry::TConfigManager>();
  }

 private:
  TempDir FRoot;
};

}  // namespace orvane::test
