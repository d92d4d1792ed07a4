/*
 * Checks a date-time that counts milliseconds from 1899-12-30, with negative counts before that
 * day. The tests convert it to calendar parts, to day counts stored as double, to Unix time and to
 * text, and mostly compare against the plain millisecond count. Much of the care goes to moments
 * before the zero, where rounding toward zero would give the wrong day or second.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "framework/core/Types.h"

using vostra::TDateTime;

namespace {

// 86'400'000 ms; the tables build their expected values from whole days plus hours.
constexpr std::int64_t kDay = TDateTime::kMsPerDay;
constexpr std::int64_t kHour = 3'600'000;

std::string Show(const TDateTime::Parts& p) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day,
                p.Hour, p.Minute, p.Second, p.Millisecond);
  return text;
}

TEST(TDateTime, DecodesAndEncodesAroundItsZeroAndTheCalendarsEdges) {
  struct Case {
    std::int64_t Ms;
    const char* Text;
  } cases[] = {
      {0, "1899-12-30 00:00:00.000"},
      {1, "1899-12-30 00:00:00.001"},
      {-1, "1899-12-29 23:59:59.999"},
      {-kDay, "1899-12-29 00:00:00.000"},
      {-kDay + 6 * kHour, "1899-12-29 06:00:00.000"},
      {2 * kDay, "1900-01-01 00:00:00.000"},
      {60 * kDay, "1900-02-28 00:00:00.000"},  // 1900 has no 29 February
      {61 * kDay, "1900-03-01 00:00:00.000"},
      {TDateTime::kUnixEpochDays * kDay, "1970-01-01 00:00:00.000"},
      {36'585 * kDay, "2000-02-29 00:00:00.000"},  // 2000 has one
      {36'586 * kDay - 1, "2000-02-29 23:59:59.999"},
      {45'351 * kDay + 45'296'789, "2024-02-29 12:34:56.789"},
      {-693'593 * kDay, "0001-01-01 00:00:00.000"},
      {2'958'466 * kDay - 1, "9999-12-31 23:59:59.999"},
  };
  // Goes both ways: the count must decode to the text, and the decoded parts must encode to the
  // same count. An error made alike in both directions is still caught by the text.
  for (const Case& c : cases) {
    TDateTime value{c.Ms};
    TDateTime::Parts parts = value.Decode();
    EXPECT_EQ(Show(parts), c.Text) << c.Ms;
    EXPECT_EQ(TDateTime::Encode(parts), value) << c.Text;
  }
}

TEST(TDateTime, PartsOutOfRangeCountOn) {
  // The arguments follow the order of the fields in Parts, and the time defaults to midnight.
  auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return TDateTime::Encode({y, mo, d, h, mi, s, ms});
  };
  EXPECT_EQ(at(2023, 13, 1), at(2024, 1, 1));
  // Day 0 is the day before the first, so March gives the last of February: the 29th in 2024, the
  // 28th in 2023.
  EXPECT_EQ(at(2024, 3, 0), at(2024, 2, 29));
  EXPECT_EQ(at(2023, 3, 0), at(2023, 2, 28));
  EXPECT_EQ(at(2024, 1, 1, 24), at(2024, 1, 2));
  // One millisecond less than midnight borrows through every part, back into the previous year.
  EXPECT_EQ(at(2024, 1, 1, 0, 0, 0, -1), at(2023, 12, 31, 23, 59, 59, 999));
}

TEST(TDateTime, DayCountsAsOlderFilesWriteThem) {
  struct Case {
    // The whole part picks the day and the fraction adds time to it, whatever the sign. So -1.25
    // is day -1 plus 6 hours, -64'800'000 ms, and not one and a quarter days back.
    double Days;
    std::int64_t Ms;
  } cases[] = {
      {0.0, 0},
      {1.5, kDay + 12 * kHour},
      {0.25, 6 * kHour},
      // Before the zero the day counts back but the time of day forward.
      {-1.25, -kDay + 6 * kHour},
      {-1.75, -kDay + 18 * kHour},
      {-2.0, -2 * kDay},
      {TDateTime::kUnixEpochDays, TDateTime::kUnixEpochDays * kDay},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TDateTime::FromDays(c.Days).Ms, c.Ms) << c.Days;
    EXPECT_DOUBLE_EQ(TDateTime{c.Ms}.ToDays(), c.Days) << c.Ms;
  }
  // Rounded to the nearest millisecond.
  EXPECT_EQ(TDateTime::FromDays(1.0 + 0.4 / kDay).Ms, kDay);
  // 0.6 / kDay is 0.6 ms written in days, and rounds up to 1.
  EXPECT_EQ(TDateTime::FromDays(1.0 + 0.6 / kDay).Ms, kDay + 1);
  // The fraction counts forward here too, so the result lies 1 ms after the start of day -1, not
  // before it.
  EXPECT_EQ(TDateTime::FromDays(-1.0 - 0.6 / kDay).Ms, -kDay + 1);
}

TEST(TDateTime, StoredDayCountsOutsideTheCalendarAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The last two are the nearest whole days outside the range: one day before 0001-01-01 and the
  // midnight that ends 9999-12-31. The output keeps its 42 when a count is refused.
  for (double days : {nan, inf, -inf, 1e300, -693594.0, 2958466.0}) {
    TDateTime value{42};
    EXPECT_FALSE(TDateTime::TryFromDays(days, value)) << days;
    EXPECT_EQ(value.Ms, 42) << days;
  }
  TDateTime first, last;
  ASSERT_TRUE(TDateTime::TryFromDays(-693593.0, first));
  EXPECT_EQ(first.Decode().Year, 1);
  // The upper limit is exclusive, so noon on the last day still passes.
  ASSERT_TRUE(TDateTime::TryFromDays(2958465.5, last));
  EXPECT_EQ(last.Decode().Year, 9999);
}

TEST(TDateTime, UnixSecondsRoundTowardThePast) {
  EXPECT_EQ(TDateTime::FromUnixSeconds(0).Ms, TDateTime::kUnixEpochDays * kDay);
  EXPECT_EQ(TDateTime::FromUnixMs(1'500).ToUnixSeconds(), 1);
  // Cutting off toward zero would give 0 here; the moment lies in the second that began at -1.
  EXPECT_EQ(TDateTime::FromUnixMs(-1).ToUnixSeconds(), -1);
  EXPECT_EQ(TDateTime::FromUnixMs(-1'000).ToUnixSeconds(), -1);
  EXPECT_EQ(TDateTime::FromUnixMs(-1'001).ToUnixSeconds(), -2);
}

TEST(TDateTime, DateOfAndTextCountDaysLikeDecode) {
  struct Case {
    std::int64_t Ms;
    // The last row is 80'000 s past its midnight: 1'700'000'000 less 1'699'920'000, which is
    // 22:13:20.
    std::int64_t Date;
    const char* Text;
  } cases[] = {
      {0, 0, "1899-12-30 00:00:00"},
      {kDay + 12 * kHour + 1'999, kDay, "1899-12-31 12:00:01"},
      // Before the zero a day still starts at its midnight, toward the past.
      {-kDay + 6 * kHour, -kDay, "1899-12-29 06:00:00"},
      {-1, -kDay, "1899-12-29 23:59:59"},
      {TDateTime::FromUnixSeconds(1'700'000'000).Ms, TDateTime::FromUnixSeconds(1'699'920'000).Ms,
       "2023-11-14 22:13:20"},
  };
  // The text drops the milliseconds without rounding: 1'999 ms after noon shows as 12:00:01.
  for (const Case& c : cases) {
    EXPECT_EQ(TDateTime{c.Ms}.DateOf().Ms, c.Date) << c.Ms;
    EXPECT_EQ(TDateTime{c.Ms}.ToText(), c.Text) << c.Ms;
  }
}

}  // namespace
