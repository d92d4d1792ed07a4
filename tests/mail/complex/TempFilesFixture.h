#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "framework/core/ManualClock.h"
#include "framework/platform/Paths.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/mail/TempFileManager.h"
#include "tests/mail/config/ConfigFixture.h"
#include "tests/support/TestEnv.h"

namespace orvane::test {

// The engine's configuration over a private data folder, a manual clock at
// 2024-03-05 07:08:09.045, and (after Start) the temporary-file manager.
class TempFilesFixture : public MailConfigFixture {
 protected:
  // The time stamp every name made at the fixture's time carries.
  static constexpr const char* kStamp = "(03-05-07-08-09-045)";

  void SetUp() override {
    MailConfigFixture::SetUp();
    FClockScope.emplace(FClock);
    inquiry::TConfigManager::BuildInstance();
  }
  void TearDown() override {
    inquiry::TTempFileManager::ReleaseInstance();
    inquiry::TConfigManager::ReleaseInstance();
    FClockScope.reset();
    MailConfigFixture::TearDown();
  }

  void Start() { inquiry::TTempFileManager::BuildInstance(); }

  std::filesystem::path DataFolder() const { return inquiry::ConfigManager()->DataPath(); }
  std::filesystem::path TempRoot() const { return DataFolder() / "Temp"; }
  std::filesystem::path TempFolder() const { return inquiry::TempFileManager()->TempFolder(); }
  // A file in this run's folder, as the UTF-8 path the engine uses.
  std::string TempFile(const std::string& aName, const std::string& aContent = "x") const {
    auto path = TempFolder() / vostra::platform::PathFromUtf8(aName);
    WriteFile(path, aContent);
    return vostra::platform::PathToUtf8(path);
  }
  static std::string Utf8(const std::filesystem::path& aPath) {
    return vostra::platform::PathToUtf8(aPath);
  }
  static std::string NameOf(const std::string& aPath) {
    return Utf8(vostra::platform::PathFromUtf8(aPath).filename());
  }

  vostra::TManualClock FClock{vostra::TDateTime::Encode({2024, 3, 5, 7, 8, 9, 45})};

 private:
  std::optional<vostra::TCurrentClockScope> FClockScope;
};

// The fixture with the manager started.
class StartedTempFilesFixture : public TempFilesFixture {
 protected:
  void SetUp() override {
    TempFilesFixture::SetUp();
    Start();
  }
};

}  // namespace orvane::test
