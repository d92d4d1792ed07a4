/*
 * Checks how a figure is shortened for display and when its unit appears.
 */
#include "ui/core/FormatFigure.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ui {

// Lets GoogleTest print a failed figure; it is found only in the type's own namespace.
void PrintTo(const TFigureText& aFigure, std::ostream* aOut) {
  *aOut << '"' << aFigure.Text << '"' << (aFigure.UnitShown ? " with the unit" : " without unit");
}

}  // namespace ui

namespace {

TEST(FormatFigure, WholeUpToAThousandTenThousandsWithTheUnitAbove) {
  struct Case {
    double Value;
    ui::TFigureText Expected;
  };
  // The value decides, not the rounded text: 999.999 becomes 1000 without a unit, 1532 becomes 0.2
  // with it.
  const Case cases[] = {
      {0, {"0", false}},      {999, {"999", false}}, {999.999, {"1000", false}},
      {1000, {"0.1", true}},  {1532, {"0.2", true}}, {12800, {"1.3", true}},
      {25600, {"2.6", true}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::FormatFigure(c.Value), c.Expected) << c.Value;
}

}  // namespace
