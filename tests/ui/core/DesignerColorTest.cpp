/*
 * Checks how a colour number turns into its # text and the rgb(...) text of a page, and how the
 * page text is read back. The number keeps red in its lowest byte, so 0x4B75FF is written #FF754B.
 */
#include "ui/core/DesignerColor.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(DesignerColor, WindowsColoursBecomeTextsRedFirst) {
  struct {
    TDesignerColor Color;
    const char* Text;
    const char* Page;
  } const cases[] = {
      {0x0000FF, "#FF0000", "rgb(255, 0, 0)"}, {0x00FF00, "#00FF00", "rgb(0, 255, 0)"},
      {0xFF0000, "#0000FF", "rgb(0, 0, 255)"}, {0x4B75FF, "#FF754B", "rgb(255, 117, 75)"},
      {0x000000, "#000000", "rgb(0, 0, 0)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesignerColorText(c.Color), c.Text);
    EXPECT_EQ(DesignerPageColorText(c.Color), c.Page);
    EXPECT_EQ(DesignerColorOfPage(c.Page), c.Color) << c.Page;
  }
}

TEST(DesignerColor, PageAnswersThatAreNoColourGiveTheNoColourValue) {
  EXPECT_EQ(DesignerColorOfPage("rgb(0, 255, 0)"), 0x00FF00u);
  // Outer blanks and an alpha above 0 are ignored: 1, 2, 3 fill the bytes from the lowest up,
  // giving 0x030201.
  EXPECT_EQ(DesignerColorOfPage(" rgba(1, 2, 3, 0.5) "), 0x030201u);
  for (const char* value : {"rgba(0, 0, 0, 0)", "", "transparent", "rgb(256, 0, 0)", "rgb(1, 2)",
                            "rgb(1, 2, 3, 4)", "rgb(1, 2, 3", "#FF0000", "rgb(-1, 0, 0)"})
    EXPECT_EQ(DesignerColorOfPage(value), kDesignerNoColor) << value;
}

TEST(DesignerColor, SystemColoursCarryTheirIndex) {
  EXPECT_TRUE(IsSystemColor(0xFF00000F));
  EXPECT_TRUE(IsSystemColor(0x80000008));
  // The index sits in the low bits: 0x0F is 15.
  EXPECT_EQ(SystemColorIndex(0xFF00000F), 15);
  EXPECT_FALSE(IsSystemColor(kDesignerNoColor));
  EXPECT_FALSE(IsSystemColor(0x00FFFFFF));
}

}  // namespace
}  // namespace ui
