/*
 * Checks the page bar as plain numbers: which page buttons show, where the arrows lead, which are
 * enabled and how wide the panel is, and also how a typed page number is read. Pages count from 0
 * inside and from 1 on the buttons.
 */
#include "ui/core/PageWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PageWindow, NumbersArrowsAndPanelFollowThePageCountAndTheCurrentPage) {
  struct Case {
    int Total;
    int Current;
    int FirstLabel;  // the text of the first numbered button
    int LastLabel;
    int Left, Right;
    bool BackEnabled, ForwardEnabled;
    int PanelWidth;
  };
  // At most ten numbers show, starting five before the current page but kept within the range:
  // 20/10 starts at 5, label 6, while 20/17 would start at 12 and is held at 10, label 11. Each
  // button takes 38 of the width.
  const Case cases[] = {
      {5, 0, 1, 5, 0, 1, false, true, 190},      {10, 7, 1, 10, 6, 8, true, true, 380},
      {11, 6, 2, 11, 5, 7, true, true, 380},     {11, 8, 2, 11, 7, 9, true, true, 380},
      {20, 3, 1, 10, 2, 4, true, true, 380},     {20, 10, 6, 15, 9, 11, true, true, 380},
      {20, 17, 11, 20, 16, 18, true, true, 380}, {11, 10, 2, 11, 9, 10, true, false, 380},
      {1, 0, 1, 1, 0, 0, false, false, 38},
  };
  for (const Case& c : cases) {
    const ui::TPageWindow bar = ui::PageWindowOf(c.Total, c.Current);
    const std::string at = std::to_string(c.Total) + "/" + std::to_string(c.Current);
    EXPECT_EQ(bar.FirstNumber + 1, c.FirstLabel) << at;
    EXPECT_EQ(bar.FirstNumber + bar.NumberCount, c.LastLabel) << at;
    EXPECT_EQ(bar.FirstTag, 0) << at;
    EXPECT_EQ(bar.LastTag, c.Total - 1) << at;
    EXPECT_EQ(bar.LeftTag, c.Left) << at;
    EXPECT_EQ(bar.RightTag, c.Right) << at;
    EXPECT_EQ(bar.FirstEnabled, c.BackEnabled) << at;
    EXPECT_EQ(bar.LeftEnabled, c.BackEnabled) << at;
    EXPECT_EQ(bar.RightEnabled, c.ForwardEnabled) << at;
    EXPECT_EQ(bar.LastEnabled, c.ForwardEnabled) << at;
    EXPECT_EQ(bar.PanelWidth, c.PanelWidth) << at;
  }
}

TEST(PageWindow, ATypedNumberOpensItsPageWithinTheCount) {
  struct Case {
    const char* Text;
    std::optional<int> Page;
  };
  // With 11 pages, numbers too high, even beyond an int, give the last page, 10, and those below 1
  // give page 0; text that is no whole number gives none.
  const Case cases[] = {
      {"12", 10},
      {"3", 2},
      {" 3 ", 2},
      {"11", 10},
      {"1", 0},
      {"0", 0},
      {"-4", 0},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"3a", std::nullopt},
      {"99999999999999999999", 10},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::PageOfTypedNumber(c.Text, 11), c.Page) << c.Text;
}

}  // namespace
