#pragma once

#include <string>
#include <string_view>

#include "framework/core/Types.h"

namespace ui {

// What a money field keeps of its text while the user types, aDecimal being
// the digits allowed after the point (0 to 4). With decimals allowed the
// text is cut before the first character that is neither a digit nor ".";
// then, as long as it is no whole number (aDecimal 0) or no number with one
// to aDecimal decimals, its last character is dropped. A whole number ending
// in "." stands while decimals are allowed: the point was just typed.
// Texts are read and written with "." whatever the locale.
std::string CurrencyTyped(std::string_view aText, int aDecimal);

// What a money field shows once it is left: a text that reads as an amount is
// written with exactly aDecimal decimals ("5" -> "5.00", rounded half away
// from zero); any other text stays as it is.
std::string CurrencyLeft(std::string_view aText, int aDecimal);

// What a money field shows for a stored amount: empty for 0, else the amount
// without trailing zeros ("12.5").
std::string CurrencyShown(vostra::TCurrency aValue);

}  // namespace ui
