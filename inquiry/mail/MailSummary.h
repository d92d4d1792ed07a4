#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace inquiry {

// How many characters (UTF-16 units) of a mail's body text its summary takes.
inline constexpr std::size_t kMailSummaryLength = 100;

// The summary of a mail from its body text: the first kMailSummaryLength
// characters (never splitting a code point), trimmed, then every pair of
// consecutive white-space characters (code 32 and below, as the trim
// counts them) removed, pairs taken from the left without overlapping.
std::string MailSummaryOfText(std::string_view aBodyText);
// The same from an HTML body (HtmlBodyText).
std::string MailSummaryOfHtml(std::string_view aHtml);

}  // namespace inquiry
