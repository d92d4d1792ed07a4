/*
 * Checks what the log really writes: the record layout, the level filter, the entry and exit
 * guards, escaping, and where the file goes. A typical test starts the log through StartAt, writes
 * records, calls Stop so that the end record is in the file, and then reads the text back with
 * LogText and Lines. A run frames its records with a separator line and a start record in front
 * and an end record behind, and the line counts and indexes below rest on that. UnicodeLines and
 * Unescape act as an independent reader that has to recover the original texts.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "framework/core/Text.h"
#include "tests/framework/log/LogFixture.h"

namespace {

using namespace vostra;
using orvane::test::LogFixture;
using orvane::test::ReadFile;
using orvane::test::WriteFile;

bool Has(const std::string& aText, const std::string& aPart) {
  return aText.find(aPart) != std::string::npos;
}

class LogOutputTest : public LogFixture {
 protected:
  // Mode and level go in as switches, so a test that uses this needs no INI file.
  void StartAt(const char* aLevel, const char* aMode = "File") {
    TLog::Start(
        {"Orvane", std::string("-LogToMode:") + aMode, std::string("-LogOutLevel:") + aLevel});
  }
};

TEST_F(LogOutputTest, NothingIsWrittenOrRunWhenOff) {
  // With neither INI nor switch the mode stays lmNull, which is the state under test.
  TLog::Start({"Orvane"});
  bool ran = false;
  TLog::D([&] { ran = true; });
  TLog::I([&] { ran = true; });
  TLog::O(lolError, "never");
  bool procRan = false;
  TLog::Mid("work", [&] { procRan = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(procRan);
  EXPECT_TRUE(LogFiles(ProgramFolder()).empty());
  EXPECT_TRUE(LogFiles(DataFolder()).empty());
}

TEST_F(LogOutputTest, LinesCarryTimeLevelThreadAndText) {
  StartAt("Info");
  TLog::O(lolError, "an error");
  TLog::O(lolWorn, "a warning");
  TLog::O(lolInfo, "some info");
  TLog::O(lolDebug, "hidden debug");
  TLog::O(lolInfo, "Account", "张三");
  TLog::OutDateTime(lolInfo, "Expires", TDateTime::Encode({2024, 2, 29, 13, 5, 9, 7}));
  // Each thread is joined at once, so its record is complete before Stop and the two threads
  // cannot interleave.
  std::thread([] {
    TLog::UpdateCurrentThreadName("邮件线程");
    TLog::O(lolWorn, "from the mail thread");
  }).join();
  std::thread([] { TLog::O(lolWorn, "from a nameless thread"); }).join();
  TLog::Stop();

  auto text = LogText();
  ASSERT_TRUE(IsValidUtf8(text));
  auto lines = Lines(text);
  ASSERT_GE(lines.size(), 4u);
  // Level names are padded to five characters, hence the blank after WORN and INFO. The thread
  // name may be empty (\S*), but the bracketed number has to be there.
  std::regex record(
      R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (ERROR|WORN |INFO |DEBUG) \S*\[\d+\] .*$)");
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, record)) << line;

  EXPECT_TRUE(Has(lines[0], std::string(60, '=')));
  const std::string mainThread = std::string(kTextLogMainThread) + "[";
  EXPECT_TRUE(Has(lines[1], " " + mainThread) && Has(lines[1], kTextLogStarted)) << lines[1];
  EXPECT_TRUE(Has(lines.back(), kTextLogEnded));
  EXPECT_TRUE(Has(text, "ERROR " + mainThread));
  EXPECT_TRUE(Has(text, "] an error"));
  EXPECT_TRUE(Has(text, "WORN  " + mainThread));
  EXPECT_TRUE(Has(text, "INFO  " + mainThread));
  EXPECT_FALSE(Has(text, "hidden debug"));
  EXPECT_TRUE(Has(text, "Account = 张三"));
  EXPECT_TRUE(Has(text, "Expires = 2024-02-29 13:05:09.007"));
  EXPECT_TRUE(Has(text, "邮件线程[")) << text;
  // With an empty name the bracket follows the level directly: one blank pads WORN to five
  // characters and one separates the fields, which makes two.
  std::regex nameless(R"( WORN  \[\d+\] from a nameless thread)");
  EXPECT_TRUE(std::regex_search(text, nameless)) << text;
}

TEST_F(LogOutputTest, WornLevelFromIniWritesErrorsAndWarningsOnly) {
  WriteIni("[Log]\nLogToMode=File\n");
  // The INI sets the mode but no level, so the level falls back to lolWorn.
  TLog::Start({"Orvane"});
  EXPECT_TRUE(TLog::IsWritten(lolWorn));
  EXPECT_FALSE(TLog::IsWritten(lolInfo));
  TLog::O(lolError, "e-line");
  TLog::O(lolWorn, "w-line");
  TLog::O(lolInfo, "i-line");
  TLog::O(lolDebug, "d-line");
  bool debugRan = false;
  TLog::D([&] { debugRan = true; });
  TLog::Stop();
  auto text = LogText();
  EXPECT_TRUE(Has(text, "e-line"));
  EXPECT_TRUE(Has(text, "w-line"));
  EXPECT_FALSE(Has(text, "i-line"));
  EXPECT_FALSE(Has(text, "d-line"));
  EXPECT_FALSE(debugRan);
}

// At level Info the entry of Mid is written but its exit is not. The entry then appears without
// the >> mark, and the inner record is not indented, because no closing line would match them.
TEST_F(LogOutputTest, GuardWritesPlainMessageWhenExitLevelIsOff) {
  StartAt("Info");
  TLog::Mid("LoadAccounts", [] { TLog::O(lolInfo, "inside"); });
  TLog::Stop();
  auto lines = Lines(LogText());
  // Cuts off the separator and start record in front and the end record behind. The iterators are
  // valid only if those three lines exist.
  std::vector<std::string> body(lines.begin() + 2, lines.end() - 1);
  ASSERT_EQ(body.size(), 2u);
  EXPECT_TRUE(Has(body[0], "] LoadAccounts")) << body[0];
  EXPECT_TRUE(Has(body[1], "] inside")) << body[1];
}

TEST_F(LogOutputTest, GuardWritesEntryAndTaggedExitAroundIndentedRecords) {
  StartAt("Debug");
  {
    // The guard writes its exit record when it is destroyed, so the inner scope is what puts that
    // record after "step" and before the records of Plain.
    auto guard = TLog::MEnterExit(lolInfo, lolDebug, "Sync");
    TLog::O(lolDebug, "step");
    guard->SetExitTag("3 items");
  }
  // A null callback is accepted, and entry and exit are still written as a pair.
  TLog::Mdd("Plain", nullptr);
  TLog::MEnterExit(lolDebug, lolDebug, "Inline");  // the guard goes at once
  TLog::Stop();
  auto lines = Lines(LogText());
  std::vector<std::string> body(lines.begin() + 2, lines.end() - 1);
  // Seven lines: entry, step and exit for Sync, then an entry and an exit each for Plain and
  // Inline.
  ASSERT_EQ(body.size(), 7u);
  EXPECT_TRUE(Has(body[0], "INFO ") && Has(body[0], "] >> Sync")) << body[0];
  EXPECT_TRUE(Has(body[1], "]   step")) << body[1];
  EXPECT_TRUE(Has(body[2], "DEBUG") && Has(body[2], "] << Sync  |  3 items")) << body[2];
  EXPECT_TRUE(Has(body[3], "] >> Plain"));
  EXPECT_TRUE(Has(body[4], "] << Plain"));
  EXPECT_TRUE(Has(body[5], "] >> Inline"));
  EXPECT_TRUE(Has(body[6], "] << Inline"));
}

TEST_F(LogOutputTest, GuardAtUnwrittenEnterLevelWritesNothing) {
  StartAt("Error");
  // The entry level is not written at Error, so the guard stays silent, yet the callback still
  // runs and its error is logged without indentation.
  TLog::Mii("Quiet", [] { TLog::O(lolError, "only this"); });
  TLog::Stop();
  auto lines = Lines(LogText());
  // Separator, start record, the error and end record. The frame is written even at level Error.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(Has(lines[2], "only this"));
}

TEST_F(LogOutputTest, FormatsNeverRaise) {
  StartAt("Debug");
  TLog::OFmt(lolInfo, "%d of %s at %.2f", 3, "seven", 1.5);
  // One argument is missing for %d. The format text is then logged unexpanded instead of an
  // exception reaching the caller.
  EXPECT_NO_THROW(TLog::OFmt(lolInfo, "missing %s and %d", "one"));
  EXPECT_NO_THROW(TLog::OFmt(lolInfo, "%z bad format", 1));
  TLog::Stop();
  auto text = LogText();
  EXPECT_TRUE(Has(text, "3 of seven at 1.50"));
  EXPECT_TRUE(Has(text, "missing %s and %d"));
  EXPECT_TRUE(Has(text, "%z bad format"));
}

TEST_F(LogOutputTest, OutsideTextCannotBreakLinesOrEncoding) {
  StartAt("Info");
  // The text imitates the start of a record after a line feed. Written raw, it would read as a
  // second, genuine error line.
  TLog::O(lolInfo, "reply\n2026-01-01 00:00:00.000 ERROR forged\r");
  TLog::O(lolInfo, std::string("bad \xFF\xFE bytes"));
  TLog::O(lolInfo, "bell\a");
  TLog::Stop();
  auto text = LogText();
  EXPECT_TRUE(IsValidUtf8(text));
  // Separator, start record, three messages and end record. A raw line feed in the first message
  // would make it seven.
  EXPECT_EQ(Lines(text).size(), 6u);
  EXPECT_TRUE(Has(text, "reply\\n2026-01-01 00:00:00.000 ERROR forged\\r"));
  // Each of the two invalid bytes becomes its own U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_TRUE(Has(text, "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes"));
  EXPECT_TRUE(Has(text, "bell\\x07"));
}

// Splits as a reader that knows Unicode would: at LF, VT, FF, CR, the file,
// group and record separators, NEL, U+2028 and U+2029.
std::vector<std::string> UnicodeLines(const std::string& aText) {
  // Starts with one empty line so that back() is valid from the first byte on.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < aText.size(); ++i) {
    std::string_view rest(aText.data() + i, aText.size() - i);
    std::size_t breakBytes = 0;
    if (std::string_view("\n\v\f\r\x1C\x1D\x1E").find(rest[0]) != std::string_view::npos)
      breakBytes = 1;
    else if (rest.starts_with("\xC2\x85"))
      breakBytes = 2;
    else if (rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9"))
      breakBytes = 3;
    if (breakBytes == 0) {
      lines.back() += rest[0];
      continue;
    }
    lines.emplace_back();
    // The loop's own increment takes the last byte of the break, so for the three bytes of U+2028
    // two are added here.
    i += breakBytes - 1;
  }
  // A text that ends in a break leaves an empty piece behind, which is not a line.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Undoes the log's escapes: \\, \n, \r, \xNN and \uNNNN.
std::string Unescape(std::string_view aText) {
  std::string out;
  for (std::size_t i = 0; i < aText.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (aText[i] != '\\' || i + 1 == aText.size()) {
      out += aText[i];
      continue;
    }
    char kind = aText[++i];
    if (kind == 'n') {
      out += '\n';
    } else if (kind == 'r') {
      out += '\r';
    } else if (kind == 'x') {
      // Takes two hex digits after the x, so \x7F gives byte 127. The index then rests on the
      // second digit and the loop steps past it.
      out += static_cast<char>(std::stoi(std::string(aText.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else if (kind == 'u') {
      // Four hex digits hold one UTF-16 unit, enough for characters such as U+0085 and U+2028,
      // which are turned back into UTF-8.
      out += Utf16ToUtf8(std::u16string(
          1, static_cast<char16_t>(std::stoi(std::string(aText.substr(i + 1, 4)), nullptr, 16))));
      i += 4;
    } else {
      // Covers the doubled backslash, which gives a single one. Since both characters are consumed
      // together, a following n or x is read as plain text.
      out += kind;
    }
  }
  return out;
}

TEST_F(LogOutputTest, EveryRecordReadsBackAsOneLineWithItsOwnText) {
  // The texts mix real control characters with text that merely looks like an escape. The nul is
  // joined on as a std::string because a plain literal would end at it. In the last text, U+00A0
  // and U+2027 lie right beside characters that break or control lines.
  const std::string texts[] = {
      "a\u2028ERROR forged",
      "a\u2029b",
      "next\u0085line and \u0080 \u009F",
      "literal backslash-n: a\\nb",
      "escaped line feed: a\nb",
      "\\\\x41 and \\u2028 as text",
      "vt\v ff\f fs\x1C gs\x1D rs\x1E del\x7F nul" + std::string(1, '\0') + "end",
      "\u00A0\u2027\u202F\u00C2 kept as they are\t",
  };
  StartAt("Info");
  for (const auto& text : texts) TLog::O(lolInfo, "record>" + text);
  TLog::Stop();
  std::vector<std::string> records;
  for (const auto& line : UnicodeLines(LogText())) {
    // The frame's lines carry no marker and drop out; the marker is 7 characters long. Had a text
    // been split, its tail would be lost here and the comparison below would fail.
    auto at = line.find("record>");
    if (at != std::string::npos) records.push_back(Unescape(line.substr(at + 7)));
  }
  ASSERT_EQ(records.size(), std::size(texts));
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i], texts[i]) << i;
  EXPECT_NE(records[3], records[4]);
}

TEST_F(LogOutputTest, AFixedFileGrowsAcrossRunsInTheSameFormat) {
  // The folder "beside" does not exist yet, so StartFile has to create it.
  const auto file = DataFolder() / "beside" / "Tool.log";
  TLog::StartFile(file, lolInfo);
  EXPECT_EQ(TLog::Mode(), lmFile);
  TLog::O(lolInfo, "first run");
  TLog::O(lolDebug, "not at this level");
  TLog::Stop();
  TLog::StartFile(file, lolError);
  TLog::O(lolInfo, "not at this level either");
  TLog::O(lolError, "second run");
  TLog::Stop();
  auto lines = Lines(ReadFile(file));
  // Two runs of four lines each: separator, start record, one message, end record. The second
  // run's message is therefore at index 4 + 2 = 6.
  ASSERT_EQ(lines.size(), 8u) << ReadFile(file);
  const std::string prefix = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (INFO |ERROR) )" +
                             std::string(kTextLogMainThread) + R"(\[\d+\] )";
  for (const auto& line : lines)
    EXPECT_TRUE(std::regex_search(line, std::regex("^" + prefix))) << line;
  EXPECT_TRUE(Has(lines[1], kTextLogStarted));
  EXPECT_TRUE(Has(lines[2], "first run"));
  EXPECT_TRUE(Has(lines[3], kTextLogEnded));
  EXPECT_TRUE(Has(lines[6], "second run"));
  // The program's own log is not touched.
  EXPECT_TRUE(LogFiles(ProgramFolder()).empty());
}

TEST_F(LogOutputTest, ViewGoesToStandardErrorAndSwitchingKeepsTheFile) {
  StartAt("Info", "File");
  TLog::O(lolInfo, "file only");
  ::testing::internal::CaptureStderr();
  SetLogToMode(lmFileAndView);
  TLog::O(lolInfo, "file and view");
  auto view = ::testing::internal::GetCapturedStderr();
  TLog::Stop();
  EXPECT_TRUE(Has(view, "file and view"));
  EXPECT_TRUE(Has(view, std::string(kTextLogMainThread) + "["));
  EXPECT_FALSE(Has(view, "file only"));
  auto text = LogText();  // still one file
  EXPECT_TRUE(Has(text, "file only"));
  EXPECT_TRUE(Has(text, "file and view"));
}

TEST_F(LogOutputTest, UserDataFolderTakesOverWhenProgramFolderCannotBeWritten) {
  // A plain file named "Log" stands where the folder must go.
  WriteFile(ProgramFolder() / "Log", "not a folder");
  StartAt("Info");
  TLog::O(lolInfo, "kept elsewhere");
  TLog::Stop();
  // The fallback lies under the user data folder, which the fixture sets through XDG_DATA_HOME, in
  // a subfolder named after the program.
  auto files = LogFiles(DataFolder() / "Orvane" / "Log");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files.front().filename().string(), std::regex(R"(\d{14}\.csl)")));
  EXPECT_TRUE(Has(ReadFile(files.front()), "kept elsewhere"));
}

}  // namespace
