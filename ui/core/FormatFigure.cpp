#include "ui/core/FormatFigure.h"

#include <fmt/format.h>

namespace ui {

namespace {

// The largest figure shown as it is.
constexpr double kLargestPlainFigure = 999.999;
constexpr double kTenThousand = 10000.0;

}  // namespace

TFigureText FormatFigure(double aValue) {
  if (aValue <= kLargestPlainFigure) return {fmt::format("{:.0f}", aValue), false};
  return {fmt::format("{:.1f}", aValue / kTenThousand), true};
}

}  // namespace ui
