/*
 * Checks how a currency amount is read from text, written as text and converted from and to
 * double. The amount is a 64-bit count of ten-thousandths, so the tests compare this raw number
 * rather than a floating-point value. The last test replaces the global C++ locale for a moment to
 * show that reading and writing keep the decimal point.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <string>

#include "framework/core/Types.h"

namespace {

using vostra::TCurrency;

TEST(TCurrency, ReadsWhatItWrites) {
  struct Case {
    const char* Text;
    bool Reads;
    // 12.5 is stored as 125'000. A fifth decimal is rounded with halves away from zero: -1.00005
    // is -10'000.5 units and becomes -10'001.
    std::int64_t Raw;
  } cases[] = {
      {"12.5", true, 125'000},
      {"12.50", true, 125'000},
      {" -3 ", true, -30'000},
      {"+0.0001", true, 1},
      {".5", true, 5'000},
      {"7.", true, 70'000},
      {"1.23456", true, 12'346},  // the fifth decimal rounds
      {"1.23454", true, 12'345},
      {"-1.00005", true, -10'001},
      {"922337203685477.5807", true, INT64_MAX},
      {"-922337203685477.5808", true, INT64_MIN},
      {"922337203685477.5808", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"1,5", false, 0},
      {"1.2.3", false, 0},
      {"1e3", false, 0},
      {"12 5", false, 0},
      {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    // A value no row expects: after a refused text it must still be there, which shows that a
    // failed TryParse leaves its output alone.
    TCurrency value = TCurrency::FromRaw(-42);
    EXPECT_EQ(TCurrency::TryParse(c.Text, value), c.Reads) << c.Text;
    EXPECT_EQ(value.Raw, c.Reads ? c.Raw : -42) << c.Text;
  }
  // These texts are already in the shortest form, so they come back unchanged; "12.50" would
  // return as "12.5".
  for (const char* text : {"12.5", "-3", "0", "0.0001", "922337203685477.5807"}) {
    TCurrency value;
    ASSERT_TRUE(TCurrency::TryParse(text, value));
    EXPECT_EQ(value.ToString(), text);
  }
}

TEST(TCurrency, PrintsAtMostFourDecimalsWithAPoint) {
  struct Case {
    std::int64_t Raw;
    const char* Text;
  } cases[] = {
      {0, "0"},
      {1, "0.0001"},
      {-1, "-0.0001"},
      {10, "0.001"},
      {125'000, "12.5"},
      {-30'000, "-3"},
      {1'234'567'890'123, "123456789.0123"},
      {INT64_MAX, "922337203685477.5807"},
      {INT64_MIN, "-922337203685477.5808"},
  };
  for (const Case& c : cases) EXPECT_EQ(TCurrency::FromRaw(c.Raw).ToString(), c.Text) << c.Raw;
}

TEST(TCurrency, FromDoubleRoundsAtTheFourthDecimal) {
  struct Case {
    double Value;
    std::int64_t Raw;
  } cases[] = {
      {0.0, 0},
      {1.23456, 12'346},
      {1.23454, 12'345},
      {-1.23456, -12'346},
      {0.00004, 0},
      {0.00009, 1},
      {-0.00009, -1},
      {0.125, 1'250},
      {1e11, 1'000'000'000'000'000},
      {-2.5, -25'000},
  };
  // The sign does not change the rounding: 0.00009 is 0.9 units and gives 1, -0.00009 gives -1,
  // and 0.00004 is 0.4 units and gives 0.
  for (const Case& c : cases) EXPECT_EQ(TCurrency::FromDouble(c.Value).Raw, c.Raw) << c.Value;
  EXPECT_DOUBLE_EQ(TCurrency::FromRaw(-12'345).ToDouble(), -1.2345);
}

// A locale that writes numbers as much of Europe does: "1.234,5".
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character's code is the group size, so this is the byte 3 and not the digit "3".
  std::string do_grouping() const override { return "\3"; }
};

TEST(TCurrency, TheProcessLocaleChangesNothing) {
  // The new locale owns the facet and deletes it with its last copy. The call returns the former
  // global locale, which is kept to be put back.
  std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  TCurrency value;
  bool read = TCurrency::TryParse("1234.5", value);
  std::string text = TCurrency::FromRaw(12'345'000).ToString();
  bool commaRead = TCurrency::TryParse("1234,5", value);
  // The results wait in local variables, so the old locale is back before any check runs, and
  // later tests do not inherit the comma.
  std::locale::global(before);
  EXPECT_TRUE(read);
  EXPECT_EQ(text, "1234.5");
  EXPECT_FALSE(commaRead);
}

}  // namespace
