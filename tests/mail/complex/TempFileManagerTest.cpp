/*
 * Checks how temporary names are made and how the folder behind them comes and goes. A wanted name
 * is cleaned, stamped with the time if asked, shortened if too long and made unique, without
 * creating anything on disk. The first group of tests runs with a started manager. The second
 * begins before the start, to look at what is wiped, which run folder is chosen and what remains
 * after release.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "framework/core/Text.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/TempFileManager.h"
#include "inquiry/mail/TempFileUtils.h"
#include "inquiry/mail/TempFilenameBuilder.h"
#include "tests/mail/complex/TempFilesFixture.h"
#include "tests/support/Raised.h"

using namespace inquiry;
namespace fs = std::filesystem;
using orvane::test::RaisedText;
using orvane::test::ReadFile;
using orvane::test::WriteFile;

namespace {

class TempNames : public orvane::test::StartedTempFilesFixture {
 protected:
  std::string Stamped(const std::string& aBase, const std::string& aExtension) const {
    return aBase + kStamp + aExtension;
  }
};

// Time asks for the stamp, and Folder picks the method for directories, which falls back to
// another base name than the one for files.
struct TNameCase {
  const char* Name;
  bool Time;
  bool Folder;
  std::string Expected;
};

}  // namespace

TEST_F(TempNames, NamesFromOutsideAreCleanedAndStamped) {
  // In "../../etc/passwd" the slashes become underscores, giving ".._.._etc_passwd", and the
  // leading dots are then removed. Reserved device names get an underscore in front when the whole
  // base matches, whatever the extension, so CONTRACT.txt is left alone.
  const std::vector<TNameCase> cases = {
      {"Re: price?.msgh", true, false, Stamped("Re_ price_", ".msgh")},
      {"a<b>|c*\"d\".txt", false, false, "a_b__c__d_.txt"},
      {"../../etc/passwd", false, false, "_.._etc_passwd"},
      {"dir\\sub/name.png", false, false, "dir_sub_name.png"},
      {"..", true, false, Stamped("zelkor", ".tmp")},
      // Each an empty name; names handed out stay taken.
      {"", false, false, "zelkor.tmp"},
      {".", false, false, "zelkor(1).tmp"},
      {" . ", false, false, "zelkor(2).tmp"},
      {" .x. ", false, false, "x"},
      {"CON.txt", false, false, "_CON.txt"},
      {"lpt1", false, false, "_lpt1"},
      {"con .log", false, false, "_con .log"},
      {"CONTRACT.txt", false, false, "CONTRACT.txt"},
      {"tab\there", false, false, "tab_here"},
      {"", true, true, Stamped("tmp", "")},
      {"..", false, true, "tmp"},
      {"AUX", false, true, "_AUX"},
      {"photos 2024.d", true, true, Stamped("photos 2024", ".d")},
  };
  for (const auto& c : cases) {
    std::string made = c.Folder ? TempFileManager()->MakeTempDirectoryName(c.Name, c.Time)
                                : TempFileManager()->MakeTempFileName(c.Name, c.Time);
    fs::path path = vostra::platform::PathFromUtf8(made);
    EXPECT_EQ(Utf8(path.filename()), c.Expected) << c.Name;
    EXPECT_EQ(path.parent_path() / "", TempFolder()) << c.Name << ": no folder part survives";
    EXPECT_FALSE(fs::exists(path)) << "nothing is made";
  }
}

TEST_F(TempNames, ANameTakenWithinTheSameMillisecondGetsACounter) {
  std::string first = TempFileManager()->MakeTempFileName("quote.pdf", true);
  EXPECT_EQ(NameOf(first), Stamped("quote", ".pdf"));
  // Handed out but not made yet: still taken, so two threads never share it.
  EXPECT_EQ(NameOf(TempFileManager()->MakeTempFileName("quote.pdf", true)),
            Stamped("quote", "(1).pdf"));
  // A file or a folder made by someone else counts as well.
  TempFile(Stamped("sheet", ".xls"));
  fs::create_directories(TempFolder() / Stamped("sheet", "(1).xls"));
  EXPECT_EQ(NameOf(TempFileManager()->MakeTempFileName("sheet.xls", true)),
            Stamped("sheet", "(2).xls"));
  // A millisecond later the name is free again.
  FClock.Advance(std::chrono::milliseconds(1));
  EXPECT_EQ(NameOf(TempFileManager()->MakeTempFileName("quote.pdf", true)),
            "quote(03-05-07-08-09-046).pdf");
}

TEST_F(TempNames, OverlongNamesGetARandomBase) {
  // Eight characters and an optional extension, with no room for a stamp: a random base replaces
  // the stamp too.
  const std::regex random("[a-z0-9]{8}(\\.[a-z]+)?");
  std::size_t folder = vostra::Utf16Length(Utf8(TempFolder()));
  std::string stamp = kStamp;
  // Exactly 247 units keeps the name; 248 does not.
  std::string fits(247 - folder - stamp.size() - 4, 'a');
  EXPECT_EQ(NameOf(TempFileManager()->MakeTempFileName(fits + ".txt", true)),
            fits + stamp + ".txt");
  std::string longer = fits + "a";
  // Makes sure the test name really is one unit over the limit, so the random base can be put down
  // to that unit.
  ASSERT_EQ(vostra::Utf16Length(Utf8(TempFolder()) + longer + stamp + ".txt"), 248u);
  std::string made = TempFileManager()->MakeTempFileName(longer + ".txt", true);
  EXPECT_TRUE(std::regex_match(NameOf(made), random)) << made;
  EXPECT_TRUE(NameOf(made).ends_with(".txt"));

  // 90 Chinese characters are far below 247 units but 270 bytes: more than
  // a Linux file name holds.
  std::string subject;
  for (int i = 0; i < 90; ++i) subject += "询";
  made = TempFileManager()->MakeTempFileName(subject + ".msgh", true);
  EXPECT_TRUE(std::regex_match(NameOf(made), std::regex("[a-z0-9]{8}\\.msgh"))) << made;
  // 75 of them still fit: 225 bytes with the stamp and extension make 251.
  std::string shorter = vostra::Utf16Left(subject, 75);
  EXPECT_EQ(NameOf(TempFileManager()->MakeTempFileName(shorter + ".msgh", true)),
            shorter + stamp + ".msgh");

  // An extension too long to keep even behind a random base is dropped.
  made = TempFileManager()->MakeTempFileName("a." + std::string(300, 'x'), false);
  EXPECT_TRUE(std::regex_match(NameOf(made), std::regex("[a-z0-9]{8}"))) << made;
  // Folders follow the same rule.
  made = TempFileManager()->MakeTempDirectoryName(subject, false);
  EXPECT_TRUE(std::regex_match(NameOf(made), std::regex("[a-z0-9]{8}"))) << made;
}

TEST_F(TempNames, TheInstalledMakersUseTheManager) {
  ASSERT_TRUE(MakeTempFileNameIntf());
  EXPECT_EQ(NameOf(MakeTempFileNameIntf()->GetTempFileName("a.txt", false)), "a.txt");
  EXPECT_EQ(NameOf(MakeTempFileNameIntf()->GetTempFileName("b.txt", true)), Stamped("b", ".txt"));
  // This interface and NewTempFileName take no flag for the time; both add the stamp.
  ASSERT_TRUE(TempFilenameBuilder());
  EXPECT_EQ(NameOf(TempFilenameBuilder()->GetTempFilename("c.txt")), Stamped("c", ".txt"));
  EXPECT_EQ(NameOf(NewTempFileName("d.txt")), Stamped("d", ".txt"));
}

TEST_F(TempNames, OnlyThisRunsFilesSkipTheWaitForTheDisk) {
  using TSync = vostra::TAtomicFile::TSync;
  // None of these files is created, so the answer has to come from the path alone.
  EXPECT_EQ(TTempFileManager::SyncFor(TempFolder() / "a.eml"), TSync::None);
  EXPECT_EQ(TTempFileManager::SyncFor(TempFolder() / "sub" / "a.eml"), TSync::None);
  // The path begins with the run's folder, but ".." leads out of it; a mere comparison of the
  // beginning would wrongly skip the wait.
  EXPECT_EQ(TTempFileManager::SyncFor(TempFolder() / ".." / "a.eml"), TSync::ToDisk);
  // The folder itself is not a file inside it, so it gets the careful setting.
  EXPECT_EQ(TTempFileManager::SyncFor(TempFolder()), TSync::ToDisk);
  EXPECT_EQ(TTempFileManager::SyncFor(DataFolder() / "Accounts" / "a.db"), TSync::ToDisk);
}

// ---------------------------------------------------------------------------

using TempRunFolder = orvane::test::TempFilesFixture;

TEST_F(TempRunFolder, StartEmptiesTempAndEndRemovesTheRunsFolder) {
  WriteFile(TempRoot() / "(1)" / "left.txt", "from a crashed run");
  WriteFile(TempRoot() / "stray.txt", "x");
  EXPECT_EQ(MakeTempFileNameIntf(), nullptr);
  Start();
  // The run gets number 1 although "(1)" existed before, which shows that the wipe comes ahead of
  // the choice of a number.
  EXPECT_EQ(TempFolder(), TempRoot() / "(1)" / "");
  EXPECT_TRUE(fs::is_directory(TempFolder()));
  EXPECT_FALSE(fs::exists(TempFolder() / "left.txt"));
  EXPECT_FALSE(fs::exists(TempRoot() / "stray.txt"));
  TempFile("work.txt");

  // Releasing must undo the start: the folder goes and the installed makers are taken away, so
  // later requests fail with a clear message instead of naming a folder that is gone.
  TTempFileManager::ReleaseInstance();
  EXPECT_FALSE(fs::exists(TempRoot() / "(1)"));
  EXPECT_EQ(MakeTempFileNameIntf(), nullptr);
  EXPECT_EQ(TempFilenameBuilder(), nullptr);
  EXPECT_EQ(RaisedText([] { NewTempFileName("x"); }), kTextTempFileManagerNotBuilt);
}

TEST_F(TempRunFolder, TheFirstFreeNumberIsTaken) {
  fs::create_directories(TempRoot() / "(1)");
  WriteFile(TempRoot() / "(2)", "a file takes the name too");
  // A link to nowhere: a check that follows links would report "(3)" as free, although the name is
  // taken.
  fs::create_symlink(Root() / "nowhere", TempRoot() / "(3)");
  EXPECT_EQ(TTempFileManager::MakeRunFolder(TempRoot()), TempRoot() / "(4)");
  EXPECT_TRUE(fs::is_directory(TempRoot() / "(4)"));
}

TEST_F(TempRunFolder, TheWipeRemovesLinksWithoutFollowingThem) {
  fs::path outside = Root() / "outside";
  WriteFile(outside / "keep.txt", "mine");
  WriteFile(outside / "deep" / "keep.txt", "mine too");
  fs::create_directories(TempRoot() / "(1)");
  // One link inside a run folder and one directly in the root, so both the nested and the top
  // level of the wipe are tested.
  fs::create_directory_symlink(outside, TempRoot() / "(1)" / "link");
  fs::create_directory_symlink(outside, TempRoot() / "link");
  fs::create_symlink(outside / "keep.txt", TempRoot() / "file-link");
  TTempFileManager::WipeTempRoot(TempRoot());
  // The status of the entry itself is asked, so a link left in this place would be noticed even if
  // its target were missing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(TempRoot())));
  EXPECT_EQ(ReadFile(outside / "keep.txt"), "mine");
  EXPECT_EQ(ReadFile(outside / "deep" / "keep.txt"), "mine too");

  // "Temp" itself a link: the link goes, its target stays.
  fs::create_directory_symlink(outside, TempRoot());
  Start();
  EXPECT_FALSE(fs::is_symlink(TempRoot()));
  EXPECT_EQ(ReadFile(outside / "keep.txt"), "mine");
  // The new run folder must lie in a real root made afresh; inside the link's target it would mean
  // that the link had been followed.
  EXPECT_FALSE(fs::exists(outside / "(1)"));
}

TEST_F(TempRunFolder, WithoutConfigurationNothingStarts) {
  // Released before the call, so that BuildInstance finds no configuration; it must then raise and
  // leave no half-built manager behind.
  TConfigManager::ReleaseInstance();
  EXPECT_EQ(RaisedText([] { TTempFileManager::BuildInstance(); }), kTextConfigNotBuilt);
  EXPECT_EQ(TempFileManager(), nullptr);
}
