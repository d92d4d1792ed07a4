#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inquiry {

// One attribute value that names a picture.
struct THtmlImageReference {
  // Byte range of the value as written, its quotes included.
  std::size_t Start = 0;
  std::size_t Length = 0;
  // The value with its character references decoded.
  std::string Value;
};

// Changes an HTML text only where it is asked to: the parser finds the
// places, the edits are spliced into the original text, and every other byte
// stays as it was written (comments, case, quoting, white space). The text
// is never written anew from a parsed tree. A text that nests deeper than
// kMaxHtmlOpenElements (HtmlNesting.h) is not parsed: it has no places.
class THtmlSplicer {
 public:
  explicit THtmlSplicer(std::string aHtml);

  const std::string& Html() const { return FHtml; }

  // The src of every img element and the background of every other element,
  // in the order of the text.
  const std::vector<THtmlImageReference>& ImageReferences() const { return FReferences; }
  // Where text goes at the end of the body ("beforeEnd"): before </body>;
  // without that tag before </html>, else at the end of the text. None when
  // the text has no body start tag.
  std::optional<std::size_t> BodyEnd() const { return FBodyEnd; }

  // Replaces aLength bytes of the original text from aStart; Insert puts
  // text at a position. Edits may not overlap (std::invalid_argument).
  void Replace(std::size_t aStart, std::size_t aLength, std::string aText);
  void Insert(std::size_t aAt, std::string aText) { Replace(aAt, 0, std::move(aText)); }

  // The original text from the start of the html start tag to the end of
  // the html end tag (or to the end of the text without one), with the
  // edits; the whole text when it has no html start tag.
  std::string OuterHtml() const;

 private:
  struct TEdit {
    std::size_t Start;
    std::size_t Length;
    std::string Text;
  };

  void Parse();

  std::string FHtml;
  std::vector<THtmlImageReference> FReferences;
  std::size_t FOuterStart = 0;
  std::size_t FOuterEnd = 0;
  std::optional<std::size_t> FBodyEnd;
  // Sorted by position; inserts at one position keep their order.
  std::vector<TEdit> FEdits;
};

}  // namespace inquiry
