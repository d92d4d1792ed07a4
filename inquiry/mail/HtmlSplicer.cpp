/*
 * Parses an HTML text once, on construction, and notes where it may be edited: the values of image
 * sources and backgrounds, the extent of the written html element and the end of the body. All of
 * these are byte offsets into the text as given. Edits are queued against those offsets and never
 * applied to the stored text, so an earlier edit doesn't shift a later one. The result is put
 * together on request, from the stretches between edits.
 */
#include "inquiry/mail/HtmlSplicer.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/HtmlDocument.h"

namespace inquiry {

namespace {

// The parser makes html, head and body even where the text has none; those carry an empty original
// tag.
bool HasStartTag(const GumboElement& aElement) { return aElement.original_tag.length > 0; }

}  // namespace

THtmlSplicer::THtmlSplicer(std::string aHtml) : FHtml(std::move(aHtml)) {
  // Set before parsing, since Parse returns early on a text nested too deep.
  FOuterEnd = FHtml.size();
  Parse();
}

void THtmlSplicer::Parse() {
  const std::unique_ptr<THtmlDocument> document = THtmlDocument::Parse(FHtml);
  if (!document) {
    vostra::TLog::O(vostra::lolWorn, kLogHtmlTooDeep);
    return;
  }

  const char* begin = FHtml.data();
  const char* end = begin + FHtml.size();
  // The parser's pieces point into FHtml, so a pointer difference gives an offset. A null piece
  // fails.
  auto inText = [&](const GumboStringPiece& aPiece) {
    return aPiece.data && aPiece.data >= begin && aPiece.length <= std::size_t(end - aPiece.data);
  };

  std::optional<std::pair<std::size_t, std::size_t>> htmlTag;
  std::optional<std::size_t> htmlEnd;
  std::size_t htmlEndTag = 0;
  const GumboElement* body = nullptr;
  // Elements the parser made again (formatting reconstructed, moved by the
  // adoption agency) share the attribute text of the one written.
  std::unordered_set<std::size_t> seen;

  // Depth first, in the order of the text; no recursion.
  std::vector<const GumboNode*> pending{document->Root()};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
    const GumboElement& element = node->v.element;
    if (element.tag == GUMBO_TAG_HTML) {
      if (HasStartTag(element) && inText(element.original_tag))
        htmlTag = {static_cast<std::size_t>(element.original_tag.data - begin),
                   element.original_tag.length};
      if (inText(element.original_end_tag) && element.original_end_tag.length > 0) {
        htmlEndTag = static_cast<std::size_t>(element.original_end_tag.data - begin);
        htmlEnd = htmlEndTag + element.original_end_tag.length;
      }
    }
    if (element.tag == GUMBO_TAG_BODY && HasStartTag(element)) body = &element;

    const char* wanted = element.tag == GUMBO_TAG_IMG ? "src" : "background";
    for (unsigned i = 0; i < element.attributes.length; ++i) {
      const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
      if (!vostra::SameText(attribute->name, wanted)) continue;
      const GumboStringPiece& value = attribute->original_value;
      // Without a value the parser points the value at the name.
      const GumboStringPiece& name = attribute->original_name;
      if (value.length == 0 || !inText(value) || value.data < name.data + name.length) break;
      // The original value includes its quotes: in <img src="a"> it starts at 9 with length 3,
      // while the decoded value is a.
      std::size_t start = static_cast<std::size_t>(value.data - begin);
      if (seen.insert(start).second)
        FReferences.push_back({start, value.length, attribute->value ? attribute->value : ""});
      break;
    }
    // Pushed last to first, so that the first child is popped next.
    for (unsigned i = element.children.length; i > 0; --i)
      pending.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
  }
  // Tree order can differ from text order, as the parser moves misplaced table content.
  std::sort(FReferences.begin(), FReferences.end(),
            [](const auto& aLeft, const auto& aRight) { return aLeft.Start < aRight.Start; });

  if (htmlTag) {
    FOuterStart = htmlTag->first;
    FOuterEnd = htmlEnd.value_or(FHtml.size());
  }
  if (body) {
    // Falls back from the body's own end tag to that of html, then to the end of the text.
    if (inText(body->original_end_tag) && body->original_end_tag.length > 0)
      FBodyEnd = static_cast<std::size_t>(body->original_end_tag.data - begin);
    else if (htmlEnd)
      FBodyEnd = htmlEndTag;
    else
      FBodyEnd = FHtml.size();
  }
}

void THtmlSplicer::Replace(std::size_t aStart, std::size_t aLength, std::string aText) {
  if (aStart > FHtml.size() || aLength > FHtml.size() - aStart)
    throw std::invalid_argument("HTML edit outside the text");
  // Lands after edits with the same start, so insertions at one place keep the order of the calls.
  auto at =
      std::upper_bound(FEdits.begin(), FEdits.end(), aStart,
                       [](std::size_t aPos, const TEdit& aEdit) { return aPos < aEdit.Start; });
  // An edit at 5 of length 3 ends at 8: a new one may start at 8, but not at 7. An insertion at 5
  // must therefore come before that edit.
  bool overlapsBefore =
      at != FEdits.begin() && std::prev(at)->Start + std::prev(at)->Length > aStart;
  bool overlapsAfter = at != FEdits.end() && aLength > 0 && aStart + aLength > at->Start;
  if (overlapsBefore || overlapsAfter) throw std::invalid_argument("HTML edits overlap");
  FEdits.insert(at, {aStart, aLength, std::move(aText)});
}

std::string THtmlSplicer::OuterHtml() const {
  std::string result;
  result.reserve(FOuterEnd - FOuterStart);
  std::size_t copied = FOuterStart;
  for (const TEdit& edit : FEdits) {
    // Edits reaching outside the html element are left out; an insertion exactly at either border
    // stays.
    if (edit.Start < FOuterStart || edit.Start + edit.Length > FOuterEnd) continue;
    result.append(FHtml, copied, edit.Start - copied);
    result += edit.Text;
    copied = edit.Start + edit.Length;
  }
  result.append(FHtml, copied, FOuterEnd - copied);
  return result;
}

}  // namespace inquiry
