#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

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
      {"xxxxab", "AB", true},  // only at the last place it fits
      {"aAaAaB", "Ab", true},  // candidates in both cases, one after the other
      {"aAaAaA", "Ab", false},
      {"zzzA", "a", true},
      {"zzzA", "aa", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vostra::ContainsText(c.Text, c.Sub), c.Contains) << c.Text << " / " << c.Sub;

  // Against the plain definition: at some place the texts are the same
  // without regard to ASCII case (embedded NULs and bytes above 127 too).
  auto plain = [](std::string_view aText, std::string_view aSub) {
    for (std::size_t i = 0; i + aSub.size() <= aText.size(); ++i)
      if (vostra::SameText(aText.substr(i, aSub.size()), aSub)) return true;
    return false;
  };
  auto Hex = [](std::string_view aText) {
    std::string hex;
    for (char c : aText) vostra::AppendHexByte(hex, static_cast<unsigned char>(c));
    return hex;
  };
  std::mt19937 random(11);
  const std::string alphabet("aAbB\0\xc4\xe4", 7);
  auto text = [&](std::size_t aMax) {
    std::string t(random() % (aMax + 1), ' ');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    return t;
  };
  for (int i = 0; i < 5000; ++i) {
    const std::string haystack = text(12), needle = text(3);
    ASSERT_EQ(vostra::ContainsText(haystack, needle), plain(haystack, needle))
        << Hex(haystack) << " / " << Hex(needle);
  }
}
