// Feeds arbitrary text to the HTML splicer and to the picture rewriting that
// runs over bodies quoted from received mails. The places found must lie
// inside the text, in order and apart; splicing them must change those bytes
// only; the outer HTML must be a piece of the text. Without a temporary
// folder, template or chosen file nothing may be embedded, whatever the text
// names. The summary of a body is valid UTF-8 and no longer than its bound.
// Where the nesting estimate lets a text through a small bound, the parser's
// tree is no deeper than that bound. Inputs run to megabytes: run it with
// -max_len=4194304 (the committed seeds are that large).

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/Text.h"
#include "inquiry/mail/CidPictures.h"
#include "inquiry/mail/HtmlNesting.h"
#include "inquiry/mail/HtmlSplicer.h"
#include "inquiry/mail/MailSummary.h"

using namespace inquiry;

namespace {

// A bound small enough for the fuzzer to reach past it.
constexpr std::size_t kSmallBound = 24;

std::size_t TreeDepth(const std::string& aHtml) {
  GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, aHtml.data(), aHtml.size());
  std::size_t deepest = 0;
  std::vector<std::pair<const GumboNode*, std::size_t>> pending{{output->root, 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
    deepest = std::max(deepest, depth);
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
      pending.emplace_back(static_cast<const GumboNode*>(node->v.element.children.data[i]),
                           depth + 1);
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string text(reinterpret_cast<const char*>(aData), aSize);
  THtmlSplicer splicer(text);
  const std::string outer = splicer.OuterHtml();
  if (text.find(outer) == std::string::npos) std::abort();

  std::size_t previousEnd = 0;
  std::string expected = text;
  const auto& references = splicer.ImageReferences();
  for (const auto& reference : references) {
    if (reference.Start < previousEnd || reference.Length == 0 ||
        reference.Start + reference.Length > text.size())
      std::abort();
    previousEnd = reference.Start + reference.Length;
  }
  for (std::size_t i = references.size(); i-- > 0;) {
    splicer.Replace(references[i].Start, references[i].Length, "\"cid:x\"");
    expected.replace(references[i].Start, references[i].Length, "\"cid:x\"");
  }
  if (splicer.BodyEnd() && *splicer.BodyEnd() > text.size()) std::abort();
  // With every reference inside the outer HTML, the spliced outer HTML is a
  // piece of the spliced text.
  if (expected.find(splicer.OuterHtml()) == std::string::npos) std::abort();

  std::vector<TCidPicture> pictures;
  if (EmbedLocalPictures(text, "", pictures) != outer || !pictures.empty()) std::abort();

  if (HtmlOpenElementsWithinBound(text, kSmallBound) && TreeDepth(text) > kSmallBound) std::abort();

  const std::string summary = MailSummaryOfHtml(text);
  if (!vostra::IsValidUtf8(summary) || vostra::Utf16Length(summary) > kMailSummaryLength)
    std::abort();
  return 0;
}
