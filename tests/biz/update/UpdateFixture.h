#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "biz/appupdate/AppUpdateManager.h"
#include "framework/log/Log.h"
#include "tests/support/TestEnv.h"
#include "tests/support/biz/BizRoot.h"

namespace orvane::test {

// An update manager of its own on a sandboxed data folder; the business
// root is not started, so nothing else runs.
class UpdateFixture : public ::testing::Test {
 protected:
  void SetUp() override { FManager.Init(); }
  void TearDown() override {
    FManager.Uninit();
    vostra::TLog::Stop();
  }

  biz::TAppUpdateManager& Manager() { return FManager; }
  std::filesystem::path InfoFile() const { return FRoot.DataFolder() / "Update" / "info.json"; }
  std::filesystem::path RuleLibrary() const {
    return FRoot.DataFolder() / "Update" / "Config" / "RuleLibrary.Rule";
  }

  // Debug lines from here on go to a file of the sandbox; LogText() ends
  // the log and gives what it holds.
  void CaptureLog() { vostra::TLog::StartFile(FRoot.Home() / "test.log", vostra::lolDebug); }
  std::string LogText() {
    vostra::TLog::Stop();
    return ReadFile(FRoot.Home() / "test.log");
  }

 private:
  BizRoot FRoot{std::nullopt, false};
  biz::TAppUpdateManager FManager;
};

}  // namespace orvane::test
