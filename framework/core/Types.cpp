/*
 * Converts date-times and money between their integer forms and calendar parts, fractional days,
 * doubles and text. Dates go through std::chrono as an offset from kZeroDay, with Decode and
 * Encode as the two directions and ToText built on Decode. Currency text is read and written in
 * integer arithmetic alone, so no binary fraction disturbs the decimals.
 */
#include "framework/core/Types.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "framework/core/LocalTime.h"

namespace vostra {

namespace {

using namespace std::chrono;

// The zero of TDateTime on the calendar.
constexpr sys_days kZeroDay{year{1899} / December / 30};
// Ties the day number written out in the header to the calendar used here.
static_assert((sys_days{year{1970} / January / 1} - kZeroDay).count() == TDateTime::kUnixEpochDays);

}  // namespace

TDateTime TDateTime::FromDays(double aDays) {
  const double day = std::trunc(aDays);
  // The fraction counts forward whatever the sign: -1.25 is day -1 plus 0.25, or -86400000 +
  // 21600000 = -64800000 ms. Hence -0.5 and 0.5 give the same time.
  const double time = std::fabs(aDays - day);
  return TDateTime{static_cast<std::int64_t>(day) * kMsPerDay +
                   static_cast<std::int64_t>(std::llround(time * kMsPerDay))};
}

bool TDateTime::TryFromDays(double aDays, TDateTime& aValue) {
  // The day numbers of 0001-01-01 and 10000-01-01.
  constexpr double kFirstDay = -693593.0;
  constexpr double kEndDay = 2958466.0;
  // NaN would slip through both comparisons, so finiteness is tested as well. The range also keeps
  // the conversion to an integer in FromDays within bounds.
  if (!std::isfinite(aDays) || aDays < kFirstDay || aDays >= kEndDay) return false;
  aValue = FromDays(aDays);
  return true;
}

double TDateTime::ToDays() const {
  const auto day = floor<days>(milliseconds{Ms});
  const double time = static_cast<double>((milliseconds{Ms} - day).count()) / kMsPerDay;
  const auto whole = static_cast<double>(day.count());
  // Mirrors FromDays: before the zero the time of day is subtracted, so -64800000 ms, day -1 and
  // 0.25, gives -1.25.
  return whole < 0 ? whole - time : whole + time;
}

TDateTime TDateTime::NowUtc() {
  return FromUnixMs(floor<milliseconds>(system_clock::now().time_since_epoch()).count());
}

TDateTime TDateTime::Now() {
  return LocalTimeOfUnixMs(floor<milliseconds>(system_clock::now().time_since_epoch()).count());
}

TDateTime::Parts TDateTime::Decode() const {
  // For Ms = -1 the day is -1, 1899-12-29, and the time left is 23:59:59.999.
  const milliseconds since{Ms};
  const auto day = floor<days>(since);  // toward the past, also before the zero
  const year_month_day date{kZeroDay + day};
  const hh_mm_ss time{since - day};
  return Parts{static_cast<int>(date.year()),
               static_cast<int>(static_cast<unsigned>(date.month())),
               static_cast<int>(static_cast<unsigned>(date.day())),
               static_cast<int>(time.hours().count()),
               static_cast<int>(time.minutes().count()),
               static_cast<int>(time.seconds().count()),
               static_cast<int>(time.subseconds().count())};
}

std::string TDateTime::ToText() const {
  const Parts p = Decode();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour,
                p.Minute, p.Second);
  return text;
}

TDateTime TDateTime::Encode(const Parts& aParts) {
  // Month and day arithmetic instead of a calendar date, so that parts out
  // of their range count on (month 13 is January of the next year).
  const year_month month = year{aParts.Year} / January + months{aParts.Month - 1};
  // Adding to the first of the month lets days run over: day 0 is the last day of the month
  // before. Hour 24 likewise carries into the next day through the sum of milliseconds.
  const sys_days date = sys_days{month / 1} + days{aParts.Day - 1};
  const milliseconds time = hours{aParts.Hour} + minutes{aParts.Minute} + seconds{aParts.Second} +
                            milliseconds{aParts.Millisecond};
  return TDateTime{duration_cast<milliseconds>(date - kZeroDay).count() + time.count()};
}

TCurrency TCurrency::FromDouble(double aValue) {
  // Rounds to the nearest unit, halves away from zero.
  return TCurrency{static_cast<std::int64_t>(std::llround(aValue * 10000.0))};
}

std::string TCurrency::ToString() const {
  std::int64_t v = Raw;
  bool neg = v < 0;
  // Adding 1 before negating keeps the most negative Raw from overflowing, as its magnitude does
  // not fit a signed value.
  std::uint64_t a = neg ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
  std::string s = std::to_string(a / 10000);
  std::uint64_t frac = a % 10000;
  if (frac) {
    std::string f = std::to_string(frac);
    // Restores the leading zeros before the trailing ones are cut: Raw 5 has the fraction "0005"
    // and gives "0.0005", while 12500 gives "1.25".
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return neg ? "-" + s : s;
}

bool TCurrency::TryParse(std::string_view aText, TCurrency& aValue) {
  auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!aText.empty() && isBlank(aText.front())) aText.remove_prefix(1);
  while (!aText.empty() && isBlank(aText.back())) aText.remove_suffix(1);
  bool negative = false;
  if (!aText.empty() && (aText.front() == '+' || aText.front() == '-')) {
    negative = aText.front() == '-';
    aText.remove_prefix(1);
  }
  // The magnitude in units of 1/10000, kept as an unsigned value so that the
  // most negative currency still fits.
  constexpr std::uint64_t kMaxMagnitude = static_cast<std::uint64_t>(INT64_MAX) + 1;
  std::uint64_t units = 0;
  int decimals = -1;  // digits seen after the point; -1 before it
  // Keeps a lone sign or point from passing as zero, while ".5" and "5." are accepted.
  bool anyDigit = false;
  bool roundUp = false;
  for (char c : aText) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    // A second point ends up here too and is refused.
    if (c < '0' || c > '9') return false;
    anyDigit = true;
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (decimals >= 4) {
      // Only the fifth decimal decides the rounding.
      if (decimals == 4) roundUp = digit >= 5;
      ++decimals;
      continue;
    }
    // Tested before multiplying, so units can neither wrap nor exceed the limit.
    if (units > (kMaxMagnitude - digit) / 10) return false;
    units = units * 10 + digit;
    if (decimals >= 0) ++decimals;
  }
  if (!anyDigit) return false;
  // Scales up for the decimals not given: "12.5" arrives as 125 with one decimal and becomes
  // 125000.
  for (int i = decimals < 0 ? 0 : std::min(decimals, 4); i < 4; ++i) {
    if (units > kMaxMagnitude / 10) return false;
    units *= 10;
  }
  // Rounding the magnitude, before the sign is applied, moves halves away from zero: "-1.23455"
  // gives -12346.
  if (roundUp) ++units;
  // Checked again because rounding may have stepped over the limit; the top magnitude itself
  // exists only as a negative value.
  if (units > kMaxMagnitude || (!negative && units == kMaxMagnitude)) return false;
  aValue.Raw = negative ? static_cast<std::int64_t>(0 - units) : static_cast<std::int64_t>(units);
  return true;
}

}  // namespace vostra
