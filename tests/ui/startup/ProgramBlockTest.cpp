/*
 * Runs the whole program as a child process under a scenario name and checks its start, closing
 * and stop from outside. Each test gives the child a temporary home and a record file, waits for
 * its exit or for a given line, then compares the recorded steps, message boxes and exit code with
 * an expected list. Two tests also read the child's log, where finer steps show. The last two run
 * copies side by side in one home to check that a second one is refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProgram.h"
#include "inquiry/Texts.h"
#include "tests/support/TestEnv.h"
#include "ui/UiTexts.h"

using orvane::test::ChildProgram;
using orvane::test::kBatchNames;
using orvane::test::TempDir;
using Lines = std::vector<std::string>;

namespace {

// Gives one line per managed singleton, such as "TDataManager.Init" for the step "Init", in the
// order of kBatchNames. Stop steps pass true, because they must run in exactly the opposite order.
Lines Steps(const char* aStep, bool aReverse) {
  Lines lines;
  for (const auto& name : kBatchNames) lines.push_back(name + "." + aStep);
  if (aReverse) std::reverse(lines.begin(), lines.end());
  return lines;
}

Lines Concat(std::initializer_list<Lines> aParts) {
  Lines all;
  for (const auto& part : aParts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Matches at the start of a line only: rfind with position 0 cannot look further in, so "WINDOW"
// inside a box text does not count.
bool Contains(const Lines& aLines, const std::string& aPrefix) {
  return std::any_of(aLines.begin(), aLines.end(),
                     [&](const auto& l) { return l.rfind(aPrefix, 0) == 0; });
}

// A message box is recorded as "BOX title|text", so one string checks both parts.
const std::string kAskQuit = std::string("BOX ") + ui::kTitleConfirmation + "|" + ui::kTextAskQuit;
const std::string kRefusal = std::string("BOX ") + ui::kTitleError + "|" + ui::kTextAnotherInstance;

}  // namespace

TEST(ProgramBlock, StartsInOrderAsksBeforeClosingAndStopsInReverse) {
  TempDir home;
  ChildProgram child("close-yes", home.Path(), home / "record.txt");
  ASSERT_EQ(child.WaitForExit(), 0);
  EXPECT_EQ(child.Record(), Concat({Steps("Build", false),
                                    Steps("Init", false),
                                    {"WINDOW", kAskQuit},
                                    Steps("Uninit", true),
                                    Steps("Release", true),
                                    {"EXIT 0"}}));
}

namespace {

// Index of the first log line that ends with aText; -1 when none does.
int LogIndex(const Lines& aLog, const std::string& aText) {
  // The size test has to come first: for a line shorter than aText the subtraction would wrap
  // round and compare would throw. Matching the end lets whatever a log line has in front of its
  // text vary.
  for (std::size_t i = 0; i < aLog.size(); ++i)
    if (aLog[i].size() >= aText.size() &&
        aLog[i].compare(aLog[i].size() - aText.size(), aText.size(), aText) == 0)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

TEST(ProgramBlock, TheLogShowsTheStartOrderAndTheReverseStopOrder) {
  TempDir home;
  ChildProgram child("close-yes-real-ends", home.Path(), home / "record.txt");
  ASSERT_EQ(child.WaitForExit(), 0);
  Lines log = child.LogLines();
  // The mail engine and then the presentation root start with the top
  // singleton, before the data and business managers; they stop after them,
  // the engine last. The engine's threads end before any singleton stops.
  Lines expected = {"Log 启动",
                    "TDataManager.Build",
                    "TBusinessManager.Build",
                    std::string(">> ") + inquiry::kLogBusinessInit,
                    std::string(">> ") + inquiry::kLogServerDriverInit,
                    std::string("<< ") + inquiry::kLogBusinessInit,
                    std::string(">> ") + ui::kTextUiInit,
                    std::string("<< ") + ui::kTextUiInit,
                    "TDataManager.Init",
                    "TBusinessManager.Init",
                    std::string("<< ") + inquiry::kLogServerDriverUnInit,
                    inquiry::kLogEngineThreadsStopped,
                    "TBusinessManager.Uninit",
                    "TDataManager.Uninit",
                    std::string(">> ") + ui::kTextUiUninit,
                    std::string("<< ") + ui::kTextUiUninit,
                    std::string(">> ") + inquiry::kLogBusinessUnInit,
                    std::string("<< ") + inquiry::kLogBusinessUnInit,
                    "TBusinessManager.Release",
                    "TDataManager.Release",
                    "Log 结束"};
  std::vector<int> positions;
  for (const auto& text : expected) positions.push_back(LogIndex(log, text));
  // Both checks are needed. A missing text has position -1, which is less than any found position,
  // so the order check alone would let -1 followed by 5 pass.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_GE(positions[i], 0) << expected[i] << " is not in the log";
    if (i > 0) {
      EXPECT_LT(positions[i - 1], positions[i])
          << expected[i - 1] << " comes after " << expected[i];
    }
  }
  // The engine's mail thread ran under its own name.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& aLine) {
    return aLine.find(std::string(inquiry::kLogSchedulerThreadName) + "[") != std::string::npos;
  }));
}

TEST(ProgramBlock, AnsweringNoKeepsTheWindow) {
  TempDir home;
  ChildProgram child("close-no-yes", home.Path(), home / "record.txt");
  ASSERT_EQ(child.WaitForExit(), 0);
  // After the first answer the window is recorded as still open, and only the second question
  // leads to the stop steps. The box therefore appears twice, with OPEN between.
  EXPECT_EQ(child.Record(), Concat({Steps("Build", false),
                                    Steps("Init", false),
                                    {"WINDOW", kAskQuit, "OPEN", kAskQuit},
                                    Steps("Uninit", true),
                                    Steps("Release", true),
                                    {"EXIT 0"}}));
}

TEST(ProgramBlock, AnInitThatRaisesIsShownAndEndsTheProgramWithoutShutDown) {
  TempDir home;
  ChildProgram child("init-raises", home.Path(), home / "record.txt");
  ASSERT_EQ(child.WaitForExit(), 1);
  // The first 8 lines are four Build steps, two Init steps, the box and the exit. Taking the
  // smaller of 8 and the real size keeps the end iterator valid when the child recorded less.
  Lines record = child.Record();
  // Built instances still go with the process; nothing is stopped and no window opens.
  Lines start(record.begin(), record.begin() + std::min<std::size_t>(record.size(), 8));
  EXPECT_EQ(start, Concat({Steps("Build", false),
                           {"TInquiryAllManager.Init", "TDataManager.Init",
                            std::string("BOX ") + ui::kTitleError + "|数据库打不开", "EXIT 1"}}));
  EXPECT_FALSE(Contains(record, "WINDOW"));
  // The order of Init is TInquiryAllManager, TDataManager, then TBusinessManager, so a failure in
  // the second must leave the third untouched.
  EXPECT_FALSE(Contains(record, "TBusinessManager.Init"));
  for (const auto& name : kBatchNames) EXPECT_FALSE(Contains(record, name + ".Uninit"));
}

TEST(ProgramBlock, AnEngineThatCannotStartIsShownAndStartsNoMailThread) {
  TempDir home;
  ChildProgram child("engine-raises", home.Path(), home / "record.txt");
  ASSERT_EQ(child.WaitForExit(), 1);
  // Built instances still go with the process, after the exit.
  Lines record = child.Record();
  // Only the first five lines matter: three Build steps, the box and the exit. The minimum also
  // stops resize from padding a short record with empty lines.
  record.resize(std::min<std::size_t>(record.size(), 5));
  EXPECT_EQ(
      record,
      Concat({{"TDataManager.Build", "TBusinessManager.Build", "TUiManager.Build"},
              {std::string("BOX ") + ui::kTitleError + "|" + inquiry::kTextSingletonAlreadyBuilt,
               "EXIT 1"}}));
  // The engine began to start and stopped before its driver was built.
  const Lines log = child.LogLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& aLine) {
    return aLine.find(std::string(">> ") + inquiry::kLogBusinessInit) != std::string::npos;
  }));
  // Every line is checked, since a single mention of the driver's start or of the mail thread's
  // name would mean the engine got further than it should.
  for (const auto& line : log) {
    EXPECT_EQ(line.find(inquiry::kLogServerDriverInit), std::string::npos) << line;
    EXPECT_EQ(line.find(inquiry::kLogSchedulerThreadName), std::string::npos) << line;
  }
}

TEST(ProgramBlock, DataFolderThatCannotBeMadeStopsTheStart) {
  TempDir home;
  // A plain file at this path makes creating a folder beneath it fail. The record then holds no
  // Build line, so the folder is checked before any singleton is built.
  orvane::test::WriteFile(home / "data", "a file where the data folder's parent should be");
  ChildProgram child("close-yes", home.Path(), home / "record.txt");
  ASSERT_EQ(child.WaitForExit(), 1);
  EXPECT_EQ(child.Record(),
            (Lines{std::string("BOX ") + ui::kTitleError + "|数据目录不存在！", "EXIT 1"}));
}

TEST(ProgramBlock, SecondCopyIsRefusedOnceAndTouchesNothingUntilTheFirstDies) {
  TempDir home;
  ChildProgram first("stay", home.Path(), home / "first.txt");
  // Waiting for the window makes sure the first copy already holds its place; otherwise the second
  // could start sooner and be the one that stays.
  ASSERT_TRUE(first.WaitForLine("WINDOW"));

  ChildProgram second("stay", home.Path(), home / "second.txt");
  ASSERT_EQ(second.WaitForExit(), 0);
  EXPECT_EQ(second.Record(), (Lines{kRefusal, "EXIT 0"}));
  // The first copy's record must end at WINDOW: the refused start neither closes it nor makes it
  // show a box.
  EXPECT_EQ(first.Record(), Concat({Steps("Build", false), Steps("Init", false), {"WINDOW"}}));

  // A holder that dies without a word does not block the next start.
  first.Kill();
  ChildProgram third("close-yes", home.Path(), home / "third.txt");
  ASSERT_EQ(third.WaitForExit(), 0);
  EXPECT_TRUE(Contains(third.Record(), "WINDOW"));
  // The refusal box carries this same error title, so the prefix rules out a refusal as well as
  // any other error box.
  EXPECT_FALSE(Contains(third.Record(), "BOX " + std::string(ui::kTitleError)));
}

TEST(ProgramBlock, APlantedLockFolderNeitherStopsTheStartNorLetsASecondCopyIn) {
  TempDir home;
  // No runtime folder of the session, and the folder that the temporary
  // folder used to hold for the lock made first and opened to all.
  orvane::test::WriteFile(home / "run", "not a folder");
  const auto planted = home / "tmp" / ("vostra-" + std::to_string(::getuid()));
  std::filesystem::create_directories(planted);
  // The mode is set separately because the process umask may take bits away from a folder as it is
  // created.
  std::filesystem::permissions(planted, std::filesystem::perms::all);

  ChildProgram first("stay", home.Path(), home / "first.txt");
  ASSERT_TRUE(first.WaitForLine("WINDOW"));
  ChildProgram second("stay", home.Path(), home / "second.txt");
  ASSERT_EQ(second.WaitForExit(), 0);
  EXPECT_EQ(second.Record(), (Lines{kRefusal, "EXIT 0"}));
}
