/*
 * Turns service dates into local wall-clock time through two routes. Text made of digits alone, or
 * a JSON integer, is taken as Unix milliseconds, range-checked and converted. Other text goes to
 * ParseDateAndTime, which moves one TCursor through date, time and optional zone and gives up at
 * the first part that does not fit. A time without a zone is returned as read, while one with a
 * zone is first brought to UTC and then joins the millisecond route.
 */
#include "inquiry/util/ServiceDate.h"

#include <chrono>
#include <cstdint>

#include "framework/core/LocalTime.h"
#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"

namespace inquiry {

namespace {

// 9999-12-31 23:59:59.999 UTC in Unix milliseconds.
constexpr std::int64_t kLastUnixMs = 253'402'300'799'999;
// 0001-01-01 00:00:00 UTC in Unix milliseconds.
constexpr std::int64_t kFirstUnixMs = -62'135'596'800'000;

// Reads the text from left to right; every step either takes what it asks
// for or leaves the position where it was.
class TCursor {
 public:
  explicit TCursor(std::string_view aText) : FText(aText) {}

  bool AtEnd() const { return FAt == FText.size(); }
  bool Take(char aChar) {
    if (AtEnd() || FText[FAt] != aChar) return false;
    ++FAt;
    return true;
  }
  std::optional<char> TakeAnyOf(std::string_view aChars) {
    if (AtEnd() || aChars.find(FText[FAt]) == std::string_view::npos) return std::nullopt;
    return FText[FAt++];
  }
  // Between aMin and aMax decimal digits, as many as there are.
  std::optional<int> Digits(std::size_t aMin, std::size_t aMax) {
    // Stops at aMax even if more digits follow; the next step then meets the surplus.
    // "12024-01-01" yields year 1202 and fails because "4" is no separator.
    std::size_t end = FAt;
    while (end < FText.size() && end - FAt < aMax && FText[end] >= '0' && FText[end] <= '9') ++end;
    if (end - FAt < aMin) return std::nullopt;
    auto value = vostra::ParseDigits<int>(FText.substr(FAt, end - FAt));
    if (value) FAt = end;
    return value;
  }
  // Digits of a fraction of a second, as milliseconds (later digits cut).
  std::optional<int> FractionMs() {
    // Takes up to nine digits; a tenth stays unread and makes the caller's zone or end check fail.
    std::size_t end = FAt;
    while (end < FText.size() && end - FAt < 9 && FText[end] >= '0' && FText[end] <= '9') ++end;
    if (end == FAt) return std::nullopt;
    int ms = 0;
    // Missing places count as zero: "5" gives 500, "07" gives 70, and "1239" gives 123.
    for (std::size_t i = 0; i < 3; ++i) ms = ms * 10 + (FAt + i < end ? FText[FAt + i] - '0' : 0);
    FAt = end;
    return ms;
  }

