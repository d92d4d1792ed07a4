// Feeds arbitrary texts to the money field's filters, the first byte choosing
// the decimals. What typing keeps is kept again unchanged, holds only digits
// and at most one "." with no more decimals than allowed, and what leaving
// writes from it reads back as an amount with exactly those decimals.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/Types.h"
#include "ui/core/CurrencyText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  if (aSize == 0) return 0;
  const int decimal = aData[0] % 6 - 1;  // -1 to 4: out of range counts as 0
  const std::string_view text(reinterpret_cast<const char*>(aData + 1), aSize - 1);
  const int allowed = decimal < 0 ? 0 : decimal;

  const std::string typed = ui::CurrencyTyped(text, decimal);
  if (ui::CurrencyTyped(typed, decimal) != typed) std::abort();
  const std::size_t point = typed.find('.');
  if (typed.find_first_not_of("0123456789.") != std::string::npos) std::abort();
  if (point != std::string::npos) {
    if (allowed == 0 || point == 0 || typed.find('.', point + 1) != std::string::npos) std::abort();
    if (typed.size() - point - 1 > static_cast<std::size_t>(allowed)) std::abort();
  }

  const std::string left = ui::CurrencyLeft(typed, decimal);
  vostra::TCurrency amount;
  if (!typed.empty() && vostra::TCurrency::TryParse(typed, amount)) {
    vostra::TCurrency again;
    if (!vostra::TCurrency::TryParse(left, again)) std::abort();
    const std::size_t written = left.find('.');
    const std::size_t decimals = written == std::string::npos ? 0 : left.size() - written - 1;
    if (decimals != static_cast<std::size_t>(allowed)) std::abort();
  }
  // Any text at all: leaving never fails.
  (void)ui::CurrencyLeft(text, decimal);
  (void)ui::CurrencyShown(vostra::TCurrency::FromRaw(static_cast<std::int64_t>(aSize) - 3));
  return 0;
}
