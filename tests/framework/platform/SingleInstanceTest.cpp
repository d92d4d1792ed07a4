/*
 * Takes named locks that let one holder in at a time and checks where their files are put. The
 * places are tried in order: the runtime folder, then a folder of the program's own under the
 * state folder, then one under the data folder. A place that others can write to, or that is a
 * link or a file, is passed over. The environment variables choose the places and must be set
 * before a lock is constructed. Held() and Failure() are read together: not held with an empty
 * failure means that someone else has the lock.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "framework/platform/SingleInstance.h"
#include "tests/support/TestEnv.h"

using vostra::platform::TSingleInstanceLock;
namespace fs = std::filesystem;

namespace {

// Points the lock folder at a fresh runtime folder, and the state, data and
// temporary folders into the test's own folder.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runtime and temporary folders exist beforehand, while "state" and "data" are left out,
    // so the lock has to create what it needs there.
    fs::create_directories(FDir / "run");
    fs::permissions(FDir / "run", fs::perms::owner_all);  // as the session makes it
    fs::create_directories(FDir / "tmp");
    setenv("XDG_RUNTIME_DIR", (FDir / "run").c_str(), 1);
    setenv("TMPDIR", (FDir / "tmp").c_str(), 1);
    setenv("XDG_STATE_HOME", (FDir / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (FDir / "data").c_str(), 1);
  }
  void TearDown() override {
    // The variables are removed so that later tests do not see paths into this test's folder.
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_STATE_HOME", "XDG_DATA_HOME"})
      unsetenv(name);
  }
  orvane::test::TempDir FDir;
};

const char* kName = "{F9F28972-2B46-403F-84D1-A8D29B3EF259}";

}  // namespace

TEST_F(SingleInstance, OneHolderAtATimeAndTheLockFileCarriesTheName) {
  {
    TSingleInstanceLock first(kName);
    ASSERT_TRUE(first.Held()) << first.Failure();
    // A second lock is refused even within the same process, which is what lets one test play both
    // holders.
    TSingleInstanceLock second(kName);
    EXPECT_FALSE(second.Held());
    // The empty text marks an ordinary refusal; a lock that could not be made gives a reason
    // instead.
    EXPECT_EQ(second.Failure(), "");
    // Locks with different names do not hinder each other, though their files share a folder.
    TSingleInstanceLock other("another name");
    EXPECT_TRUE(other.Held());
    EXPECT_EQ(TSingleInstanceLock::LockFile(kName), FDir / "run" / (std::string(kName) + ".lock"));
    EXPECT_TRUE(fs::exists(TSingleInstanceLock::LockFile(kName)));
  }
  // The inner block has ended, so the destructors have released the locks. A lock file left behind
  // would not count as a held lock.
  TSingleInstanceLock afterwards(kName);
  EXPECT_TRUE(afterwards.Held());
}

TEST_F(SingleInstance, WithoutRuntimeFolderTheLockLivesInAPrivateFolderOfTheStateFolder) {
  unsetenv("XDG_RUNTIME_DIR");
  TSingleInstanceLock lock(kName);
  ASSERT_TRUE(lock.Held()) << lock.Failure();
  fs::path folder = TSingleInstanceLock::LockFile(kName).parent_path();
  EXPECT_EQ(folder, FDir / "state" / "vostra");
  // The mask keeps just the permission bits, and the result must be 0700: full access for the
  // owner and none for others.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  TSingleInstanceLock second(kName);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(second.Failure(), "");
}

TEST_F(SingleInstance, PlantedLockFoldersNeitherBlockNorShareTheLock) {
  // What another user could have put in the way, and where the lock goes then.
  struct Case {
    const char* What;
    // Called with the root of its own case, after the folders are made and before the lock is
    // tried.
    std::function<void(const fs::path& aRoot)> Plant;
    fs::path Expected;  // relative to the test's root
  } cases[] = {
      {"the old shared folder in the temporary folder, open to all",
       [](const fs::path& r) {
         // A folder in the temporary folder is not among the places tried, so planting it changes
         // nothing and the state folder is still used.
         fs::create_directories(r / "tmp" / ("vostra-" + std::to_string(::getuid())));
         fs::permissions(r / "tmp" / ("vostra-" + std::to_string(::getuid())), fs::perms::all);
       },
       fs::path("state") / "vostra"},
      {"the state folder's lock folder open to all",
       [](const fs::path& r) {
         // The folder has the right name but mode 0777, so it is passed over and the data folder
         // comes next.
         fs::create_directories(r / "state" / "vostra");
         fs::permissions(r / "state" / "vostra", fs::perms::all);
       },
       fs::path("data") / "vostra"},
      {"the state folder's lock folder a link to a private folder",
       [](const fs::path& r) {
         // The link's target is itself private, so checking the target's permissions alone would
         // accept it. The link as such must be the reason to go on.
         fs::create_directories(r / "elsewhere");
         fs::permissions(r / "elsewhere", fs::perms::owner_all);
         fs::create_directories(r / "state");
         fs::create_directory_symlink(r / "elsewhere", r / "state" / "vostra");
       },
       fs::path("data") / "vostra"},
      {"a file where the state folder goes",
       [](const fs::path& r) { orvane::test::WriteFile(r / "state", "x"); },
       fs::path("data") / "vostra"},
  };
  // With the runtime folder set, the lock would go there and the planted folders would not be
  // tried.
  unsetenv("XDG_RUNTIME_DIR");
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A root of its own per case keeps one case's planted folders from changing the outcome of the
    // next.
    const fs::path root = FDir / ("case" + std::to_string(++index));
    // "state" is not made here because the cases put different things in its place: a folder, a
    // link or a plain file.
    for (const char* sub : {"tmp", "data"}) fs::create_directories(root / sub);
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    c.Plant(root);
    TSingleInstanceLock lock(kName);
    ASSERT_TRUE(lock.Held()) << lock.Failure();
    EXPECT_EQ(TSingleInstanceLock::LockFile(kName).parent_path(), root / c.Expected);
    // The second lock meets the same obstacle and must end at the same fallback; if it chose
    // another place, both would be held.
    TSingleInstanceLock second(kName);
    EXPECT_FALSE(second.Held());
  }
}

TEST_F(SingleInstance, ALockThatCannotBeMadeAnywhereDoesNotStopTheStart) {
  unsetenv("XDG_RUNTIME_DIR");
  // Plain files stand where both folders would go, so no folder can be created beneath either of
  // them.
  orvane::test::WriteFile(FDir / "state", "x");
  orvane::test::WriteFile(FDir / "data", "x");
  const char* name = "nowhere to lock";
  TSingleInstanceLock lock(name);
  EXPECT_FALSE(lock.Held());
  EXPECT_NE(lock.Failure(), "");
  vostra::Ref<vostra::IError> error;
  // A lock that cannot be made counts as being first, and the reason is handed over in the error.
  // Returning false would keep the program from starting though no other instance runs.
  EXPECT_TRUE(vostra::platform::IsFirstInstance(name, &error));
  EXPECT_EQ(vostra::TError::MessageOf(error), lock.Failure());
}

TEST_F(SingleInstance, ARuntimeFolderOpenToOthersIsNotUsed) {
  // Anyone could plant or hold the lock file there.
  fs::permissions(FDir / "run", fs::perms::all);
  TSingleInstanceLock lock(kName);
  ASSERT_TRUE(lock.Held()) << lock.Failure();
  EXPECT_EQ(TSingleInstanceLock::LockFile(kName).parent_path(), FDir / "state" / "vostra");
  // The open folder must not even be left with a file from an attempt.
  EXPECT_FALSE(fs::exists(FDir / "run" / (std::string(kName) + ".lock")));
}

TEST_F(SingleInstance, IsFirstInstanceKeepsTheLockForTheProcess) {
  EXPECT_TRUE(vostra::platform::IsFirstInstance(kName));
  // The second question must not be refused by the lock that the first one took.
  EXPECT_TRUE(vostra::platform::IsFirstInstance(kName));  // asking again in the same process
  // The lock outlived the calls above, so an independent attempt under the same name finds it
  // taken.
  TSingleInstanceLock later(kName);
  EXPECT_FALSE(later.Held());
}
