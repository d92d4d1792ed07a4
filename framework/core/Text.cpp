/*
 * Handles UTF-8 text byte by byte where only ASCII matters and code point by code point where
 * UTF-16 lengths or conversions do. The case-blind comparisons all rest on LowerAscii and
 * SameText. Everything that reads UTF-8 as code points goes through DecodeOne, so lengths,
 * prefixes, conversion and validation agree on what counts as a bad byte.
 */
#include "framework/core/Text.h"

#include <algorithm>
#include <cstring>

namespace vostra {

// Bytes of multi-byte UTF-8 sequences are 0x80 or above and so pass unchanged.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string UpperCase(std::string_view aText) {
  std::string s(aText);
  for (auto& c : s) c = UpperAscii(c);
  return s;
}

std::string LowerCase(std::string_view aText) {
  std::string s(aText);
  for (auto& c : s) c = LowerAscii(c);
  return s;
}

bool SameText(std::string_view a, std::string_view b) {
  // Folding never changes a length, so texts of different sizes cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool StartsText(std::string_view aPrefix, std::string_view aText) {
  return aText.size() >= aPrefix.size() && SameText(aText.substr(0, aPrefix.size()), aPrefix);
}

bool ContainsText(std::string_view aText, std::string_view aSubText) {
  if (aSubText.size() > aText.size()) return false;
  if (aSubText.empty()) return true;
  // Only where the first character stands in either case can the text start:
  // those places are found with memchr, which skips the rest in large steps.
  const char lower = LowerAscii(aSubText[0]);
  const char upper = UpperAscii(aSubText[0]);
  const std::string_view rest = aSubText.substr(1);
  // With 5 bytes of text and 2 sought, the starts 0 to 3 remain, so the comparison below never
  // reads past the text.
  const char* const end =
      aText.data() + (aText.size() - aSubText.size()) + 1;  // past the last start
  auto next = [end](const char* aFrom, char aChar) {
    const void* found = std::memchr(aFrom, aChar, static_cast<std::size_t>(end - aFrom));
    return found ? static_cast<const char*>(found) : end;
  };
  const char* atLower = next(aText.data(), lower);
  // A first character without case needs one search only; the other stands at the end from the
  // outset.
  const char* atUpper = lower == upper ? end : next(aText.data(), upper);
  for (;;) {
    const char* at = std::min(atLower, atUpper);
    if (at == end) return false;
    if (SameText(std::string_view(at + 1, rest.size()), rest)) return true;
    // Only the search that gave this candidate moves on. The other one's find still lies ahead, so
    // candidates come in ascending order.
    if (at == atLower)
      atLower = next(at + 1, lower);
    else
      atUpper = next(at + 1, upper);
  }
}

std::string Trim(std::string_view t) {
  // The bytes are compared as unsigned, since a signed char would make UTF-8 bytes from 0x80 up
  // negative and trim them away.
  std::size_t b = 0, e = t.size();
  while (b < e && static_cast<unsigned char>(t[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(t[e - 1]) <= 32) --e;
  return std::string(t.substr(b, e - b));
}

void AppendHexByte(std::string& aOut, unsigned char aByte, bool aLowerCase) {
  const char* digits = aLowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  // High half first: 0x2F gives "2F".
  aOut.push_back(digits[aByte >> 4]);
  aOut.push_back(digits[aByte & 0x0F]);
}

void AppendPercentHex(std::string& aOut, unsigned char aByte) {
  aOut.push_back('%');
  AppendHexByte(aOut, aByte);
}

namespace {

// Decodes one code point at i; returns 0xFFFD and advances one byte on bad input.
char32_t DecodeOne(std::string_view s, std::size_t& i, bool& ok) {
  auto b0 = static_cast<unsigned char>(s[i]);
  ok = true;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The lead byte tells the length; 0 marks a stray continuation byte or a lead no sequence has.
  int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ok = false;
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte, 4 of them for length 3. E2 82 AC gives 0x2, then
  // 0x82, then 0x20AC.
  char32_t cp = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ok = false;
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives U+FFFD and then "A".
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The smallest code point each length may carry, indexed by length. It rejects overlong forms
  // such as C0 80, which would be a second spelling of zero; surrogates are refused as well.
  static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ok = false;
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

}  // namespace

std::size_t Utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    bool ok;
    char32_t cp = DecodeOne(s, i, ok);
    // Code points from 0x10000 up take a surrogate pair. A bad byte counts as one unit, just as
    // Utf8ToUtf16 writes it.
    n += cp >= 0x10000 ? 2 : 1;
  }
  return n;
}

std::string Utf16Left(std::string_view s, std::size_t aUnits) {
  std::size_t n = 0, i = 0;
  while (i < s.size()) {
    std::size_t start = i;
    bool ok;
    char32_t cp = DecodeOne(s, i, ok);
    std::size_t w = cp >= 0x10000 ? 2 : 1;
    // A pair that only half fits is left out whole, so the result may be one unit short of aUnits.
    // Bad bytes within the prefix are copied as they stand.
    if (n + w > aUnits) return std::string(s.substr(0, start));
    n += w;
  }
  return std::string(s);
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // No code point takes more UTF-16 units than UTF-8 bytes, so this is enough.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    bool ok;
    char32_t cp = DecodeOne(s, i, ok);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // Half a pair on its own has no valid UTF-8 form.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    bool ok;
    // The flag decides, not the result, because a text may properly contain U+FFFD itself.
    DecodeOne(s, i, ok);
    if (!ok) return false;
  }
  return true;
}

}  // namespace vostra
