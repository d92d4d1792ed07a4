/*
 * Picks the unit from the exact count and rounds afterwards, so a count just below a threshold
 * keeps the smaller unit: 1048575 bytes read "1024K".
 */
#include "updater/core/ByteSize.h"

#include <fmt/format.h>

#include "framework/core/Types.h"

namespace tarsel {

namespace {

constexpr std::int64_t kKilo = 1024;
constexpr std::int64_t kMega = kKilo * 1024;
constexpr std::int64_t kGiga = kMega * 1024;

// aBytes / aUnit in hundredths, halves rounded up, in integers so that no
// boundary depends on floating-point error.
std::int64_t Hundredths(std::int64_t aBytes, std::int64_t aUnit) {
  // Only the remainder is multiplied by 100, which keeps the products small. For 1572864 bytes in
  // M, whole is 1 and rest 524288, giving 100 + 50 = 150, shown as "1.50M".
  std::int64_t whole = aBytes / aUnit;
  std::int64_t rest = aBytes % aUnit;
  return whole * 100 + (rest * 100 + aUnit / 2) / aUnit;
}

std::string WithTwoDecimals(std::int64_t aBytes, std::int64_t aUnit, const char* aSuffix) {
  std::int64_t h = Hundredths(aBytes, aUnit);
  return fmt::format("{}.{:02}{}", h / 100, h % 100, aSuffix);
}

}  // namespace

std::string FormatByteSize(std::int64_t aBytes) {
  if (aBytes < kKilo) return vostra::TCurrency::FromRaw(aBytes * 10000).ToString() + "B";
  if (aBytes < kMega) {
    std::int64_t whole = aBytes / kKilo + ((aBytes % kKilo) * 2 >= kKilo ? 1 : 0);
    return fmt::format("{}K", whole);
  }
  if (aBytes < kGiga) return WithTwoDecimals(aBytes, kMega, "M");
  return WithTwoDecimals(aBytes, kGiga, "G");
}

}  // namespace tarsel
