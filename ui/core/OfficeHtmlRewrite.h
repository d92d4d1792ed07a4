#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The header that RewriteOfficeHtml puts before framed HTML is exactly this
// long, so its StartHTML is always this number.
inline constexpr std::size_t kHtmlFormatHeaderSize = 107;

// HTML that Office put on the clipboard, without its vector drawings: every
// VML block that carries a fallback ("<!--[if gte vml 1]>...<![endif]-->
// <![if !vml]>fallback<![endif]>", ignoring case) keeps only the fallback,
// and four blanks end the HTML. Works on UTF-8 bytes; an invalid sequence
// becomes U+FFFD.
//
// It declines (nullopt) unless the text names the Office namespace
// (xmlns:o="urn:schemas-microsoft-com:office:office") and holds a fallback
// "<![if !vml]>...<![endif]>". Clipboard framing ("StartHTML:n" and
// "EndHTML:m" lines and the fragment markers "<!--StartFragment-->" ...
// "<!--EndFragment-->") makes it rewrite only the bytes n..m and answer
// with a new header of kHtmlFormatHeaderSize bytes whose offsets count UTF-8
// bytes (StartHTML, EndHTML, and the fragment from the first byte of its
// start marker to the byte after its end marker); it declines when the cut
// lost the markers. Without framing the whole text is rewritten and no
// header added.
std::optional<std::string> RewriteOfficeHtml(std::string_view aData);

// The HTML of clipboard data: the StartHTML..EndHTML bytes when a header
// ("Version:" first, then "StartHTML:" and "EndHTML:" lines) frames it,
// else all of it.
std::string_view HtmlFormatBody(std::string_view aData);

}  // namespace ui
