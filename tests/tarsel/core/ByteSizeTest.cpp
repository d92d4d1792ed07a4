/*
 * Checks the text of byte counts around each change of unit.
 */
#include <gtest/gtest.h>

#include "updater/core/ByteSize.h"

namespace tarsel {
namespace {

TEST(FormatByteSize, UnitsAndBoundaries) {
  struct Case {
    std::int64_t Bytes;
    const char* Text;
  };
  // The unit is chosen before rounding: 1048575 is below 1048576, so it stays in K and rounds to
  // 1024K. Halves go up: 1536 / 1024 = 1.5 gives 2K.
  const Case cases[] = {
      {0, "0B"},
      {512, "512B"},
      {1023, "1023B"},
      {1024, "1K"},
      {1535, "1K"},
      {1536, "2K"},
      {1048575, "1024K"},
      {1048576, "1.00M"},
      {1572864, "1.50M"},
      {1073741823, "1024.00M"},
      {1073741824, "1.00G"},
      // Beyond 32 bits: the counts are 64-bit.
      {5LL * 1073741824 + 536870912, "5.50G"},
      {3LL * 1024 * 1073741824, "3072.00G"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.Bytes), c.Text) << c.Bytes;
}

}  // namespace
}  // namespace tarsel
