// The texts of a money field: what typing keeps, what leaving writes, what a
// stored amount shows; the same under a locale whose decimal mark is ",".

#include <gtest/gtest.h>

#include <locale>
#include <string>

#include "ui/core/CurrencyText.h"

namespace {

using ui::CurrencyLeft;
using ui::CurrencyShown;
using ui::CurrencyTyped;

struct Case {
  const char* Text;
  int Decimal;
  const char* Typed;  // what typing keeps
  const char* Left;   // what leaving with the kept text writes
};

// clang-format off
const Case kCases[] = {
    {"12.345", 2, "12.34",   "12.34"},    // one decimal too many
    {"5",      2, "5",       "5.00"},
    {"1.",     2, "1.",      "1.00"},     // the point was just typed
    {"",       2, "",        ""},
    {".",      2, "",        ""},         // no digit before the point
    {"1.2.",   2, "1.2",     "1.20"},
    {"12a3",   2, "12",      "12.00"},    // cut before the letter
    {"abc",    2, "",        ""},
    {"7,5",    2, "7",       "7.00"},     // a comma is no decimal mark
    {"0.125",  4, "0.125",   "0.1250"},
    {"5",      0, "5",       "5"},
    {"5.",     0, "5",       "5"},        // no point without decimals
    {"1.5",    0, "1",       "1"},
    {"12a",    0, "12",      "12"},
    {"a12",    0, "",        ""},         // dropped from the end, one by one
    {"0",      2, "0",       "0.00"},
    {"9.995",  9, "9.995",   "9.9950"},   // more than four decimals count as four
};
// clang-format on

void ExpectCases() {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.Text) + " / " + std::to_string(c.Decimal));
    const std::string typed = CurrencyTyped(c.Text, c.Decimal);
    EXPECT_EQ(typed, c.Typed);
    EXPECT_EQ(CurrencyLeft(typed, c.Decimal), c.Left);
  }
}

TEST(CurrencyText, TypingKeepsWhatFitsTheDecimalsAndLeavingWritesThem) { ExpectCases(); }

TEST(CurrencyText, LeavingRoundsHalfAwayFromZeroAndKeepsWhatIsNoAmount) {
  EXPECT_EQ(CurrencyLeft("2.345", 2), "2.35");
  EXPECT_EQ(CurrencyLeft("2.3449", 2), "2.34");
  EXPECT_EQ(CurrencyLeft("2.5", 0), "3");
  EXPECT_EQ(CurrencyLeft("-2.5", 0), "-3");
  EXPECT_EQ(CurrencyLeft("-0.001", 2), "0.00");
  EXPECT_EQ(CurrencyLeft("12x", 2), "12x");
  EXPECT_EQ(CurrencyShown(vostra::TCurrency::FromRaw(0)), "");
  EXPECT_EQ(CurrencyShown(vostra::TCurrency::FromRaw(125000)), "12.5");
}

// A decimal mark of "," for everything that asks the C++ locale.
class CommaDecimal : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(CurrencyText, TheLocalesDecimalMarkChangesNothing) {
  const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimal));
  ExpectCases();
  EXPECT_EQ(CurrencyShown(vostra::TCurrency::FromRaw(125000)), "12.5");
  std::locale::global(previous);
}

}  // namespace
