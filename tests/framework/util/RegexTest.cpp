/*
 * Covers a regular-expression wrapper that searches UTF-8 text, hands out groups by number and
 * replaces matches. An empty match does not count as a match, and a search that hits its limit or
 * uses an invalid pattern reports failure instead of throwing. Those two problems are written to
 * the log once for each pattern, so the second half runs with a log file and counts the entries.
 * One pattern may be shared by several threads as long as each brings its own match object.
 */
#include "framework/util/Regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/framework/log/LogFixture.h"

namespace {

using namespace vostra;

// Moves on by one character after each hit, so overlapping occurrences would be counted too.
std::size_t Occurrences(const std::string& aText, const std::string& aPart) {
  std::size_t count = 0;
  for (auto pos = aText.find(aPart); pos != std::string::npos; pos = aText.find(aPart, pos + 1))
    ++count;
  return count;
}

TEST(RegexTest, SearchesAnywhereButNeverAcceptsAnEmptyMatch) {
  // For "a*" on "bba" the search has to go past the empty matches at both b's to reach the "a". A
  // dot stands for one character, so two Chinese characters match ".{2}"; a byte that is not valid
  // UTF-8 matches no dot, yet does not hide a match beside it.
  struct Case {
    const char* Pattern;
    unsigned Options;
    const char* Subject;
    bool Matches;
  } cases[] = {
      {"a*", TRegex::roNone, "bbb", false},  // only empty matches exist
      {"a*", TRegex::roNone, "bba", true},
      {"b", TRegex::roNone, "abc", true},  // not anchored
      {"^b", TRegex::roNone, "abc", false},
      {"^[a-z]+$", TRegex::roNone, "abc", true},
      {"^[a-z]+$", TRegex::roNone, "abc1", false},
      {"^\\w+$", TRegex::roNone, "产品", true},  // Unicode letters
      {"^.{2}$", TRegex::roNone, "产品", true},  // characters, not bytes
      {"ABC", TRegex::roCaseless, "xabcx", true},
      {"ABC", TRegex::roNone, "xabcx", false},
      {"a.b", TRegex::roNone, "a\nb", false},
      {"a.b", TRegex::roDotAll, "a\nb", true},
      {"^two$", TRegex::roNone, "one\r\ntwo\r\n", false},
      {"^two$", TRegex::roMultiLine, "one\r\ntwo\r\nthree", true},
      {"x", TRegex::roNone, "\xff\xfex", true},  // invalid UTF-8 around a match
      {"^.$", TRegex::roNone, "\xff", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TRegex(c.Pattern, c.Options).IsMatch(c.Subject), c.Matches)
        << c.Pattern << " on " << c.Subject;
}

TEST(RegexTest, GroupsOfTheVersionPattern) {
  TRegex version(R"(^v(\d+).(\d+).(\d+) Build (\d+)(?:| - ([A-Za-z]+)(\d*))$)");
  TRegexMatch m;
  ASSERT_TRUE(version.Search("v1.2.3 Build 45", m));
  // The whole match and six groups. The count includes groups that took no part, so use IsSet to
  // tell an unset group from one that matched empty text.
  EXPECT_EQ(m.Count(), 7);
  EXPECT_EQ(m.Group(0), "v1.2.3 Build 45");
  EXPECT_EQ(m.Group(4), "45");
  EXPECT_FALSE(m.IsSet(5));
  EXPECT_EQ(m.Group(5), "");
  EXPECT_EQ(m.Offset(5), std::string::npos);
  EXPECT_EQ(m.Group(9), "") << "out of range";

  ASSERT_TRUE(version.Search("v1.2.3 Build 45 - Beta2", m));
  EXPECT_EQ(m.Group(5), "Beta");
  EXPECT_EQ(m.Group(6), "2");
  // "v1.2.3 Build 45" is 15 bytes and " - " three more, so "Beta" starts at 18.
  EXPECT_EQ(m.Offset(5), 18u);
  EXPECT_EQ(m.Length(5), 4u);
  EXPECT_FALSE(version.Search("v1.2.3 Build 45 - ", m));
  EXPECT_EQ(m.Count(), 0) << "a failed search leaves no stale groups";
}

TEST(RegexTest, SearchFromAnOffsetAndReplace) {
  TRegex line("([^=]+)=([0-9]*)");
  TRegexMatch m;
  const std::string text = "English=1;中文=2";
  // Offsets count bytes: "English=1;" has 10, so the search starts right at the second entry.
  ASSERT_TRUE(line.Search(text, m, 10));
  EXPECT_EQ(m.Group(1), "中文");
  EXPECT_EQ(m.Group(2), "2");
  // One past the end of the text is refused as no match rather than read.
  EXPECT_FALSE(line.Search(text, m, text.size() + 1));

  // Both options are needed: the first comment says "IF" in capitals, and its content runs over a
  // line break. The lazy ".*?" ends at the nearest closing mark, so the two blocks are replaced
  // separately and the "b" between them survives.
  TRegex vml(R"(<!--\[if gte vml 1\]>.*?<!\[endif\]--><!\[if !vml\]>(.*?)<!\[endif\]>)",
             TRegex::roCaseless | TRegex::roDotAll);
  std::string out = "unchanged";
  ASSERT_TRUE(
      vml.ReplaceAll("a<!--[IF gte vml 1]>x\ny<![endif]--><![if !vml]><img>\n<![endif]>b"
                     "<!--[if gte vml 1]>z<![endif]--><![if !vml]><p><![endif]>c",
                     "$1", out));
  EXPECT_EQ(out, "a<img>\nb<p>c");
  ASSERT_TRUE(TRegex("  +").ReplaceAll("a   b  c d", " ", out));
  EXPECT_EQ(out, "a b c d");
  // Finding nothing is still a success: the result is true, and out receives the subject in place
  // of its earlier text.
  ASSERT_TRUE(TRegex("q").ReplaceAll(std::string(500, 'x'), "y", out)) << "no match: unchanged";
  EXPECT_EQ(out, std::string(500, 'x'));
}

// Searches hand their match state back to the pattern for the next one; two
// threads at once must never share one, or a thread reads the other's groups.
TEST(RegexTest, ThreadsSearchingOnePatternEachGetTheirOwnGroups) {
  const TRegex pair(R"(^(\w+)=(\d+)$)");
  std::atomic<int> wrong{0};
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < 2000; ++i) {
          const std::string name = "k" + std::to_string(t);
          // Dividing by four leaves the thread's number, so no two threads ever search for the
          // same value and groups taken from another thread would be noticed.
          const std::string value = std::to_string(i * 4 + t);
          TRegexMatch m;
          if (!pair.Search(name + "=" + value, m) || m.Group(1) != name || m.Group(2) != value)
            ++wrong;
          // A failing search between the good ones also puts a used match state back for the next
          // caller.
          if (pair.IsMatch(name + "=x")) ++wrong;
        }
      });
    }
  }
  EXPECT_EQ(wrong.load(), 0);
}

