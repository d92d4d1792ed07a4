#pragma once

#include <cstddef>
#include <string_view>

namespace inquiry {

// Deeper than this many elements held open, a text is not parsed: the
// parser's work on each tag grows with the depth, and so the work on a text
// with its square. Such a text stays as it is.
inline constexpr std::size_t kMaxHtmlOpenElements = 1024;

// Whether the HTML parser would hold no more than aBound elements open at
// any point of aHtml, judged in one pass without parsing and never below
// what the parser does. The pass reads the text as the parser's tokenizer
// does (comments, raw text, script data, attribute values) and follows the
// stack of open elements: every element the parser can hold counts, those it
// adds itself (html, head, body, a table's body and row) included, and an
// element counts as closed only where the parser certainly closes it. Where
// it cannot tell (markup inside svg or math, select lists, framesets) it
// counts more, never less. Work and memory grow with the length of the text.
bool HtmlOpenElementsWithinBound(std::string_view aHtml, std::size_t aBound = kMaxHtmlOpenElements);

}  // namespace inquiry
