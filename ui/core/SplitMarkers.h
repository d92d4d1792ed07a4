#pragma once

#include <string>
#include <string_view>

namespace ui {

// The mail service finds the user's own text in a sent inquiry between two
// empty markers, the first and the last element of the body.
inline constexpr const char* kSplitMarkerId = "QuellinZelkorMailsplit";
// A marker as the service expects it in the sent text.
inline constexpr const char* kSplitMarkerText = "<SPAN id=QuellinZelkorMailsplit></SPAN>";

// aHtml, a document as the browser engine writes it, with each marker
// written in the service's form. Everything else stays as it is.
std::string WriteSplitMarkers(std::string_view aHtml);

}  // namespace ui
