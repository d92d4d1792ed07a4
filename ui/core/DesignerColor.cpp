/*
 * Converts between colour values and the two text forms the document uses. Writing takes the three
 * low bytes apart; reading strips the "rgb(" or "rgba(" wrapper and hands the list to
 * ParseChannels, whose every failure ends as kDesignerNoColor. A system colour carries an index
 * instead of channels, so it has to be told apart with IsSystemColor before its text is asked for.
 */
#include "ui/core/DesignerColor.h"

#include <fmt/format.h>

#include <optional>

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"

namespace ui {

namespace {

int Red(TDesignerColor aColor) { return aColor & 0xFF; }
int Green(TDesignerColor aColor) { return (aColor >> 8) & 0xFF; }
int Blue(TDesignerColor aColor) { return (aColor >> 16) & 0xFF; }

// "r, g, b" or "r, g, b, a" between the brackets of rgb( or rgba(.
std::optional<TDesignerColor> ParseChannels(std::string_view aList, bool aAlpha) {
  int channels[3] = {};
  for (int i = 0; i < 3; ++i) {
    std::size_t comma = aList.find(',');
    std::string_view part = aList.substr(0, comma);
    std::optional<int> value = vostra::ParseDigits<int>(vostra::Trim(part));
    if (!value || *value > 255) return std::nullopt;
    channels[i] = *value;
    if (comma == std::string_view::npos) {
      if (i != 2 || aAlpha) return std::nullopt;
      // Marks the list as used up; otherwise the blue digits would count as trailing text below
      // and refuse the colour.
      aList = {};
    } else {
      aList = aList.substr(comma + 1);
    }
  }
  if (aAlpha) {
    std::string alpha = vostra::Trim(aList);
    // Fully transparent: the document paints no colour.
    if (alpha.empty()) return std::nullopt;
    // Matches an alpha of only zeros and points, such as "0" or "0.0". With "0.5" the colour is
    // kept and the alpha dropped.
    if (alpha.find_first_not_of("0.") == std::string::npos) return kDesignerNoColor;
  } else if (!vostra::Trim(aList).empty()) {
    return std::nullopt;
  }
  // Red goes lowest: 255, 128, 0 becomes 0x0080FF.
  return static_cast<TDesignerColor>(channels[0] | channels[1] << 8 | channels[2] << 16);
}

}  // namespace

std::string DesignerColorText(TDesignerColor aColor) {
  // The top byte is ignored, so kDesignerNoColor would come out as "#FFFFFF", the same as white.
  return fmt::format("#{:02X}{:02X}{:02X}", Red(aColor), Green(aColor), Blue(aColor));
}

std::string DesignerPageColorText(TDesignerColor aColor) {
  return fmt::format("rgb({}, {}, {})", Red(aColor), Green(aColor), Blue(aColor));
}

TDesignerColor DesignerColorOfPage(std::string_view aValue) {
  std::string value = vostra::Trim(aValue);
  // A view into value, which must outlive it.
  std::string_view text = value;
  const bool alpha = vostra::StartsText("rgba(", text);
  if (!alpha && !vostra::StartsText("rgb(", text)) return kDesignerNoColor;
  if (!text.ends_with(')')) return kDesignerNoColor;
  text.remove_prefix(alpha ? 5 : 4);
  text.remove_suffix(1);
  return ParseChannels(text, alpha).value_or(kDesignerNoColor);
}

// kDesignerNoColor has this bit clear and is no system colour.
bool IsSystemColor(TDesignerColor aColor) { return (aColor & 0x80000000u) != 0; }

int SystemColorIndex(TDesignerColor aColor) { return static_cast<int>(aColor & 0xFF); }

}  // namespace ui
