#include "inquiry/mail/HtmlText.h"

#include <gumbo.h>

#include <memory>
#include <vector>

#include "framework/core/Text.h"
#include "framework/log/Log.h"
#include "inquiry/Texts.h"
#include "inquiry/mail/HtmlSplicer.h"

namespace inquiry {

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

std::string ReplaceTextIgnoreCase(std::string_view aText, std::string_view aFrom,
                                  std::string_view aTo) {
  if (aFrom.empty()) return std::string(aText);
  std::string result;
  std::size_t copied = 0;
  for (std::size_t at = 0; at + aFrom.size() <= aText.size();) {
    if (vostra::SameText(aText.substr(at, aFrom.size()), aFrom)) {
      result.append(aText, copied, at - copied);
      result += aTo;
      at += aFrom.size();
      copied = at;
    } else {
      ++at;
    }
  }
  result.append(aText, copied);
  return result;
}

namespace {

struct TGumboDeleter {
  void operator()(GumboOutput* aOutput) const {
    gumbo_destroy_output(&kGumboDefaultOptions, aOutput);
  }
};

bool HoldsNoReadableText(GumboTag aTag) {
  return aTag == GUMBO_TAG_SCRIPT || aTag == GUMBO_TAG_STYLE || aTag == GUMBO_TAG_TEMPLATE ||
         aTag == GUMBO_TAG_NOSCRIPT;
}

}  // namespace

std::string HtmlBodyText(std::string_view aHtml) {
  if (!HtmlOpenElementsWithinBound(aHtml)) {
    vostra::TLog::O(vostra::lolWorn, kLogHtmlTooDeepForText);
    return {};
  }
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  std::unique_ptr<GumboOutput, TGumboDeleter> output(
      gumbo_parse_with_options(&options, aHtml.data(), aHtml.size()));
  if (!output) return {};

  std::string text;
  bool inBody = false;
  // Depth first, in the order of the text; no recursion. A nil entry marks
  // the end of the body.
  std::vector<const GumboNode*> pending{output->root};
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
        if (inBody && node->v.text.text != nullptr) text += node->v.text.text;
        break;
      case GUMBO_NODE_ELEMENT: {
        const GumboElement& element = node->v.element;
        if (HoldsNoReadableText(element.tag)) break;
        if (element.tag == GUMBO_TAG_BODY) {
          inBody = true;
          pending.push_back(nullptr);
        }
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
