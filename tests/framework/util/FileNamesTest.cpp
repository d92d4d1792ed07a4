/*
 * Checks two questions about file names: whether Windows would take a name for a device, and
 * whether a file really lies inside a folder. The second is answered from the resolved paths, so
 * links and ".." count for where they lead and not for how they are spelled.
 */
#include "framework/util/FileNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using vostra::IsFileInsideFolder;
using vostra::IsWindowsDeviceName;

TEST(FileNames, WindowsDeviceNames) {
  // Only the part before the first dot counts, without trailing blanks and in any case:
  // "Nul.tar.gz" is judged as "Nul". A port needs exactly one digit and not 0, so "COM0" and
  // "LPT10" are ordinary names.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"CON", true},      {"con.txt", true},  {"Nul.tar.gz", true}, {"COM1", true},
      {"lpt9.log", true}, {"AUX .x", true},   {"PRN ", true},       {"COM0", false},
      {"LPT10", false},   {"CONSOLE", false}, {"xCON", false},      {"", false},
      {".con", false},    {"COMA", false},
  };
  for (const auto& [name, device] : cases) EXPECT_EQ(IsWindowsDeviceName(name), device) << name;
}

TEST(FileNames, InsideAFolderIsJudgedWithLinksResolved) {
  orvane::test::TempDir dir;
  orvane::test::WriteFile(dir / "in" / "sub" / "a.png", "a");
  orvane::test::WriteFile(dir / "out" / "b.png", "b");
  orvane::test::WriteFile(dir / "inside-prefix" / "c.png", "c");
  fs::create_symlink(dir / "out" / "b.png", dir / "in" / "link.png");
  fs::create_directory_symlink(dir / "in", dir / "alias");

  EXPECT_TRUE(IsFileInsideFolder(dir / "in" / "sub" / "a.png", dir / "in"));
  // Joining an empty part adds a trailing separator, which must not change the answer.
  EXPECT_TRUE(IsFileInsideFolder(dir / "in" / "sub" / "a.png", dir / "in" / ""));
  EXPECT_TRUE(IsFileInsideFolder(dir / "alias" / "sub" / "a.png", dir / "in"));
  EXPECT_TRUE(IsFileInsideFolder(dir / "in" / "sub" / "a.png", dir / "alias"));
  EXPECT_FALSE(IsFileInsideFolder(dir / "in" / "link.png", dir / "in")) << "points out";
  EXPECT_FALSE(IsFileInsideFolder(dir / "in" / ".." / "out" / "b.png", dir / "in"));
  EXPECT_FALSE(IsFileInsideFolder(dir / "inside-prefix" / "c.png", dir / "in"))
      << "a name that only begins like the folder";
  EXPECT_FALSE(IsFileInsideFolder(dir / "in" / "sub", dir / "in")) << "a folder is no file";
  EXPECT_FALSE(IsFileInsideFolder(dir / "in" / "missing.png", dir / "in"));
  // An empty folder path contains nothing, rather than everything.
  EXPECT_FALSE(IsFileInsideFolder(dir / "in" / "sub" / "a.png", fs::path()));
}

}  // namespace
