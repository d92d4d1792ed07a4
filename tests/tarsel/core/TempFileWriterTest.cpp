/*
 * Checks that a file written through a temporary one replaces its target only on Commit, and that
 * no temporary file stays behind on any way out: commit, abort or plain destruction. The tests
 * look at the folder's entries as well as the target's content, because a leftover would show only
 * there.
 */
#include <gtest/gtest.h>

#include "framework/core/Text.h"
#include "framework/platform/Paths.h"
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
  // Being in the target's own folder lets the temporary file be renamed into place without
  // crossing file systems.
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
    // The inner scope makes the destructor run before the checks below.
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
  // The iterator throws on a missing folder, so this also shows that Open made it and Abort left
  // it.
  EXPECT_EQ(EntriesIn(dir / "New"), 0u);
}

TEST(TTempFileWriter, LongestAllowedNamesStillGetATemporaryFile) {
  TempDir dir;
  // Names up to 255 bytes are valid; the temporary name must fit as well,
  // also when shortening it would cut a character in two.
  std::string wide(199, 'a');
  // 199 + 17 * 3 + 4 = 254 bytes, with three-byte characters before the extension where a
  // shortened name may be cut.
  for (int i = 0; i < 17; ++i) wide += "安";
  wide += ".exe";
  for (const std::string& name : {std::string(255, 'a'), wide}) {
    ASSERT_LE(name.size(), 255u);
    auto target = dir / name;
    TTempFileWriter writer(target);
    std::string error;
    ASSERT_TRUE(writer.Open(&error)) << error;
    EXPECT_TRUE(vostra::IsValidUtf8(vostra::platform::PathToUtf8(writer.TempPath().filename())));
    ASSERT_TRUE(writer.Write("setup", 5));
    ASSERT_TRUE(writer.Commit(&error)) << error;
    EXPECT_EQ(ReadFile(target), "setup");
  }
  // One entry for each of the two names, and no temporary file beside them.
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

TEST(TTempFileWriter, FolderThatCannotBeMadeFailsWithAReason) {
  TempDir dir;
  // A plain file in the place of the parent folder makes creating that folder fail.
  WriteFile(dir / "blocker", "a file where the folder should be");
  TTempFileWriter writer(dir / "blocker" / "Setup.exe");
  std::string error;
  EXPECT_FALSE(writer.Open(&error));
  EXPECT_FALSE(error.empty());
  // After a failed Open the writer stays usable in form: later calls return false.
  EXPECT_FALSE(writer.Write("x", 1));
  EXPECT_FALSE(writer.Commit());
}

}  // namespace
}  // namespace tarsel
