#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"
#include "updater/core/TempFileWriter.h"

namespace tarsel {
namespace {

using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;

std::size_t EntriesIn(const std::filesystem::path& aFolder) {
  std::size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(aFolder)) (void)e, ++n;
  return n;
}

TEST(TTempFileWriter, CommitReplacesTheTargetOnlyAtTheEnd) {
  TempDir dir;
  auto target = dir / "Install" / "Setup.exe";
  WriteFile(target, "old");
  TTempFileWriter writer(target);
  ASSERT_TRUE(writer.Open());
  ASSERT_TRUE(writer.Write("new ", 4));
  ASSERT_TRUE(writer.Write("bytes", 5));
  EXPECT_EQ(writer.TempPath().parent_path(), target.parent_path());
  EXPECT_EQ(ReadFile(target), "old");
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(ReadFile(target), "new bytes");
  EXPECT_EQ(EntriesIn(target.parent_path()), 1u);
}

TEST(TTempFileWriter, DroppedWithoutCommitLeavesNothing) {
  TempDir dir;
  auto target = dir / "Setup.exe";
  WriteFile(target, "old");
  {
    TTempFileWriter writer(target);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("partial", 7));
    ASSERT_TRUE(std::filesystem::exists(writer.TempPath()));
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);

  auto fresh = dir / "New" / "Setup.exe";
  {
    TTempFileWriter writer(fresh);
    ASSERT_TRUE(writer.Open());
    writer.Abort();
  }
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_EQ(EntriesIn(dir / "New"), 0u);
}

TEST(TTempFileWriter, FolderThatCannotBeMadeFailsWithAReason) {
  TempDir dir;
  WriteFile(dir / "blocker", "a file where the folder should be");
  TTempFileWriter writer(dir / "blocker" / "Setup.exe");
  std::string error;
  EXPECT_FALSE(writer.Open(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(writer.Write("x", 1));
  EXPECT_FALSE(writer.Commit());
}

}  // namespace
}  // namespace tarsel
