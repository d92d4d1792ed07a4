#pragma once

#include <string>

namespace ui {

// A figure of a store (views, visitors) as the screens show it: the text
// and whether the unit "万" (ten thousand) goes beside it.
struct TFigureText {
  std::string Text;
  bool UnitShown = false;

  bool operator==(const TFigureText&) const = default;
};

// Up to 999.999 the whole number ("%.0f", unit hidden); above, the value in
// ten thousands with one decimal ("%.1f", unit shown).
TFigureText FormatFigure(double aValue);

}  // namespace ui
