#pragma once

#include <string>
#include <string_view>

namespace inquiry {

// & < > and " as character references.
std::string HtmlEscape(std::string_view aText);

// Every occurrence of aFrom in aText, ASCII letters compared without regard
// to case, replaced by aTo.
std::string ReplaceTextIgnoreCase(std::string_view aText, std::string_view aFrom,
                                  std::string_view aTo);

}  // namespace inquiry
