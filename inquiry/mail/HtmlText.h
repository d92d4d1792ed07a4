#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace inquiry {

// & < > and " as character references.
std::string HtmlEscape(std::string_view aText);

// A picture that "cid:" references name: its content id, without angle
// brackets, and the text that stands for a reference to it.
struct TCidReplacement {
  std::string ContentId;
  std::string Text;
};

// Every "cid:" + content id in aHtml (ASCII letters compared without regard
// to case) replaced by the text of the first entry, in list order, whose id
// the reference names there; with aQuotedToo a reference in double or single
// quotes goes with its quotes. The text is read once from its start, so the
// work grows with its length (times the longest id matched), however many
// pictures there are; entries without an id are passed over. For ids that do
// not themselves hold "cid:" this is what replacing each entry's references
// in turn gives.
std::string ReplaceCidReferences(std::string_view aHtml,
                                 const std::vector<TCidReplacement>& aEntries, bool aQuotedToo);

// The text of the body as a reader sees it: the body's text nodes in the
// order of the text, character references decoded, without the content of
// script, style, template and noscript elements. Empty for text nested
// deeper than the parser is given (kMaxHtmlOpenElements, HtmlNesting.h).
std::string HtmlBodyText(std::string_view aHtml);

}  // namespace inquiry
