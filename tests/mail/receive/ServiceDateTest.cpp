/*
 * Checks that ParseServiceDate turns the date texts and Unix milliseconds a service may send into
 * local time, and gives no date for other input. The fixture pins the process time zone around
 * each test, and Text flattens the optional result into a string, so that a missing date and a
 * wrong one are compared in the same way.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <cstdio>
#include <optional>
#include <string>

#include "framework/core/Json.h"
#include "inquiry/util/ServiceDate.h"
#include "tests/support/ScopedEnv.h"

using namespace inquiry;
using orvane::test::ScopedEnv;

namespace {

// The local zone of the test is China's (UTC+8, no summer time), so that a
// zone in the text visibly moves the time.
class ServiceDateTest : public ::testing::Test {
 protected:
  // FZone is initialised before this body runs, so tzset already reads the new TZ.
  ServiceDateTest() { ::tzset(); }
  ~ServiceDateTest() override {
    // Members are destroyed only after the destructor body, so the variable is restored by hand
    // first; otherwise tzset would read the test's zone again.
    FZone.reset();
    ::tzset();
  }

  // POSIX counts offsets westward, hence the minus sign for a zone east of Greenwich.
  std::optional<ScopedEnv> FZone{std::in_place, "TZ", "CST-8"};
};

std::string Text(const std::optional<vostra::TDateTime>& aDate) {
  if (!aDate) return "(none)";
  const int ms = aDate->Decode().Millisecond;
  if (ms == 0) return aDate->ToText();
  // Room for the point, three digits and the terminator, as in ".500".
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03d", ms);
  return aDate->ToText() + fraction;
}

TEST_F(ServiceDateTest, EveryFormReadsAsLocalTime) {
  struct Case {
    const char* Input;
    const char* Local;
  };
  // A text without a zone is taken as it stands; one with a zone goes through UTC. For example,
  // 23:30 at -01:30 is 01:00 UTC the next day, which is 09:00 local.
  const Case cases[] = {
      {"2024-05-06 07:08:09", "2024-05-06 07:08:09"},
      {"2024/05/06 07:08:09", "2024-05-06 07:08:09"},
      {"2024/5/6 7:08:09", "2024-05-06 07:08:09"},
      {"2024-05-06T07:08:09", "2024-05-06 07:08:09"},
      {"2024-05-06T07:08", "2024-05-06 07:08:00"},
      {"2024-05-06T07:08:09.5", "2024-05-06 07:08:09.500"},
      {"2024-05-06T07:08:09Z", "2024-05-06 15:08:09"},
      {"2024-05-06T23:30:00+08:00", "2024-05-06 23:30:00"},
      {"2024-05-06 23:30:00-0130", "2024-05-07 09:00:00"},
      {"2024-12-31T20:00:00+00", "2025-01-01 04:00:00"},
      {"  2024-05-06 07:08:09 ", "2024-05-06 07:08:09"},
      {"1714979289000", "2024-05-06 15:08:09"},
      {"0", "1970-01-01 08:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(ParseServiceDate(c.Input)), c.Local) << c.Input;
}

// The slash form takes neither a T nor a zone, and 253402300800000 is the first millisecond of the
// year 10000 in UTC.
TEST_F(ServiceDateTest, AnythingElseIsNoDate) {
  for (const char* input :
       {"", "yesterday", "2024-05-06", "2024-13-01 00:00:00", "2023-02-29 10:00:00",
        "2024-05-06 24:00:00", "2024-05-06 07:60:00", "2024-05-06 07:08:61", "2024/05/06T07:08:09",
        "2024/05/06 07:08:09Z", "2024-05-06 07:08:09+24:00", "2024-05-06 07:08:09 trailing",
        "06/05/2024 07:08:09", "-1714979289000", "1714979289000.5", "99999999999999999999",
        "253402300800000", "2024-05-06 07:08:09.", "2024-05-06T07:08:09+8"})
    EXPECT_EQ(Text(ParseServiceDate(input)), "(none)") << input;
}

TEST_F(ServiceDateTest, JsonNumbersAreUnixMilliseconds) {
  const auto json = vostra::ParseJson(
      R"({"ms":1714979289000,"text":"2024-05-06T07:08:09Z","negative":-1,"fraction":1.5,)"
      R"("null":null,"flag":true})");
  EXPECT_EQ(Text(ParseServiceDate(json, "ms")), "2024-05-06 15:08:09");
  EXPECT_EQ(Text(ParseServiceDate(json, "text")), "2024-05-06 15:08:09");
  for (const char* key : {"negative", "fraction", "null", "flag", "missing"})
    EXPECT_EQ(Text(ParseServiceDate(json, key)), "(none)") << key;
  // The key is not used as an index into an array, so the element 1 is not read as a time.
  EXPECT_EQ(Text(ParseServiceDate(vostra::ParseJson("[1]"), "0")), "(none)");
}

}  // namespace
