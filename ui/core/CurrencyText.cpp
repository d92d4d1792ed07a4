/*
 * Shapes the text of a money field through free functions that share no state: one trims it during
 * typing, one rewrites a finished amount in integer arithmetic, one writes a stored amount. The
 * first two clamp the decimals to 0 to 4, and the scaling and padding rely on that range.
 */
#include "ui/core/CurrencyText.h"

#include <algorithm>
#include <cstdint>

namespace ui {

namespace {

constexpr int kMaxDecimal = 4;

bool IsDigit(char aChar) { return aChar >= '0' && aChar <= '9'; }

bool AllDigits(std::string_view aText) { return std::all_of(aText.begin(), aText.end(), IsDigit); }

int ClampDecimal(int aDecimal) { return std::clamp(aDecimal, 0, kMaxDecimal); }

// "^[0-9]*$" without decimals; else "^[0-9]+(\.[0-9]{1,d})?$", or digits and
// a point just typed.
bool IsValidTyping(std::string_view aText, int aDecimal) {
  if (aDecimal == 0) return AllDigits(aText);
  const std::size_t point = aText.find('.');
  const std::string_view whole = aText.substr(0, point);
  if (whole.empty() || !AllDigits(whole)) return false;
  if (point == std::string_view::npos) return true;
  const std::string_view fraction = aText.substr(point + 1);
  // An empty fraction passes, which is why "12." stands.
  return static_cast<int>(fraction.size()) <= aDecimal && AllDigits(fraction);
}

}  // namespace

std::string CurrencyTyped(std::string_view aText, int aDecimal) {
  const int decimal = ClampDecimal(aDecimal);
  std::string text(aText);
  if (decimal > 0) {
    // A second point survives this cut and is left to the loop below: with two decimals "1.2.3"
    // shrinks to "1.2." and then to "1.2".
    const auto stray =
        std::find_if(text.begin(), text.end(), [](char c) { return !IsDigit(c) && c != '.'; });
    text.erase(stray, text.end());
  }
  // The empty text stands: there is nothing left to drop.
  while (!text.empty() && !IsValidTyping(text, decimal)) text.pop_back();
  return text;
}

std::string CurrencyLeft(std::string_view aText, int aDecimal) {
  vostra::TCurrency amount;
  if (!vostra::TCurrency::TryParse(aText, amount)) return std::string(aText);
  const int decimal = ClampDecimal(aDecimal);
  // Raw counts ten-thousandths, so unit is the weight of the last kept digit. With two decimals it
  // is 100: 12.345 (Raw 123450) gives 1234 remainder 50, rounded up to 1235.
  std::uint64_t unit = 1;
  for (int i = decimal; i < kMaxDecimal; ++i) unit *= 10;
  const bool negative = amount.Raw < 0;
  // The magnitude, kept unsigned so that the most negative amount fits.
  const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(amount.Raw + 1)) + 1
                                           : static_cast<std::uint64_t>(amount.Raw);
  // For unit 1 the half comes out as 1, not 0, so a zero remainder adds nothing.
  const std::uint64_t rounded = magnitude / unit + (magnitude % unit >= (unit + 1) / 2 ? 1 : 0);
  std::uint64_t scale = 1;
  for (int i = 0; i < decimal; ++i) scale *= 10;
  std::string text = std::to_string(rounded / scale);
  if (decimal > 0) {
    std::string fraction = std::to_string(rounded % scale);
    // Restores leading zeros lost by to_string: 5 becomes "05" in "12.05".
    fraction.insert(0, static_cast<std::size_t>(decimal) - fraction.size(), '0');
    text += '.' + fraction;
  }
  // An amount rounded to zero loses its sign: -0.001 with two decimals shows "0.00".
  return negative && rounded != 0 ? '-' + text : text;
}

std::string CurrencyShown(vostra::TCurrency aValue) {
  return aValue.Raw == 0 ? std::string() : aValue.ToString();
}

}  // namespace ui
