/*
 * Checks ui::UpdateLocalRuleLibrary, which may copy a downloaded rule library from the data folder
 * over the one in the program folder. The fixture points both folders into a temporary directory,
 * and a table of cases then varies size, content and age. Separate tests cover a missing download,
 * a program folder that cannot be written and a target that cannot be replaced. Files and their
 * times must be in place before the call, because the tests judge it by what the program folder
 * holds afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "framework/core/Exception.h"
#include "framework/platform/Paths.h"
#include "tests/support/TestEnv.h"
#include "ui/Program.h"

namespace fs = std::filesystem;
using orvane::test::ReadFile;
using orvane::test::TempDir;
using orvane::test::WriteFile;

namespace {

enum class Target { Missing, Same, Different };
enum class Age { Older, Newer };

struct CopyCase {
  const char* Name;
  std::size_t SourceSize;
  Target TargetState;
  Age SourceAge;  // against the target
  bool Copied;
};

class RuleLibraryCopy : public ::testing::TestWithParam<CopyCase> {
 protected:
  void SetUp() override {
    // Both redirections hold for the whole process, so TearDown takes them back before the next
    // test.
    setenv("XDG_DATA_HOME", (FHome / "data").c_str(), 1);
    vostra::platform::OverrideProgramFolder(FHome / "program", "Orvane");
    // The data folder is left unmade, so the test without a download can see that the call makes
    // it.
    fs::create_directories(FHome / "program");
  }
  void TearDown() override {
    vostra::platform::OverrideProgramFolder({});
    unsetenv("XDG_DATA_HOME");
  }
  fs::path Source() const {
    return FHome / "data" / "Orvane" / "Update" / "Config" / "RuleLibrary.Rule";
  }
  fs::path TargetFile() const { return FHome / "program" / "RuleLibrary.Rule"; }
  static void SetAge(const fs::path& aFile, int aSecondsAgo) {
    fs::last_write_time(aFile,
                        fs::file_time_type::clock::now() - std::chrono::seconds(aSecondsAgo));
  }

  TempDir FHome;
};

// Makes a folder read-only for the running user: by its mode bits, or, where
// those do not bind (root), by the immutable attribute.
class ReadOnlyFolder {
 public:
  // Tries the mode bits first and reaches for the immutable attribute only if a file can still be
  // created. Neither step is sure to work, so callers must ask Active() before relying on the
  // folder.
  explicit ReadOnlyFolder(fs::path aFolder) : FFolder(std::move(aFolder)) {
    fs::permissions(FFolder, fs::perms::owner_read | fs::perms::owner_exec);
    if (!Writable()) return;
#ifdef __linux__
    FFd = ::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (FFd >= 0 && ::ioctl(FFd, FS_IOC_GETFLAGS, &flags) == 0) {
      // The flags were read first so that setting this one keeps the others. The descriptor stays
      // open for the destructor, which needs it to undo the change.
      flags |= FS_IMMUTABLE_FL;
      FImmutable = ::ioctl(FFd, FS_IOC_SETFLAGS, &flags) == 0;
    }
#endif
  }
  ~ReadOnlyFolder() {
#ifdef __linux__
    // The attribute must go before the mode bits are restored, because an immutable folder refuses
    // that change too and could not be deleted with the temporary directory.
    if (FImmutable) {
      int flags = 0;
      ::ioctl(FFd, FS_IOC_GETFLAGS, &flags);
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(FFd, FS_IOC_SETFLAGS, &flags);
    }
    if (FFd >= 0) ::close(FFd);
#endif
    fs::permissions(FFolder, fs::perms::owner_all);
  }
  bool Active() const { return !Writable(); }

 private:
  // Creates a real file instead of reading the mode bits, since root can write whatever those bits
  // say.
  bool Writable() const {
    std::error_code ec;
    fs::path probe = FFolder / "probe";
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) return false;
    std::fclose(f);
    fs::remove(probe, ec);
    return true;
  }

  fs::path FFolder;
  int FFd = -1;
  bool FImmutable = false;
};

// Lets GoogleTest print a case by its name.
void PrintTo(const CopyCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

std::size_t EntriesIn(const fs::path& aFolder) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(aFolder)) (void)e, ++n;
  return n;
}

const std::string kOldTarget = "the library of the last start";

}  // namespace

TEST_P(RuleLibraryCopy, CopiesOnlyABigEnoughChangedNewerLibrary) {
  const CopyCase& c = GetParam();
  std::string source(c.SourceSize, 'r');
  WriteFile(Source(), source);
  if (c.TargetState != Target::Missing)
    WriteFile(TargetFile(), c.TargetState == Target::Same ? source : kOldTarget);
  // Times are set after both files are written, since writing would reset them. Newer puts the
  // source at 100 seconds ago and the target at 200, a gap wide enough for coarse file times.
  if (c.TargetState != Target::Missing) {
    SetAge(Source(), c.SourceAge == Age::Newer ? 100 : 200);
    SetAge(TargetFile(), c.SourceAge == Age::Newer ? 200 : 100);
  }

  ui::UpdateLocalRuleLibrary();

  if (c.Copied) {
    EXPECT_EQ(ReadFile(TargetFile()), source);
    // A copy carries the source's modification time, not the moment of copying.
    EXPECT_EQ(fs::last_write_time(TargetFile()), fs::last_write_time(Source()));
  } else if (c.TargetState == Target::Missing) {
    EXPECT_FALSE(fs::exists(TargetFile()));
  } else {
    EXPECT_EQ(ReadFile(TargetFile()), c.TargetState == Target::Same ? source : kOldTarget);
  }
  // Also catches leftovers such as temporary files: one entry if the target exists, otherwise
  // none.
  EXPECT_EQ(EntriesIn(FHome / "program"), fs::exists(TargetFile()) ? 1u : 0u);
}

// 51199 and 51200 bytes sit on either side of the size limit. The last case is both changed and
// newer, so only its size can hold it back.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuleLibraryCopy,
    ::testing::Values(
        CopyCase{"TooSmall_51199", 51199, Target::Missing, Age::Newer, false},
        CopyCase{"BigEnough_51200_NoTarget", 51200, Target::Missing, Age::Newer, true},
        CopyCase{"SameContentNewer", 60000, Target::Same, Age::Newer, false},
        CopyCase{"SameContentOlder", 60000, Target::Same, Age::Older, false},
        CopyCase{"ChangedNewer", 60000, Target::Different, Age::Newer, true},
        CopyCase{"ChangedOlder", 60000, Target::Different, Age::Older, false},
        CopyCase{"TooSmallChangedNewer", 51199, Target::Different, Age::Newer, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RuleLibraryCopy, NoDownloadedLibraryLeavesTheProgramFolderAlone) {
  ui::UpdateLocalRuleLibrary();
  EXPECT_TRUE(fs::is_empty(FHome / "program"));
  // The data folder is made all the same, for the user only.
  ASSERT_TRUE(fs::is_directory(FHome / "data" / "Orvane"));
  EXPECT_EQ(fs::status(FHome / "data" / "Orvane").permissions() & fs::perms::all,
            fs::perms::owner_all);
}

TEST_F(RuleLibraryCopy, ReadOnlyProgramFolderIsSkippedWithoutError) {
  WriteFile(Source(), std::string(60000, 'r'));
  ReadOnlyFolder readOnly(FHome / "program");
  if (!readOnly.Active()) GTEST_SKIP() << "cannot make a folder read-only for this user";

  EXPECT_NO_THROW(ui::UpdateLocalRuleLibrary());
  EXPECT_FALSE(fs::exists(TargetFile()));
}

TEST_F(RuleLibraryCopy, TargetThatCannotBeReplacedRaisesAnInOutError) {
  // A folder stands where the library goes.
  fs::create_directories(FHome / "program" / "RuleLibrary.Rule");
  // With an entry inside, the folder cannot be removed as an empty one.
  WriteFile(FHome / "program" / "RuleLibrary.Rule" / "inside", "x");
  WriteFile(Source(), std::string(60000, 'r'));
  SetAge(Source(), 0);
  // A plain try block, because the exception's class name and message are checked as well as its
  // type.
  try {
    ui::UpdateLocalRuleLibrary();
    ADD_FAILURE() << "no exception";
  } catch (const vostra::EInOutError& e) {
    EXPECT_EQ(e.ClassName(), "EInOutError");
    EXPECT_FALSE(e.Message().empty());
  }
  // No temporary file is left beside the folder.
  EXPECT_EQ(EntriesIn(FHome / "program"), 1u);
}
