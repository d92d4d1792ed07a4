#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/platform/SingleInstance.h"
#include "tests/support/TestEnv.h"

using vostra::platform::TSingleInstanceLock;
namespace fs = std::filesystem;

namespace {

// Points the lock folder at a fresh runtime folder (or, without one, the temporary folder).
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(FDir / "run");
    fs::permissions(FDir / "run", fs::perms::owner_all);  // as the session makes it
    fs::create_directories(FDir / "tmp");
    setenv("XDG_RUNTIME_DIR", (FDir / "run").c_str(), 1);
    setenv("TMPDIR", (FDir / "tmp").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("TMPDIR");
  }
  orvane::test::TempDir FDir;
};

const char* kName = "{F9F28972-2B46-403F-84D1-A8D29B3EF259}";

}  // namespace

TEST_F(SingleInstance, OneHolderAtATimeAndTheLockFileCarriesTheName) {
  {
    TSingleInstanceLock first(kName);
    ASSERT_TRUE(first.Held()) << first.Failure();
    TSingleInstanceLock second(kName);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.Failure(), "");
    TSingleInstanceLock other("another name");
    EXPECT_TRUE(other.Held());
    EXPECT_EQ(TSingleInstanceLock::LockFile(kName), FDir / "run" / (std::string(kName) + ".lock"));
    EXPECT_TRUE(fs::exists(TSingleInstanceLock::LockFile(kName)));
  }
  TSingleInstanceLock afterwards(kName);
  EXPECT_TRUE(afterwards.Held());
}

TEST_F(SingleInstance, WithoutRuntimeFolderTheLockLivesInAPrivateTempFolder) {
  unsetenv("XDG_RUNTIME_DIR");
  TSingleInstanceLock lock(kName);
  ASSERT_TRUE(lock.Held()) << lock.Failure();
  fs::path folder = TSingleInstanceLock::LockFile(kName).parent_path();
  EXPECT_EQ(folder.parent_path(), FDir / "tmp");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SingleInstance, ATempFolderOpenToOthersIsRefused) {
  unsetenv("XDG_RUNTIME_DIR");
  fs::path folder = TSingleInstanceLock::LockFile(kName).parent_path();
  fs::permissions(folder, fs::perms::all);
  TSingleInstanceLock lock(kName);
  EXPECT_FALSE(lock.Held());
  EXPECT_NE(lock.Failure(), "");
}

TEST_F(SingleInstance, ARuntimeFolderOpenToOthersIsNotUsed) {
  // Anyone could plant or hold the lock file there.
  fs::permissions(FDir / "run", fs::perms::all);
  TSingleInstanceLock lock(kName);
  ASSERT_TRUE(lock.Held()) << lock.Failure();
  fs::path folder = TSingleInstanceLock::LockFile(kName).parent_path();
  EXPECT_EQ(folder.parent_path(), FDir / "tmp");
  EXPECT_FALSE(fs::exists(FDir / "run" / (std::string(kName) + ".lock")));
}

TEST_F(SingleInstance, IsFirstInstanceKeepsTheLockForTheProcess) {
  EXPECT_TRUE(vostra::platform::IsFirstInstance(kName));
  EXPECT_TRUE(vostra::platform::IsFirstInstance(kName));  // asking again in the same process
  TSingleInstanceLock later(kName);
  EXPECT_FALSE(later.Held());
}
