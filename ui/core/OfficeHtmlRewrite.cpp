#include "ui/core/OfficeHtmlRewrite.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/util/Regex.h"

namespace ui {

namespace {

constexpr std::string_view kOfficeNamespace =
    R"(xmlns:o="urn:schemas-microsoft-com:office:office")";
constexpr std::string_view kFallbackStart = "<![if !vml]>";
constexpr std::string_view kEndIf = "<![endif]>";
constexpr std::string_view kVmlStart = "<!--[if gte vml 1]>";
constexpr std::string_view kVmlEndFallbackStart = "<![endif]--><![if !vml]>";
constexpr std::string_view kFragmentStart = "<!--StartFragment-->";
constexpr std::string_view kFragmentEnd = "<!--EndFragment-->";
constexpr std::string_view kFourBlanks = "    ";

// The first place of aSub in aText at or after aFrom, ignoring the case of
// ASCII letters; npos when there is none.
std::size_t FindText(std::string_view aText, std::string_view aSub, std::size_t aFrom) {
  if (aSub.empty() || aFrom > aText.size() || aText.size() - aFrom < aSub.size())
    return std::string_view::npos;
  const char first = vostra::LowerAscii(aSub.front());
  for (std::size_t at = aFrom; at + aSub.size() <= aText.size(); ++at) {
    if (vostra::LowerAscii(aText[at]) != first) continue;
    if (vostra::SameText(aText.substr(at, aSub.size()), aSub)) return at;
  }
  return std::string_view::npos;
}

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view aText) {
  if (vostra::IsValidUtf8(aText)) return std::string(aText);
  return vostra::Utf16ToUtf8(vostra::Utf8ToUtf16(aText));
}

// "<![if !vml]>" followed somewhere by "<![endif]>".
bool HasFallback(std::string_view aText) {
  std::size_t start = aText.find(kFallbackStart);
  return start != std::string_view::npos &&
         aText.find(kEndIf, start + kFallbackStart.size()) != std::string_view::npos;
}

// Every "<!--[if gte vml 1]>.*?<![endif]--><![if !vml]>(.*?)<![endif]>"
// (case ignored, "." across lines) replaced by its group. Scanned without
// backtracking: once a part of the pattern is missing after a start, it is
// missing after every later start too.
std::string DropVml(std::string_view aHtml) {
  std::string out;
  out.reserve(aHtml.size());
  std::size_t done = 0;
  for (;;) {
    const std::size_t start = FindText(aHtml, kVmlStart, done);
    if (start == std::string_view::npos) break;
    const std::size_t fallback = FindText(aHtml, kVmlEndFallbackStart, start + kVmlStart.size());
    if (fallback == std::string_view::npos) break;
    const std::size_t group = fallback + kVmlEndFallbackStart.size();
    const std::size_t end = FindText(aHtml, kEndIf, group);
    if (end == std::string_view::npos) break;
    out.append(aHtml.substr(done, start - done));
    out.append(aHtml.substr(group, end - group));
    done = end + kEndIf.size();
  }
  out.append(aHtml.substr(done));
  return out;
}

// The number of the first line "<aName>:<digits>" of aText; nullopt when
// there is none. A number too large for any offset is the largest offset.
std::optional<std::uint64_t> HeaderNumber(const vostra::TRegex& aPattern, std::string_view aText) {
  vostra::TRegexMatch match;
  if (!aPattern.Search(aText, match)) return std::nullopt;
  return vostra::ParseDigits<std::uint64_t>(match.Group(1))
      .value_or(std::numeric_limits<std::uint64_t>::max());
}

const vostra::TRegex& StartHtmlLine() {
  static const vostra::TRegex pattern("^StartHTML:([0-9]+)$", vostra::TRegex::roMultiLine);
  return pattern;
}

const vostra::TRegex& EndHtmlLine() {
  static const vostra::TRegex pattern("^EndHTML:([0-9]+)$", vostra::TRegex::roMultiLine);
  return pattern;
}

struct TFraming {
  std::uint64_t Start = 0;
  std::uint64_t End = 0;
};

std::optional<TFraming> FramingOf(std::string_view aText) {
  const std::string text = ValidUtf8(aText);
  std::optional<std::uint64_t> start = HeaderNumber(StartHtmlLine(), text);
  std::optional<std::uint64_t> end = HeaderNumber(EndHtmlLine(), text);
  if (!start || !end) return std::nullopt;
  return TFraming{*start, *end};
}

// The bytes aStart..aEnd of aData, as far as they exist.
std::string_view Cut(std::string_view aData, std::uint64_t aStart, std::uint64_t aEnd) {
  if (aStart >= aData.size() || aEnd <= aStart) return {};
  return aData.substr(
      static_cast<std::size_t>(aStart),
      static_cast<std::size_t>(std::min<std::uint64_t>(aEnd, aData.size()) - aStart));
}

// The fragment from the first start marker to the last end marker after
// it, as byte offsets of its first byte and of the byte after it.
std::optional<std::pair<std::size_t, std::size_t>> FragmentOf(std::string_view aHtml) {
  const std::size_t start = aHtml.find(kFragmentStart);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = aHtml.rfind(kFragmentEnd);
  if (end == std::string_view::npos || end < start + kFragmentStart.size()) return std::nullopt;
  return std::pair{start, end + kFragmentEnd.size()};
}

std::string Header(std::size_t aHtmlBytes, std::size_t aFragmentStart, std::size_t aFragmentEnd) {
  const std::size_t base = kHtmlFormatHeaderSize;
  return fmt::format(
      "Version:1.0\r\nStartHTML:{:010d}\r\nEndHTML:{:010d}\r\nStartFragment:{:010d}\r\n"
      "EndFragment:{:010d}\r\n\r\n",
      base, aHtmlBytes + base, aFragmentStart + base, aFragmentEnd + base);
}

}  // namespace

std::optional<std::string> RewriteOfficeHtml(std::string_view aData) {
  if (aData.find(kOfficeNamespace) == std::string_view::npos || !HasFallback(aData))
    return std::nullopt;

  std::optional<TFraming> framing = FramingOf(aData);
  if (!framing || !FragmentOf(aData)) {
    std::string html = DropVml(ValidUtf8(aData));
    html += kFourBlanks;
    return html;
  }

  std::string html = DropVml(ValidUtf8(Cut(aData, framing->Start, framing->End)));
  html += kFourBlanks;
  std::optional<std::pair<std::size_t, std::size_t>> fragment = FragmentOf(html);
  if (!fragment) return std::nullopt;
  std::string result = Header(html.size(), fragment->first, fragment->second);
  result += html;
  return result;
}

std::string_view HtmlFormatBody(std::string_view aData) {
  if (!aData.starts_with("Version:")) return aData;
  std::optional<TFraming> framing = FramingOf(aData);
  if (!framing || framing->Start == 0) return aData;
  std::string_view body = Cut(aData, framing->Start, framing->End);
  return body.empty() ? aData : body;
}

}  // namespace ui
