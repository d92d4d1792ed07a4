#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/log/Log.h"
#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"

namespace orvane::test {

// A program folder of its own (program "Orvane") and a private user data
// folder; the log is stopped after each test. Base is another fixture whose
// tests also read the log.
template <class Base = ::testing::Test>
class LogFixtureOf : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    std::filesystem::create_directories(ProgramFolder());
    std::filesystem::create_directories(DataFolder());
    vostra::platform::OverrideProgramFolder(ProgramFolder(), "Orvane");
    setenv("XDG_DATA_HOME", DataFolder().c_str(), 1);
  }
  void TearDown() override {
    vostra::TLog::Stop();
    vostra::platform::OverrideProgramFolder({});
    Base::TearDown();
  }

  std::filesystem::path ProgramFolder() const { return FRoot / "program"; }
  std::filesystem::path DataFolder() const { return FRoot / "data"; }
  void WriteIni(const std::string& aContent) const {
    WriteFile(ProgramFolder() / "Orvane.cfg", aContent);
  }

  // Every .csl file below aFolder.
  static std::vector<std::filesystem::path> LogFiles(const std::filesystem::path& aFolder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(aFolder, ec)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(aFolder))
      if (e.path().extension() == ".csl") files.push_back(e.path());
    return files;
  }

  // The text of the one log file of the program folder.
  std::string LogText() const {
    auto files = LogFiles(ProgramFolder() / "Log");
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : ReadFile(files.front());
  }

  static std::vector<std::string> Lines(const std::string& aText) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < aText.size()) {
      auto end = aText.find('\n', start);
      if (end == std::string::npos) end = aText.size();
      lines.push_back(aText.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

 private:
  TempDir FRoot;
};

class LogFixture : public LogFixtureOf<> {};

}  // namespace orvane::test
