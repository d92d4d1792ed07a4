/*
 * Prepares the hand-off to the updater in a temporary folder tree and checks what is left in the
 * update folder: an executable copy of the updater and, beside it, a JSON job. The job is read
 * back with the updater's own parser and as plain JSON, so the writing and the reading side are
 * held to one format. The fixture writes the updater before each test but leaves the update folder
 * to be created. Failing steps are judged by the message of the exception they raise.
 */
#include "ui/core/UpdaterHandOff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/Json.h"
#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "updater/core/UpgradeJob.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;

// The UTF-8 byte order mark. The job file starts with it, and the tests cut it off before they
// parse the rest as JSON.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kDigest = "5f2b7a0c1d3e4f5a6b7c8d9e0f1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c6d7e8f90";

class UpdaterHandOff : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(FUpdater, FUpdaterBytes); }

  // Declared first because the paths below are built from it, and members are initialized in the
  // order of their declaration.
  TempDir FHome;
  // The program folder's updater and the data folder's update folder.
  fs::path FUpdater = FHome / "program" / "Tarsel";
  fs::path FUpdateFolder = FHome / "data" / "Orvane" / "Update";
  fs::path FJobFile = FUpdateFolder / "Tarsel.json";
  // The explicit length keeps the zero byte in the middle, where a plain C string would end. The
  // text makes 10 + 4 + 5 = 19 bytes, and the twentieth is the literal's own terminator.
  std::string FUpdaterBytes = std::string("#!/bin/sh\n\x01\x02\0\xff tail", 20);
  TUpdaterJob FJob{.Url = "https://update.example/Orvane/Update/Install/Setup.exe",
                   .ShortDescribe = "修复若干问题：“询盘”更快",
                   .Sha256 = kDigest};
};

TEST_F(UpdaterHandOff, WritesAJobTheUpdaterReadsAndAnExecutableCopy) {
  auto copy = PrepareUpdaterHandOff(FUpdater, FUpdateFolder, FJob);

  EXPECT_EQ(copy, FUpdateFolder / "Tarsel");
  EXPECT_EQ(ReadFile(copy), FUpdaterBytes);
  EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_exec, fs::perms::none);

  const std::string bytes = ReadFile(FJobFile);
  ASSERT_TRUE(bytes.starts_with(kBom));
  auto job = tarsel::ParseUpgradeJob(bytes);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->Url, FJob.Url);
  EXPECT_EQ(job->SavePath, vostra::platform::PathToUtf8(FUpdateFolder) + "/Install");
  EXPECT_EQ(job->ShortDescribe, FJob.ShortDescribe);
  EXPECT_TRUE(job->DoExec);
  EXPECT_EQ(job->Sha256, kDigest);

  // The members in the order the updater's format lists them, DoExec a
  // JSON true rather than a text.
  auto value = vostra::ParseJson(std::string_view(bytes).substr(kBom.size()));
  std::vector<std::string> keys;
  for (auto& [key, member] : value.items()) keys.push_back(key);
  // Sorted by name, DoExec would come first, so this also relies on the parser keeping the members
  // in the order of the document.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"Url", "SavePath", "ShortDescribe", "DoExec", "Sha256"}));
  EXPECT_TRUE(value["DoExec"].is_boolean());
}

TEST_F(UpdaterHandOff, WithoutADigestTheJobHasNoSha256Member) {
  FJob.Sha256.clear();
  PrepareUpdaterHandOff(FUpdater, FUpdateFolder, FJob);
  const std::string bytes = ReadFile(FJobFile);
  auto value = vostra::ParseJson(std::string_view(bytes).substr(kBom.size()));
  EXPECT_FALSE(value.contains("Sha256"));
  EXPECT_TRUE(tarsel::ParseUpgradeJob(bytes));
}

TEST_F(UpdaterHandOff, AnOlderJobAndAnOlderCopyAreReplacedAndNoTemporaryFileStays) {
  WriteFile(FJobFile, R"({"Url":"http://old.example/Old.exe","SavePath":"/old"})");
  // Longer than the new updater, so writing over it without cutting it off would leave a tail
  // behind.
  WriteFile(FUpdateFolder / "Tarsel", "an older updater, longer than the new one by far");
  // Without the execute bit here, the new copy cannot simply inherit it from the file it replaces.
  fs::permissions(FUpdateFolder / "Tarsel", fs::perms::owner_read | fs::perms::owner_write);

  PrepareUpdaterHandOff(FUpdater, FUpdateFolder, FJob);

  EXPECT_EQ(ReadFile(FUpdateFolder / "Tarsel"), FUpdaterBytes);
  EXPECT_NE(fs::status(FUpdateFolder / "Tarsel").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_EQ(tarsel::ParseUpgradeJob(ReadFile(FJobFile))->Url, FJob.Url);
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(FUpdateFolder))
    names.push_back(vostra::platform::PathToUtf8(entry.path().filename()));
  // A directory iterator lists its entries in no specified order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Tarsel", "Tarsel.json"}));
}

// A step that fails raises the system's reason and starts nothing further.
TEST_F(UpdaterHandOff, FailuresRaiseTheSystemsMessage) {
  struct Case {
    const char* Name;
    std::function<void()> Arrange;
    std::errc Reason;
  };
  const Case cases[] = {
      {"job name taken by a folder that is not empty",
       [this] { WriteFile(FJobFile / "inside", "x"); }, std::errc::directory_not_empty},
      {"no updater in the program folder", [this] { fs::remove(FUpdater); },
       std::errc::no_such_file_or_directory},
      {"update folder is a file", [this] { WriteFile(FUpdateFolder, "not a folder"); },
       std::errc::not_a_directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The second case removes the updater and the third puts a file where the update folder
    // belongs, so both are reset before each case.
    fs::remove_all(FHome / "data");
    WriteFile(FUpdater, FUpdaterBytes);
    c.Arrange();
    std::string raised;
    try {
      PrepareUpdaterHandOff(FUpdater, FUpdateFolder, FJob);
    } catch (const vostra::EInOutError& e) {
      raised = e.Message();
    }
    EXPECT_EQ(raised, std::make_error_code(c.Reason).message());
    // In the first case a folder of that name does exist, so the check asks for a regular file and
    // not for mere existence.
    EXPECT_FALSE(fs::is_regular_file(FJobFile));
  }
}

}  // namespace
}  // namespace ui
