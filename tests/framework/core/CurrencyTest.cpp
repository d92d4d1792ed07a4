#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/core/Types.h"

namespace {

using vostra::TCurrency;

TEST(CurrencyTextTest, ReadsWhatItWrites) {
  struct Case {
    const char* Text;
    bool Reads;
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
    TCurrency value = TCurrency::FromRaw(-42);
    EXPECT_EQ(TCurrency::TryParse(c.Text, value), c.Reads) << c.Text;
    EXPECT_EQ(value.Raw, c.Reads ? c.Raw : -42) << c.Text;
  }
  for (const char* text : {"12.5", "-3", "0", "0.0001", "922337203685477.5807"}) {
    TCurrency value;
    ASSERT_TRUE(TCurrency::TryParse(text, value));
    EXPECT_EQ(value.ToString(), text);
  }
}

}  // namespace
