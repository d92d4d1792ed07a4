/*
 * Encodes and decodes form bodies and percent-encoded text byte by byte, without checking that the
 * bytes form valid UTF-8. FormBody joins encoded values into a body, and FormDecode splits a body
 * before decoding its parts. Both decoders share FormDecodeText and differ only in how they read
 * "+".
 */
#include "framework/server/FormEncoder.h"

#include "framework/core/Text.h"

namespace vostra {

namespace {

bool IsKept(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '@':
    case '_': return true;
    default: return false;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding; in the names and values of a form "+" is a space too.
std::string FormDecodeText(std::string_view aText, bool aPlusIsSpace) {
  std::string out;
  out.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i) {
    char c = aText[i];
    if (c == '+' && aPlusIsSpace) {
      out += ' ';
    } else if (c == '%' && i + 2 < aText.size() && HexValue(aText[i + 1]) >= 0 &&
               HexValue(aText[i + 2]) >= 0) {
      // "%C3" gives 12 * 16 + 3 = 195. The result is not scanned again, so "%2B" yields a real "+"
      // even where a plain one means a space.
      out += static_cast<char>(HexValue(aText[i + 1]) * 16 + HexValue(aText[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string FormEncodeValue(std::string_view aValue) {
  std::string out;
  // Room for the worst case, where every byte becomes three characters.
  out.reserve(aValue.size() * 3);
  for (char ch : aValue) {
    // Unsigned, so bytes from 0x80 up do not turn negative.
    auto c = static_cast<unsigned char>(ch);
    if (IsKept(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      vostra::AppendPercentHex(out, c);
    }
  }
  return out;
}

std::string PercentEncode(std::string_view aValue) {
  std::string out;
  out.reserve(aValue.size() * 3);
  for (char ch : aValue) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~')
      out += ch;
    else
      vostra::AppendPercentHex(out, c);
  }
  return out;
}

std::string PercentDecode(std::string_view aText) { return FormDecodeText(aText, false); }

std::string FormBody(const TFormParams& aParams) {
  std::string body;
  for (size_t i = 0; i + 1 < aParams.size(); i += 2) {
    if (!body.empty()) body += '&';
    // Names are not encoded here, so one holding "&" or "=" must come already encoded.
    body += aParams[i];
    body += '=';
    body += FormEncodeValue(aParams[i + 1]);
  }
  return body;
}

TFormFields FormDecode(std::string_view aBody) {
  TFormFields fields;
  size_t start = 0;
  while (start < aBody.size()) {
    size_t end = aBody.find('&', start);
    if (end == std::string_view::npos) end = aBody.size();
    std::string_view pair = aBody.substr(start, end - start);
    // After the last pair this lies one past the end of the body, which ends the loop.
    start = end + 1;
    if (pair.empty()) continue;
    // Only the first "=" splits, so "a=b=c" gives "a" and "b=c". Splitting comes before decoding,
    // so "%26" and "%3D" stay data and never act as separators.
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos)
      fields.emplace_back(FormDecodeText(pair, true), std::string());
    else
      fields.emplace_back(FormDecodeText(pair.substr(0, eq), true),
                          FormDecodeText(pair.substr(eq + 1), true));
  }
  return fields;
}

}  // namespace vostra
