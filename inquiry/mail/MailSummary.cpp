/*
 * Makes the short preview text of a mail, cutting first and tidying white space afterwards.
 */
#include "inquiry/mail/MailSummary.h"

#include "framework/core/Text.h"
#include "inquiry/mail/HtmlText.h"

namespace inquiry {

namespace {

// Without the cast, bytes of multi-byte UTF-8 characters would be negative where char is signed,
// and would count as white space.
bool IsWhiteSpace(char aChar) { return static_cast<unsigned char>(aChar) <= 32; }

}  // namespace

std::string MailSummaryOfText(std::string_view aBodyText) {
  const std::string trimmed = vostra::Trim(vostra::Utf16Left(aBodyText, kMailSummaryLength));
  std::string summary;
  summary.reserve(trimmed.size());
  for (std::size_t at = 0; at < trimmed.size(); ++at) {
    // Both characters of a pair go: "a  b" becomes "ab", while three spaces leave one, "a b".
    if (at + 1 < trimmed.size() && IsWhiteSpace(trimmed[at]) && IsWhiteSpace(trimmed[at + 1])) {
      ++at;
      continue;
    }
    summary += trimmed[at];
  }
  return summary;
}

std::string MailSummaryOfHtml(std::string_view aHtml) {
  return MailSummaryOfText(HtmlBodyText(aHtml));
}

}  // namespace inquiry
