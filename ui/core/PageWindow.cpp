/*
 * Works out the state of a paging bar and turns typed text into a page index, with no state kept
 * between calls. Numbers out of range are pulled to the nearest page; only text that is no whole
 * number gives no page. An empty list still leads to page 0, with every arrow disabled.
 */
#include "ui/core/PageWindow.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace ui {

TPageWindow PageWindowOf(int aTotal, int aCurrent) {
  TPageWindow bar;
  const int total = std::max(aTotal, 0);
  // The upper bound stays at 0 for an empty list, because std::clamp is undefined when its bounds
  // cross.
  const int current = std::clamp(aCurrent, 0, std::max(total - 1, 0));
  bar.FirstTag = 0;
  bar.LastTag = std::max(total - 1, 0);
  bar.LeftTag = current > 0 ? current - 1 : 0;
  bar.RightTag = current + 1 < total ? current + 1 : current;
  bar.FirstEnabled = bar.LeftEnabled = current > 0;
  bar.RightEnabled = bar.LastEnabled = current + 1 < total;
  if (total <= TPageWindow::kMaxNumbers) {
    bar.FirstNumber = 0;
    bar.NumberCount = total;
  } else {
    bar.NumberCount = TPageWindow::kMaxNumbers;
    // Of 20 pages, current 12 gives first number 7 and shows 7 to 16; current 16 would run past
    // the end, so 10 to 19 show.
    if (current <= 5)
      bar.FirstNumber = 0;
    else if (total - current >= 5)
      bar.FirstNumber = current - 5;
    else
      bar.FirstNumber = total - TPageWindow::kMaxNumbers;
  }
  bar.PanelWidth = std::min(bar.NumberCount * TPageWindow::kNumberSlotWidth,
                            TPageWindow::kMaxNumbers * TPageWindow::kNumberSlotWidth);
  return bar;
}

std::optional<int> PageOfTypedNumber(const std::string& aText, int aTotal) {
  std::size_t begin = 0;
  std::size_t end = aText.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(aText[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(aText[end - 1]))) --end;
  if (begin == end) return std::nullopt;
  bool negative = false;
  if (aText[begin] == '-' || aText[begin] == '+') {
    negative = aText[begin] == '-';
    if (++begin == end) return std::nullopt;
  }
  // Long numbers saturate: they are past any page count anyway.
  long long number = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const unsigned char digit = static_cast<unsigned char>(aText[i]);
    if (!std::isdigit(digit)) return std::nullopt;
    // Capping after each digit keeps the next product well inside long long, however long the
    // text.
    number = std::min<long long>(number * 10 + (digit - '0'), std::numeric_limits<int>::max());
  }
  if (negative) number = -number;
  const int last = std::max(aTotal - 1, 0);
  if (number > aTotal) return last;
  if (number < 1) return 0;
  return static_cast<int>(number) - 1;
}

}  // namespace ui
