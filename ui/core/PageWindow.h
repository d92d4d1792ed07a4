#pragma once

#include <optional>
#include <string>

namespace ui {

// The page bar of a paged list: where its four arrows lead, which of them
// can be used, which numbered buttons show and how wide their panel is.
// Pages count from 0; the numbered buttons read page + 1.
struct TPageWindow {
  static constexpr int kMaxNumbers = 10;
  static constexpr int kNumberSlotWidth = 38;

  int FirstTag = 0;
  int LeftTag = 0;
  int RightTag = 0;
  int LastTag = 0;
  bool FirstEnabled = false;
  bool LeftEnabled = false;
  bool RightEnabled = false;
  bool LastEnabled = false;
  // The page of the first numbered button and how many follow it.
  int FirstNumber = 0;
  int NumberCount = 0;
  int PanelWidth = 0;

  bool operator==(const TPageWindow&) const = default;
};

// The bar for aCurrent of aTotal pages: every page up to ten pages; beyond,
// ten numbers: the first ten while the current page is among the first six,
// then four before and five after it, and the last ten near the end.
TPageWindow PageWindowOf(int aTotal, int aCurrent);

// The page a typed number opens among aTotal pages: above the count the
// last, below 1 the first; nothing for text that is no whole number.
std::optional<int> PageOfTypedNumber(const std::string& aText, int aTotal);

}  // namespace ui
