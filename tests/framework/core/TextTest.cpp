#include <gtest/gtest.h>

#include <string>

#include "framework/core/Text.h"

using namespace vostra;

namespace {

// "😀" is one code point outside the basic plane: two UTF-16 units, four bytes.
const std::string kSmile = "\xF0\x9F\x98\x80";

TEST(Utf16, LengthCountsUnitsNotBytes) {
  struct Case {
    std::string Text;
    std::size_t Units;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"中文", 2},
      {"é", 1},
      {kSmile, 2},
      {"a" + kSmile + "b", 4},
      {"\xFF", 1},          // an invalid byte stands for one replacement character
      {"\xE4\xB8", 2},      // a cut sequence: each byte alone
      {"\xC0\xAF", 2},      // an overlong form is invalid
      {"\xED\xA0\x80", 3},  // an encoded surrogate is invalid
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16Length(c.Text), c.Units) << c.Text;
}

TEST(Utf16, LeftNeverSplitsACodePoint) {
  const std::string text = "a中" + kSmile + "b";
  struct Case {
    std::size_t Units;
    std::string Left;
  } cases[] = {
      {0, ""},
      {1, "a"},
      {2, "a中"},
      {3, "a中"},  // half of the pair would not fit
      {4, "a中" + kSmile},
      {5, text},
      {100, text},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16Left(text, c.Units), c.Left) << c.Units;
  EXPECT_EQ(Utf16Left("", 3), "");
  EXPECT_EQ(Utf16Left("\xFF\xFEz", 2), "\xFF\xFE");  // invalid bytes are kept as they are
}

TEST(Utf16, ConversionsKeepPairsAndReplaceWhatIsInvalid) {
  EXPECT_EQ(Utf8ToUtf16(""), u"");
  EXPECT_EQ(Utf8ToUtf16("a中" + kSmile), u"a中\xD83D\xDE00");
  EXPECT_EQ(Utf8ToUtf16("a\xFF"), u"a\xFFFD");
  EXPECT_EQ(Utf16ToUtf8(u"a中\xD83D\xDE00"), "a中" + kSmile);
  // A lone surrogate of either half becomes U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"x\xD83Dy")), "x\xEF\xBF\xBDy");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"\xDE00")), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("中文 " + kSmile)), "中文 " + kSmile);

  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("a中" + kSmile));
  for (const char* bad : {"\xFF", "\xE4\xB8", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

}  // namespace

TEST(Text, ContainsTextFoldsAsciiCaseOnly) {
  struct Case {
    const char* Text;
    const char* Sub;
    bool Contains;
  } cases[] = {
      {"Hello World", "WORLD", true},
      {"Hello", "", true},
      {"", "", true},
      {"", "a", false},
      {"abc", "abcd", false},
      {"xxABx", "ab", true},
      {"Ä", "ä", false},
      {"50%_off", "%_", true},
      {"lily", "LI", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vostra::ContainsText(c.Text, c.Sub), c.Contains) << c.Text << " / " << c.Sub;
}
