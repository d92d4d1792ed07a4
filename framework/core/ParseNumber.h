#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace vostra {

// Numbers read from text that came from outside: the whole text must be the
// number, nothing may stand around it, and a value that does not fit the
// type is no number (never clipped, never wrapped).

// Digits of aBase only: no sign, no blanks, no prefix.
template <std::integral I>
std::optional<I> ParseDigits(std::string_view aText, int aBase = 10) {
  if (aText.empty() || aText.front() == '-' || aText.front() == '+') return std::nullopt;
  I value{};
  auto [end, ec] = std::from_chars(aText.data(), aText.data() + aText.size(), value, aBase);
  if (ec != std::errc() || end != aText.data() + aText.size()) return std::nullopt;
  return value;
}

// A decimal integer with an optional "+" or "-" before its digits.
template <std::integral I>
std::optional<I> ParseInteger(std::string_view aText) {
  if (aText.starts_with('+')) return ParseDigits<I>(aText.substr(1));
  if (!aText.starts_with('-')) return ParseDigits<I>(aText);
  if constexpr (std::signed_integral<I>) {
    // Parsed with its sign, so that the most negative value fits.
    if (aText.size() < 2 || aText[1] < '0' || aText[1] > '9') return std::nullopt;
    I value{};
    auto [end, ec] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
    if (ec != std::errc() || end != aText.data() + aText.size()) return std::nullopt;
    return value;
  } else {
    return std::nullopt;
  }
}

}  // namespace vostra
