#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vostra {

using TBytes = std::vector<std::uint8_t>;

// A point in (local wall-clock) time as milliseconds since 1899-12-30 00:00,
// the zero of the date-time values that stored files and peers use.
struct TDateTime {
  std::int64_t Ms = 0;

  static constexpr std::int64_t kMsPerDay = 86'400'000;
  // Days from 1899-12-30 to 1970-01-01.
  static constexpr std::int64_t kUnixEpochDays = 25'569;

  static constexpr TDateTime FromUnixSeconds(std::int64_t aSeconds) {
    return TDateTime{aSeconds * 1000 + kUnixEpochDays * kMsPerDay};
  }
  static constexpr TDateTime FromUnixMs(std::int64_t aMs) {
    return TDateTime{aMs + kUnixEpochDays * kMsPerDay};
  }
  // Whole seconds since 1970-01-01, fractions dropped toward minus infinity.
  constexpr std::int64_t ToUnixSeconds() const {
    std::int64_t ms = Ms - kUnixEpochDays * kMsPerDay;
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  }
  // The value as a fractional day count, the form older files use: whole
  // days since the zero, and the time of day as a fraction that counts
  // forward even before the zero (-1.25 is 1899-12-29 06:00).
  double ToDays() const;
  // The day count rounded to the nearest millisecond.
  static TDateTime FromDays(double aDays);
  // FromDays for a stored number, which may be anything: false (aValue
  // untouched) unless it is a finite day of the years 1 to 9999.
  static bool TryFromDays(double aDays, TDateTime& aValue);
  // Current local wall-clock time.
  static TDateTime Now();
  // Current UTC time.
  static TDateTime NowUtc();
  // Broken-down parts: year, month (1..12), day, hour, minute, second, ms.
  struct Parts {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
  };
  Parts Decode() const;
  static TDateTime Encode(const Parts& aParts);
  // Midnight of this value's day (the day as Decode counts it).
  constexpr TDateTime DateOf() const {
    std::int64_t time = Ms % kMsPerDay;
    if (time < 0) time += kMsPerDay;
    return TDateTime{Ms - time};
  }
  // "yyyy-mm-dd hh:nn:ss", the milliseconds left out.
  std::string ToText() const;

  auto operator<=>(const TDateTime&) const = default;
};

// Fixed-point money value: units of 1/10000.
struct TCurrency {
  std::int64_t Raw = 0;

  static constexpr TCurrency FromRaw(std::int64_t aRaw) { return TCurrency{aRaw}; }
  static TCurrency FromDouble(double aValue);
  double ToDouble() const { return static_cast<double>(Raw) / 10000.0; }
  // At most four decimals, "." as separator, no thousands separators ("12.5", "-3").
  std::string ToString() const;
  // Reads what ToString writes, whatever the locale: blanks around, an
  // optional sign, digits with at most one "." among or after them (a fifth
  // decimal and beyond round half away from zero). False (aValue untouched)
  // for anything else and for values out of range.
  static bool TryParse(std::string_view aText, TCurrency& aValue);

  auto operator<=>(const TCurrency&) const = default;
};

}  // namespace vostra
