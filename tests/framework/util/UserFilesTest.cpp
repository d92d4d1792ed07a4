/*
 * Checks the record of files the user has chosen: Add enters a path and IsUserFile later answers
 * whether a path names such a file. Both are static and share their state across threads, and no
 * test clears it, so each test works with files in its own temporary folder.
 */
#include "framework/util/UserFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using vostra::TUserFiles;
using vostra::platform::PathToUtf8;

class UserFilesTest : public ::testing::Test {
 protected:
  fs::path MakeFile(const std::string& aName, const std::string& aContent = "x") {
    fs::path file = FDir / aName;
    orvane::test::WriteFile(file, aContent);
    return file;
  }
  orvane::test::TempDir FDir;
};

TEST_F(UserFilesTest, AChosenFileCountsUnderEveryNameOfIt) {
  fs::path file = MakeFile("sub/chosen.png");
  fs::create_directory_symlink(FDir.Path() / "sub", FDir / "link");
  // Added through a folder link, then asked for by the real path: the two match only if names are
  // resolved to the file behind them.
  ASSERT_TRUE(TUserFiles::Add(PathToUtf8(FDir / "link" / "chosen.png")));

  EXPECT_TRUE(TUserFiles::IsUserFile(PathToUtf8(file)));
  EXPECT_TRUE(TUserFiles::IsUserFile(PathToUtf8(FDir / "sub" / ".." / "sub" / "chosen.png")));

  fs::path viaDots = MakeFile("other.txt");
  ASSERT_TRUE(TUserFiles::Add(PathToUtf8(FDir / "sub" / ".." / "other.txt")));
  EXPECT_TRUE(TUserFiles::IsUserFile(PathToUtf8(viaDots)));
}

TEST_F(UserFilesTest, OnlyExistingChosenRegularFilesCount) {
  fs::path chosen = MakeFile("chosen.txt");
  fs::path notChosen = MakeFile("secret.txt");
  ASSERT_TRUE(TUserFiles::Add(PathToUtf8(chosen)));
  EXPECT_FALSE(TUserFiles::IsUserFile(PathToUtf8(notChosen))) << "exists but was never chosen";

  // The entry was added while the file existed, so the refusal below shows that existence is
  // checked again when asking.
  fs::remove(chosen);
  EXPECT_FALSE(TUserFiles::IsUserFile(PathToUtf8(chosen))) << "deleted since it was chosen";

  EXPECT_FALSE(TUserFiles::Add(PathToUtf8(FDir / "missing.txt")));
  EXPECT_FALSE(TUserFiles::Add(PathToUtf8(FDir.Path()))) << "a folder is no file";
  EXPECT_FALSE(TUserFiles::IsUserFile(PathToUtf8(FDir.Path())));
  EXPECT_FALSE(TUserFiles::Add(""));
  EXPECT_FALSE(TUserFiles::IsUserFile(""));
  EXPECT_FALSE(TUserFiles::IsUserFile("http://files.test/a.png"));
  // Up to the NUL this is the path of an existing file, so a check on a C string would stop there
  // and accept it.
  const std::string withNul = PathToUtf8(notChosen) + std::string(1, '\0') + "x";
  EXPECT_FALSE(TUserFiles::Add(withNul));
}

TEST_F(UserFilesTest, NetworkPathsNeverCount) {
  fs::path file = MakeFile("shared.txt");
  ASSERT_TRUE(TUserFiles::Add(PathToUtf8(file)));
  const std::string text = PathToUtf8(file);
  // On this system "//tmp/..." would name the same local file.
  EXPECT_FALSE(TUserFiles::IsUserFile("/" + text));
  EXPECT_FALSE(TUserFiles::IsUserFile("\\\\host\\share\\shared.txt"));
  EXPECT_FALSE(TUserFiles::IsUserFile("//host/share/shared.txt"));
  EXPECT_FALSE(TUserFiles::Add("/" + text));
}

TEST_F(UserFilesTest, ThreadsAddWhileOthersAsk) {
  fs::path known = MakeFile("known.txt");
  fs::path unknown = MakeFile("unknown.txt");
  ASSERT_TRUE(TUserFiles::Add(PathToUtf8(known)));
  constexpr int kFilesPerThread = 25;
  std::vector<std::vector<fs::path>> added(4);
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < kFilesPerThread; ++i)
      added[static_cast<std::size_t>(t)].push_back(
          MakeFile("t" + std::to_string(t) + "_" + std::to_string(i)));

  // Set to the number of adders before any thread starts, so an asking thread cannot see zero
  // while adding has yet to begin.
  std::atomic<int> adding{4};
  std::atomic<int> wrong{0};
  std::vector<std::jthread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (const auto& file : added[static_cast<std::size_t>(t)])
        if (!TUserFiles::Add(PathToUtf8(file))) ++wrong;
      --adding;
    });
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Asks at least once, even when the adders are done before this thread gets going.
      do {
        if (!TUserFiles::IsUserFile(PathToUtf8(known))) ++wrong;
        if (TUserFiles::IsUserFile(PathToUtf8(unknown))) ++wrong;
      } while (adding.load() > 0);
    });
  // Destroying a jthread joins it, so the count of wrong answers is final and all 4 * 25 files are
  // added before the checks below.
  threads.clear();
  EXPECT_EQ(wrong.load(), 0);
  for (const auto& files : added)
    for (const auto& file : files) EXPECT_TRUE(TUserFiles::IsUserFile(PathToUtf8(file))) << file;
}

}  // namespace