class RegexLogTest : public orvane::test::LogFixture {
 protected:
  // The base class prepares its surroundings before the log is started. The first argument stands
  // for the program name and the others are switches.
  void SetUp() override {
    LogFixture::SetUp();
    TLog::Start({"Orvane", "-LogToMode:File", "-LogOutLevel:Worn"});
  }
  // Ends logging before the text is read, so call it once, after the last search whose messages
  // matter.
  std::string StoppedLog() {
    TLog::Stop();
    return LogText();
  }
};

TEST_F(RegexLogTest, CatastrophicBacktrackingStopsAtTheLimitAndIsLoggedOnce) {
  // The nested repeats can divide 30 a's in 2^29 ways, about 537 million, and the final "b" makes
  // each of them fail. Without a limit this search would run for a very long time.
  TRegex runaway("(a+)+$");
  const std::string subject = std::string(30, 'a') + "b";
  EXPECT_FALSE(runaway.IsMatch(subject));
  TRegexMatch m;
  EXPECT_FALSE(runaway.Search(subject, m));
  std::string out;
  // Here false means that the search was given up; a replacement that merely finds nothing returns
  // true.
  EXPECT_FALSE(runaway.ReplaceAll(subject, "", out));
  EXPECT_TRUE(runaway.IsMatch("aaa")) << "the pattern still works on harmless input";

  const std::string log = StoppedLog();
  // Three calls ran into the limit, but the pattern remembers that it has already reported this.
  EXPECT_EQ(Occurrences(log, kTextRegexLimit), 1u) << log;
  EXPECT_EQ(Occurrences(log, "(a+)+$"), 1u) << "the log names the pattern";
}

TEST_F(RegexLogTest, ALimitCountsAsNoMatch) {
  const std::string subject = std::string(40, 'a') + "b";
  TRegex pattern("^(a|aa)+b$");
  EXPECT_TRUE(pattern.IsMatch(subject)) << "matches under the default limits";
  pattern.SetMatchLimit(20);
  EXPECT_EQ(pattern.MatchLimit(), 20u);
  EXPECT_FALSE(pattern.IsMatch(subject));
  // Put back first, so that only the depth limit can make the next search fail.
  pattern.SetMatchLimit(TRegex::kDefaultMatchLimit);
  pattern.SetDepthLimit(5);
  EXPECT_FALSE(pattern.IsMatch(subject)) << "the depth limit counts too";
  // Hitting two different limits still gives a single entry, because the report is made once for
  // each pattern and not for each limit.
  EXPECT_EQ(Occurrences(StoppedLog(), kTextRegexLimit), 1u);
}

TEST_F(RegexLogTest, AnInvalidPatternNeverMatchesAndIsLoggedOnce) {
  TRegex broken("([a-z]+");
  EXPECT_FALSE(broken.IsValid());
  EXPECT_FALSE(broken.ErrorText().empty());
  EXPECT_FALSE(broken.IsMatch("abc"));
  TRegexMatch m;
  EXPECT_FALSE(broken.Search("abc", m));
  std::string out = "kept";
  // With an invalid pattern the output is not touched at all, so the caller's earlier text
  // remains.
  EXPECT_FALSE(broken.ReplaceAll("abc", "x", out));
  EXPECT_EQ(out, "kept");

  // This pattern is refused for its encoding: the byte 0xFF cannot occur in UTF-8.
  TRegex notUtf8("\xff+");
  EXPECT_FALSE(notUtf8.IsValid());
  EXPECT_FALSE(notUtf8.IsMatch("\xff"));

  const std::string log = StoppedLog();
  // One entry for each of the two broken patterns, although the first was used three times.
  EXPECT_EQ(Occurrences(log, kTextRegexInvalid), 2u) << log;
  EXPECT_EQ(Occurrences(log, "([a-z]+"), 1u);
}

}  // namespace
