#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// Colours of the editor's toolbar are Windows colour values: red in the
// lowest byte, then green, then blue. A value with its top bit set names a
// system colour by the index in its lowest byte.
using TDesignerColor = std::uint32_t;

// What the colour getters give when the document names no colour.
inline constexpr TDesignerColor kDesignerNoColor = 0x1FFFFFFF;

// The colour text of the document commands: "#" and six upper-case
// hexadecimal digits, red first ("#FF0000" for 0x0000FF).
std::string DesignerColorText(TDesignerColor aColor);
// How the document answers a colour query: "rgb(r, g, b)".
std::string DesignerPageColorText(TDesignerColor aColor);
// The document's answer ("rgb(r, g, b)", "rgba(r, g, b, a)") as a colour;
// kDesignerNoColor for a transparent one and for anything else.
TDesignerColor DesignerColorOfPage(std::string_view aValue);

bool IsSystemColor(TDesignerColor aColor);
// The index of a system colour (its lowest byte).
int SystemColorIndex(TDesignerColor aColor);

}  // namespace ui
