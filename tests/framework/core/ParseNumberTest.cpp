/*
 * Checks two parsers that turn a whole text into an integer or return an empty optional.
 * ParseInteger takes a leading sign, while ParseDigits takes digits alone and can be given another
 * base. Neither skips spaces or stops at the first bad character, and a number too large for the
 * requested type is refused, not clipped or wrapped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "framework/core/ParseNumber.h"

using namespace vostra;

namespace {

TEST(ParseNumber, TheWholeTextIsTheNumberOrThereIsNone) {
  struct Case {
    const char* Text;
    // Leading zeros do not make a number octal: "007" is 7. One sign is allowed, but it needs a
    // digit right after it.
    std::optional<std::int64_t> Integer;  // ParseInteger<int64_t>
    // Differs from the column before it just where a valid number carries a sign, even for "-0".
    std::optional<std::int64_t> Digits;   // ParseDigits<int64_t>
  } cases[] = {
      {"0", 0, 0},
      {"42", 42, 42},
      {"007", 7, 7},
      {"+42", 42, std::nullopt},
      {"-42", -42, std::nullopt},
      {"-0", 0, std::nullopt},
      {"9223372036854775807", INT64_MAX, INT64_MAX},
      {"-9223372036854775808", INT64_MIN, std::nullopt},
      {"9223372036854775808", std::nullopt, std::nullopt},
      {"-9223372036854775809", std::nullopt, std::nullopt},
      {"99999999999999999999999", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},
      {"-+1", std::nullopt, std::nullopt},
      {"--1", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"１", std::nullopt, std::nullopt},  // a full-width digit is not a digit
  };
  for (const Case& c : cases) {
    // The quotes in the failure message make leading and trailing spaces visible.
    EXPECT_EQ(ParseInteger<std::int64_t>(c.Text), c.Integer) << '"' << c.Text << '"';
    EXPECT_EQ(ParseDigits<std::int64_t>(c.Text), c.Digits) << '"' << c.Text << '"';
  }
}

TEST(ParseNumber, TheTypeDecidesWhatFits) {
  // The limits of the type itself must pass and the next number beyond must not.
  EXPECT_EQ(ParseInteger<std::int32_t>("2147483647"), INT32_MAX);
  EXPECT_EQ(ParseInteger<std::int32_t>("2147483648"), std::nullopt);
  EXPECT_EQ(ParseInteger<std::int32_t>("-2147483648"), INT32_MIN);
  // An 8-bit type is read as a number too, not as a character.
  EXPECT_EQ(ParseInteger<std::uint8_t>("255"), 255);
  EXPECT_EQ(ParseInteger<std::uint8_t>("256"), std::nullopt);
  // An unsigned type has no negative numbers, not even wrapped ones.
  EXPECT_EQ(ParseInteger<std::uint32_t>("-1"), std::nullopt);
  EXPECT_EQ(ParseInteger<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(ParseDigits<int>("ff", 16), 255);
  EXPECT_EQ(ParseDigits<int>("FF", 16), 255);
  // The "f" alone would be 15, but the "g" after it makes the whole text invalid.
  EXPECT_EQ(ParseDigits<int>("fg", 16), std::nullopt);
  EXPECT_EQ(ParseDigits<int>("-ff", 16), std::nullopt);
}

}  // namespace
