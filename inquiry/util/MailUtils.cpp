/*
 * Small text helpers without shared state: sizes for display, file names, a mail address test and
 * new ids.
 */
#include "inquiry/util/MailUtils.h"

#include <array>

#include "framework/typ/ResId.h"
#include "framework/util/Regex.h"
#include "inquiry/Texts.h"

namespace inquiry {

std::string FormatByteSize(std::int64_t aSize) {
  // Negative counts also leave here, so the cast below never wraps.
  if (aSize < 1024) return std::to_string(aSize) + " " + kTextBytes;
  static constexpr std::array<const char*, 6> kUnits = {"KB", "MB", "GB", "TB", "PB", "EB"};
  const auto size = static_cast<std::uint64_t>(aSize);
  std::size_t unit = 0;
  std::uint64_t divisor = 1024;
  // Moving on at 1000 rather than 1024 keeps three digits: 1047552 bytes are 1023 KB, so the unit
  // becomes MB and the text "0.99 MB".
  while (unit + 1 < kUnits.size() && size / divisor >= 1000) {
    divisor *= 1024;
    ++unit;
  }
  const std::uint64_t whole = size / divisor;
  std::uint64_t rest = size % divisor;
  std::string text = std::to_string(whole);
  const int decimals = whole < 10 ? 2 : whole < 100 ? 1 : 0;
  if (decimals > 0) text += '.';
  // Long division, one digit a turn: 1536 leaves rest 512, 5120 / 1024 gives 5, then 0.
  for (int i = 0; i < decimals; ++i) {
    // rest < divisor <= 2^60, so ten times it still fits.
    rest *= 10;
    text += static_cast<char>('0' + rest / divisor);
    rest %= divisor;
  }
  return text + " " + kUnits[unit];
}

std::string ReplaceInvalidPathChars(std::string_view aText) {
  static constexpr std::string_view kInvalid = "\"*/:<>?\\|";
  std::string result(aText);
  for (char& c : result) {
    // Without the cast, UTF-8 bytes above 0x7F would count as control characters where char is
    // signed.
    if (static_cast<unsigned char>(c) < 0x20 || kInvalid.find(c) != std::string_view::npos) c = '_';
  }
  return result;
}

bool IsValidEmail(std::string_view aText) {
  static const vostra::TRegex kEmail(R"(\w+([-+.']\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*)");
  return kEmail.IsMatch(aText);
}

std::string NewHexId() {
  std::string digits;
  for (char c : vostra::TResId::CreateGuid())
    if (c != '-') digits += c;
  return digits;
}

}  // namespace inquiry
