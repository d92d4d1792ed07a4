/*
 * Converts mail text to and from UTF-8 over GMime's iconv wrapper. DecodeText tries the label
 * first, then each fallback strictly, then the last fallback with replacements, so it ends with
 * some text for any input. EncodeText is strict instead and returns nothing when a character does
 * not fit. Each attempt opens its own TIconv.
 */
#include "inquiry/mime/Charsets.h"

#include <gmime/gmime.h>

#include <cerrno>

#include "framework/core/Text.h"
#include "inquiry/mime/GMimeInit.h"
#include "inquiry/mime/HeaderCodec.h"

namespace inquiry::internal {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

class TIconv {
 public:
  TIconv(std::string_view aTo, std::string_view aFrom) {
    EnsureGMimeInit();
    // The string copies supply the terminating zero that a string_view need not have. A charset
    // pair that cannot be opened gives the (iconv_t)-1 that Valid() tests.
    FCd = g_mime_iconv_open(std::string(aTo).c_str(), std::string(aFrom).c_str());
  }
  ~TIconv() {
    if (Valid()) g_mime_iconv_close(FCd);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  bool Valid() const { return FCd != reinterpret_cast<iconv_t>(-1); }

  // Converts everything. With aReplace every bad input sequence becomes
  // U+FFFD (the target must be UTF-8); without it the first one fails.
  std::optional<std::string> Convert(std::string_view aIn, bool aReplace) {
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(aIn.data());
    std::size_t inLeft = aIn.size();
    // A null in marks the input as used up: the next call is the flush, and the loop ends once
    // that succeeds.
    while (true) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof(buffer);
      std::size_t rc = inLeft > 0 ? g_mime_iconv(FCd, &in, &inLeft, &outPtr, &outLeft)
                                  : g_mime_iconv(FCd, nullptr, nullptr, &outPtr, &outLeft);
      // Read at once, because the append below may change errno.
      int err = errno;
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (rc != static_cast<std::size_t>(-1)) {
        if (inLeft == 0) {
          if (in == nullptr) break;
          in = nullptr;  // one more call flushes a stateful encoding
        }
        continue;
      }
      // The buffer was full; its content is already in out, so the call is repeated with the whole
      // buffer free.
      if (err == E2BIG) continue;
      if (!aReplace) return std::nullopt;
      out += kReplacement;
      if (err == EINVAL) break;  // cut off at the end
      // Only one byte is skipped, so a bad sequence of several bytes may give several U+FFFD.
      ++in;
      --inLeft;
      if (inLeft == 0) in = nullptr;
    }
    return out;
  }

 private:
  iconv_t FCd;
};

bool IsAscii(std::string_view aBytes) {
  for (unsigned char c : aBytes)
    if (c >= 0x80) return false;
  return true;
}

bool IsUtf8Label(std::string_view aLabel) {
  return vostra::SameText(aLabel, "utf-8") || vostra::SameText(aLabel, "utf8");
}

bool IsAsciiLabel(std::string_view aLabel) {
  return vostra::SameText(aLabel, "us-ascii") || vostra::SameText(aLabel, "ascii");
}

}  // namespace

std::string MakeValidUtf8(std::string_view aText) {
  if (vostra::IsValidUtf8(aText)) return std::string(aText);
  // The replacing is done by the trip through UTF-16; valid text skips it.
  return vostra::Utf16ToUtf8(vostra::Utf8ToUtf16(aText));
}

std::string DecodeText(std::string_view aBytes, std::string_view aCharset,
                       const std::vector<std::string>& aFallbacks) {
  std::string label = vostra::Trim(aCharset);
  if (IsUtf8Label(label)) return MakeValidUtf8(aBytes);
  // ISO-2022 and UTF-7 texts are ASCII bytes too, so only a text without a
  // label of its own is taken as it stands.
  if (IsAscii(aBytes) && (label.empty() || IsAsciiLabel(label))) return std::string(aBytes);
  if (!label.empty() && !IsAsciiLabel(label)) {
    TIconv cd("UTF-8", DecodingCharset(label));
    // With aReplace set, Convert has no path that returns nullopt.
    if (cd.Valid()) return *cd.Convert(aBytes, true);
  }
  for (const auto& fallback : aFallbacks) {
    if (IsUtf8Label(fallback)) {
      // UTF-8 counts as a fallback only if the whole text is valid, so a later charset still gets
      // its turn.
      if (vostra::IsValidUtf8(aBytes)) return std::string(aBytes);
      continue;
    }
    TIconv cd("UTF-8", DecodingCharset(fallback));
    if (!cd.Valid()) continue;
    if (auto text = cd.Convert(aBytes, false)) return *text;
  }
  if (!aFallbacks.empty()) {
    TIconv cd("UTF-8", DecodingCharset(aFallbacks.back()));
    if (cd.Valid()) return *cd.Convert(aBytes, true);
  }
  return MakeValidUtf8(aBytes);
}

std::optional<std::string> EncodeText(std::string_view aUtf8, std::string_view aCharset) {
  std::string label = vostra::Trim(aCharset);
  if (IsUtf8Label(label)) return std::string(aUtf8);
  if (IsAsciiLabel(label)) return IsAscii(aUtf8) ? std::optional(std::string(aUtf8)) : std::nullopt;
  // The label is used as written, not through DecodingCharset: GB18030 in place of gb2312 would
  // accept characters that a reader of gb2312 cannot decode.
  TIconv cd(label, "UTF-8");
  if (!cd.Valid()) return std::nullopt;
  return cd.Convert(aUtf8, false);
}

}  // namespace inquiry::internal
