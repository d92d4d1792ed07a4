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

}  // namespace

std::string FormEncodeValue(std::string_view aValue) {
  std::string out;
  out.reserve(aValue.size() * 3);
  for (char ch : aValue) {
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

std::string FormBody(const TFormParams& aParams) {
  std::string body;
  for (size_t i = 0; i + 1 < aParams.size(); i += 2) {
    if (!body.empty()) body += '&';
    body += aParams[i];
    body += '=';
    body += FormEncodeValue(aParams[i + 1]);
  }
  return body;
}

}  // namespace vostra
