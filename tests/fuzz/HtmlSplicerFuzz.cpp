// Feeds arbitrary text to the HTML splicer and to the picture rewriting that
// runs over bodies quoted from received mails. The places found must lie
// inside the text, in order and apart; splicing them must change those bytes
// only; the outer HTML must be a piece of the text. Without a temporary
// folder, template or chosen file nothing may be embedded, whatever the text
// names. The summary of a body is valid UTF-8 and no longer than its bound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/Text.h"
#include "inquiry/mail/CidPictures.h"
#include "inquiry/mail/HtmlSplicer.h"
#include "inquiry/mail/MailSummary.h"

using namespace inquiry;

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

  const std::string summary = MailSummaryOfHtml(text);
  if (!vostra::IsValidUtf8(summary) || vostra::Utf16Length(summary) > kMailSummaryLength)
    std::abort();
  return 0;
}