 private:
  std::string_view FText;
  std::size_t FAt = 0;
};

bool ValidDate(int aYear, int aMonth, int aDay) {
  using namespace std::chrono;
  // Four digits can spell year 0, which chrono accepts, hence the separate test. ok() knows month
  // lengths and leap years, so 2023-02-29 is refused.
  return aYear >= 1 && year_month_day{year{aYear}, month{static_cast<unsigned>(aMonth)},
                                      day{static_cast<unsigned>(aDay)}}
                           .ok();
}

std::optional<vostra::TDateTime> LocalOfUnixMs(std::int64_t aMs) {
  // Checked before the conversion. Millisecond input is never negative, so the lower bound matters
  // for zoned text: "0001-01-01T00:00:00+08:00" lies eight hours before it and gives nothing.
  if (aMs < kFirstUnixMs || aMs > kLastUnixMs) return std::nullopt;
  return vostra::LocalTimeOfUnixMs(aMs);
}

// The zone's offset from UTC in minutes: "Z", "+hh:mm", "+hhmm", "+hh".
std::optional<int> ZoneMinutes(TCursor& aCursor) {
  if (aCursor.TakeAnyOf("Zz")) return 0;
  const auto sign = aCursor.TakeAnyOf("+-");
  if (!sign) return std::nullopt;
  const auto hours = aCursor.Digits(2, 2);
  if (!hours || *hours > 23) return std::nullopt;
  int minutes = 0;
  // Once anything follows the hours it must be two minute digits, with or without the colon, so
  // "+08:" is refused.
  if (!aCursor.AtEnd()) {
    aCursor.Take(':');
    const auto value = aCursor.Digits(2, 2);
    if (!value || *value > 59) return std::nullopt;
    minutes = *value;
  }
  const int offset = *hours * 60 + minutes;
  // "+08:00" gives 480 and "-05:30" gives -330.
  return *sign == '-' ? -offset : offset;
}

std::optional<vostra::TDateTime> ParseDateAndTime(std::string_view aText) {
  TCursor cursor(aText);
  const auto year = cursor.Digits(4, 4);
  const auto separator = cursor.TakeAnyOf("-/");
  if (!year || !separator) return std::nullopt;
  const auto month = cursor.Digits(1, 2);
  // The second separator must equal the first, so "2024-05/01" is refused.
  if (!month || !cursor.Take(*separator)) return std::nullopt;
  const auto day = cursor.Digits(1, 2);
  if (!day || !ValidDate(*year, *month, *day)) return std::nullopt;

  const bool iso = *separator == '-';
  // The slash form accepts a blank here but no "T".
  if (!(iso ? cursor.TakeAnyOf("Tt ") : cursor.TakeAnyOf(" "))) return std::nullopt;
  const auto hour = cursor.Digits(1, 2);
  if (!hour || *hour > 23 || !cursor.Take(':')) return std::nullopt;
  const auto minute = cursor.Digits(2, 2);
  if (!minute || *minute > 59) return std::nullopt;
  int second = 0;
  int millisecond = 0;
  if (cursor.Take(':')) {
    const auto value = cursor.Digits(2, 2);
    // A leap second written as 60 is refused.
    if (!value || *value > 59) return std::nullopt;
    second = *value;
    if (cursor.TakeAnyOf(".,")) {
      const auto fraction = cursor.FractionMs();
      if (!fraction) return std::nullopt;
      millisecond = *fraction;
    }
  }

  // Reached only with checked parts, so Encode gets a real date and time.
  const vostra::TDateTime wall =
      vostra::TDateTime::Encode({*year, *month, *day, *hour, *minute, second, millisecond});
  if (cursor.AtEnd()) return wall;
  if (!iso) return std::nullopt;
  const auto zone = ZoneMinutes(cursor);
  if (!zone || !cursor.AtEnd()) return std::nullopt;
  // Moves the count from TDateTime's own day zero to 1970, then takes off the offset.
  // "2024-01-01T08:00:00+08:00" loses 480 minutes and becomes 1704067200000, midnight UTC.
  const std::int64_t utcMs = wall.Ms -
                             vostra::TDateTime::kUnixEpochDays * vostra::TDateTime::kMsPerDay -
                             std::int64_t{*zone} * 60'000;
  return LocalOfUnixMs(utcMs);
}

}  // namespace

std::optional<vostra::TDateTime> ParseServiceDate(std::string_view aText) {
  const std::string text = vostra::Trim(aText);
  if (text.empty()) return std::nullopt;
  // Tested before the date forms, so a compact "20240131" is read as milliseconds, a moment on 1
  // January 1970 UTC, and not as a day in 2024.
  if (text.find_first_not_of("0123456789") == std::string::npos) {
    const auto ms = vostra::ParseDigits<std::int64_t>(text);
    return ms ? LocalOfUnixMs(*ms) : std::nullopt;
  }
  return ParseDateAndTime(text);
}

std::optional<vostra::TDateTime> ParseServiceDate(const vostra::TJSONValue& aJson,
                                                  std::string_view aKey) {
  if (!aJson.is_object()) return std::nullopt;
  const auto member = aJson.find(aKey);
  if (member == aJson.end()) return std::nullopt;
  const vostra::TJSONValue& value = *member;
  if (value.is_string())
    return ParseServiceDate(std::string_view(value.get_ref<const std::string&>()));
  // Must come before the integer test, which is true for unsigned numbers as well. The limit is
  // compared while still unsigned, because a huge value would turn negative in the cast.
  if (value.is_number_unsigned()) {
    const auto ms = value.get<std::uint64_t>();
    if (ms > static_cast<std::uint64_t>(kLastUnixMs)) return std::nullopt;
    return LocalOfUnixMs(static_cast<std::int64_t>(ms));
  }
  if (value.is_number_integer()) {
    const auto ms = value.get<std::int64_t>();
    return ms < 0 ? std::nullopt : LocalOfUnixMs(ms);
  }
  return std::nullopt;
}

}  // namespace inquiry
