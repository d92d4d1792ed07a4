/*
 * Escapes plain text for HTML, swaps "cid:" references for other text and collects the readable
 * text of a page. The swap loads the content ids into a byte tree, then walks the input once and
 * asks the tree at each scheme it meets which entry applies. The readable text comes from a parsed
 * tree, walked with an explicit stack. The functions share no state and leave their input
 * untouched.
 */
#include "inquiry/mail/HtmlText.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/HtmlDocument.h"

namespace inquiry {

// A single quote passes through, so the result fits element text and double-quoted attribute
// values. Text that is already escaped is escaped again: "&lt;" becomes "&amp;lt;".
std::string HtmlEscape(std::string_view aText) {
  std::string result;
  result.reserve(aText.size());
  for (char c : aText) {
    switch (c) {
      case '&': result += "&amp;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '"': result += "&quot;"; break;
      default: result += c;
    }
  }
  return result;
}

namespace {

// The content ids, lower-cased, as a tree of their bytes: each node that
// ends an id knows the first entry with that id.
class TCidTree {
 public:
  // Node 0 is the root, and the size of FFirstEntry is the next free node number. The ids "ab" and
  // "ac" give node 1 for "a", 2 for "ab" and 3 for "ac".
  explicit TCidTree(const std::vector<TCidReplacement>& aEntries) : FFirstEntry(1, kNone) {
    for (std::size_t entry = 0; entry < aEntries.size(); ++entry) {
      const std::string& id = aEntries[entry].ContentId;
      if (id.empty()) continue;
      std::size_t node = 0;
      for (char c : id) {
        auto [child, added] = FChildren.try_emplace(Key(node, c), FFirstEntry.size());
        // One slot for each new node keeps the numbering in step with the map.
        if (added) FFirstEntry.push_back(kNone);
        node = child->second;
      }
      // Ids that differ only in case end at the same node; the earlier entry wins.
      FFirstEntry[node] = std::min(FFirstEntry[node], entry);
    }
  }

  // The first entry whose id starts aText, and the id's length.
  std::pair<std::size_t, std::size_t> Match(std::string_view aText) const {
    std::pair<std::size_t, std::size_t> best{kNone, 0};
    std::size_t node = 0;
    for (std::size_t at = 0; at < aText.size(); ++at) {
      auto child = FChildren.find(Key(node, aText[at]));
      if (child == FChildren.end()) break;
      node = child->second;
      // The lowest entry wins, not the longest id. With "pic10" as entry 0 and "pic1" as entry 1,
      // the text "pic10" first gives {1, 4}, then {0, 5}. In the opposite list order it stays at
      // {0, 4}.
      if (FFirstEntry[node] < best.first) best = {FFirstEntry[node], at + 1};
    }
    return best;
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

 private:
  static std::uint64_t Key(std::size_t aNode, char aChar) {
    // The low eight bits hold the byte and the rest the node, so two pairs cannot share a key.
    // Lower-casing here covers both building and matching. The unsigned cast keeps bytes above 127
    // from spilling into the node bits.
    return (static_cast<std::uint64_t>(aNode) << 8) |
           static_cast<unsigned char>(vostra::LowerAscii(aChar));
  }

  std::unordered_map<std::uint64_t, std::size_t> FChildren;
  std::vector<std::size_t> FFirstEntry;
};

}  // namespace

std::string ReplaceCidReferences(std::string_view aHtml,
                                 const std::vector<TCidReplacement>& aEntries, bool aQuotedToo) {
  const TCidTree tree(aEntries);
  const std::string_view scheme = kTextCidScheme;
  std::string result;
  std::size_t copied = 0;
  for (std::size_t at = 0; at + scheme.size() <= aHtml.size();) {
    if (!vostra::SameText(aHtml.substr(at, scheme.size()), scheme)) {
      ++at;
      continue;
    }
    const std::size_t idStart = at + scheme.size();
    const auto [entry, idLength] = tree.Match(aHtml.substr(idStart));
    if (entry == TCidTree::kNone) {
      // Only one byte is passed, so a scheme that begins inside the unmatched text is still found.
      ++at;
      continue;
    }
    std::size_t start = at;
    std::size_t end = idStart + idLength;
    // The opening quote must lie after what is already copied; this also keeps start - 1 in range
    // at the start of the text. The closing quote must be the same character, otherwise both
    // quotes stay.
    if (aQuotedToo && start > copied && end < aHtml.size() &&
        (aHtml[start - 1] == '"' || aHtml[start - 1] == '\'') && aHtml[end] == aHtml[start - 1]) {
      --start;
      ++end;
    }
    result.append(aHtml, copied, start - copied);
    result += aEntries[entry].Text;
    // Scanning goes on behind the reference in the original text, so inserted text is not searched
    // for references.
    copied = at = end;
  }
  result.append(aHtml, copied);
  return result;
}

namespace {

bool HoldsNoReadableText(GumboTag aTag) {
  return aTag == GUMBO_TAG_SCRIPT || aTag == GUMBO_TAG_STYLE || aTag == GUMBO_TAG_TEMPLATE ||
         aTag == GUMBO_TAG_NOSCRIPT;
}

}  // namespace

std::string HtmlBodyText(std::string_view aHtml) {
  const std::unique_ptr<THtmlDocument> document = THtmlDocument::Parse(aHtml);
  if (!document) {
    vostra::TLog::O(vostra::lolWorn, kLogHtmlTooDeepForText);
    return {};
  }

  std::string text;
  bool inBody = false;
  // Depth first, in the order of the text; no recursion. A nil entry marks
  // the end of the body.
  std::vector<const GumboNode*> pending{document->Root()};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node == nullptr) {
      inBody = false;
      continue;
    }
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        // Text outside the body, such as the title, is passed over because inBody is still false.
        if (inBody && node->v.text.text != nullptr) text += node->v.text.text;
        break;
      case GUMBO_NODE_ELEMENT: {
        const GumboElement& element = node->v.element;
        if (HoldsNoReadableText(element.tag)) break;
        if (element.tag == GUMBO_TAG_BODY) {
          inBody = true;
          // Pushed before the children, the marker is popped only after all of them and their
          // descendants.
          pending.push_back(nullptr);
        }
        // Pushed last to first, so that the first child is popped first and the text keeps its
        // order.
        for (unsigned i = element.children.length; i > 0; --i)
          pending.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
        break;
      }
      default: break;
    }
  }
  return text;
}

}  // namespace inquiry
