/*
 * Starts real programs without waiting for them and checks that they ran, that their arguments
 * arrived unchanged and that a failed start is reported. A started program is seen just through a
 * file it writes into the test's temporary folder, so the tests poll for that file with a time
 * limit. The tests that start something need a POSIX shell and are left out on Windows.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "framework/platform/Launcher.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WaitUntil.h"

namespace vostra::platform {
namespace {

using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;

// A detached program is not waited for: look for its effect for a while.
bool AppearsWithin(const std::filesystem::path& aFile, std::chrono::seconds aLimit) {
  // The shell creates its output file before it writes to it, so mere existence is too early a
  // sign. For a missing file file_size returns the largest value, which is above zero, so the
  // error code has to be tested as well.
  return orvane::test::WaitUntil(
      [&] {
        std::error_code ec;
        return std::filesystem::file_size(aFile, ec) > 0 && !ec;
      },
      aLimit);
}

TEST(IsDirectProgram, ElfImagesAndScriptsOnly) {
  TempDir dir;
  struct Case {
    const char* Name;
    std::string Content;
    bool Direct;
  };
  // The ELF text is split after \x7F because E is a hex digit and would be read as part of the
  // escape. "hash" holds the first half of "#!" and must not pass for a script.
  const Case cases[] = {
      {"script", "#!/bin/sh\necho hi\n", true},
      {"elf",
       std::string("\x7F"
                   "ELF\x02\x01\x01",
                   7),
       true},
      {"text", "hello", false},
      {"hash", "#", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    WriteFile(dir / c.Name, c.Content);
    EXPECT_EQ(IsDirectProgram(dir / c.Name), c.Direct) << c.Name;
  }
  EXPECT_FALSE(IsDirectProgram(dir / "missing"));
}

#ifndef _WIN32

TEST(StartDetached, PassesArgumentsAsTheyAre) {
  TempDir dir;
  auto out = dir / "out.txt";
  Ref<IError> error;
  // After the -c text, "sh" becomes $0, so the odd text is $1 and the output path $2. If the
  // arguments were joined into one command line, the blank would split the text, the semicolon
  // would end the command and $c would be expanded.
  ASSERT_TRUE(StartDetached(
      "/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", "a b;$c", out.string()}, &error))
      << TError::MessageOf(error);
  ASSERT_TRUE(AppearsWithin(out, std::chrono::seconds(10)));
  EXPECT_EQ(ReadFile(out), "a b;$c");
}

TEST(StartDetached, MissingProgramIsReported) {
  Ref<IError> error;
  EXPECT_FALSE(StartDetached("/nonexistent/program", {}, &error));
  EXPECT_EQ(TError::MessageOf(error), std::generic_category().message(ENOENT));
  // Cleared so that the next check cannot pass on the error of the first call. That call named a
  // path; the next gives a bare name to be searched for.
  error = nullptr;
  EXPECT_FALSE(StartDetached("no-such-program-on-path-4711", {}, &error));
  EXPECT_EQ(TError::MessageOf(error), std::generic_category().message(ENOENT));
}

TEST(OpenFile, ScriptIsMadeExecutableAndStarted) {
  TempDir dir;
  auto script = dir / "setup.sh";
  WriteFile(script, "#!/bin/sh\necho ran > \"$(dirname \"$0\")/marker\"\n");
  // Without the execute bit the script could not be started directly, so its marker file shows
  // that OpenFile set the bit first.
  std::filesystem::permissions(
      script, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  Ref<IError> error;
  ASSERT_TRUE(OpenFile(script, TShowMode::Hidden, &error)) << TError::MessageOf(error);
  EXPECT_NE(std::filesystem::status(script).permissions() & std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);
  ASSERT_TRUE(AppearsWithin(dir / "marker", std::chrono::seconds(10)));
  EXPECT_EQ(ReadFile(dir / "marker"), "ran\n");
}

#endif

}  // namespace
}  // namespace vostra::platform
