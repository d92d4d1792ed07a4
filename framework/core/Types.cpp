#include "framework/core/Types.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace vostra {

namespace {

// Days since 1970-01-01 for a civil date (proleptic Gregorian).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

TDateTime TDateTime::FromDays(double aDays) {
  return TDateTime{static_cast<std::int64_t>(std::llround(aDays * MsPerDay))};
}

TDateTime TDateTime::NowUtc() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return FromUnixMs(ms);
}

TDateTime TDateTime::Now() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &secs);
#else
  localtime_r(&secs, &local);
#endif
  Parts p{local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>(ms - FloorDiv(ms, 1000) * 1000)};
  return Encode(p);
}

TDateTime::Parts TDateTime::Decode() const {
  std::int64_t unixMs = Ms - UnixEpochDays * MsPerDay;
  std::int64_t days = FloorDiv(unixMs, MsPerDay);
  std::int64_t rest = unixMs - days * MsPerDay;
  Parts p{};
  CivilFromDays(days, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(rest / 3'600'000);
  p.Minute = static_cast<int>(rest / 60'000 % 60);
  p.Second = static_cast<int>(rest / 1000 % 60);
  p.Millisecond = static_cast<int>(rest % 1000);
  return p;
}

TDateTime TDateTime::Encode(const Parts& aParts) {
  std::int64_t days = DaysFromCivil(aParts.Year, static_cast<unsigned>(aParts.Month),
                                    static_cast<unsigned>(aParts.Day));
  std::int64_t ms = days * MsPerDay + aParts.Hour * 3'600'000LL + aParts.Minute * 60'000LL +
                    aParts.Second * 1000LL + aParts.Millisecond;
  return FromUnixMs(ms);
}

TCurrency TCurrency::FromDouble(double aValue) {
  return TCurrency{static_cast<std::int64_t>(std::llround(aValue * 10000.0))};
}

std::string TCurrency::ToString() const {
  std::int64_t v = Raw;
  bool neg = v < 0;
  std::uint64_t a = neg ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
  std::string s = std::to_string(a / 10000);
  std::uint64_t frac = a % 10000;
  if (frac) {
    std::string f = std::to_string(frac);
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
  bool anyDigit = false;
  bool roundUp = false;
  for (char c : aText) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    anyDigit = true;
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (decimals >= 4) {
      // Only the fifth decimal decides the rounding.
      if (decimals == 4) roundUp = digit >= 5;
      ++decimals;
      continue;
    }
    if (units > (kMaxMagnitude - digit) / 10) return false;
    units = units * 10 + digit;
    if (decimals >= 0) ++decimals;
  }
  if (!anyDigit) return false;
  for (int i = decimals < 0 ? 0 : std::min(decimals, 4); i < 4; ++i) {
    if (units > kMaxMagnitude / 10) return false;
    units *= 10;
  }
  if (roundUp) ++units;
  if (units > kMaxMagnitude || (!negative && units == kMaxMagnitude)) return false;
  aValue.Raw = negative ? static_cast<std::int64_t>(0 - units) : static_cast<std::int64_t>(units);
  return true;
}

}  // namespace vostra
