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

// The text of the body as a reader sees it: the body's text nodes in the
// order of the text, character references decoded, without the content of
// script, style, template and noscript elements. Empty for text nested
// deeper than the parser is given (kMaxHtmlOpenElements).
std::string HtmlBodyText(std::string_view aHtml);

}  // namespace inquiry
