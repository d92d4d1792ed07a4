#include "inquiry/mail/HtmlText.h"

#include "framework/core/Text.h"

namespace inquiry {

std::string HtmlEscape(std::string_view aText) {
  std::string result;
  result.reserve(aText.size());
  for (char c : aText) {
    switch (c) {
      case '&': result += "&amp;"; break;
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '"': result += "&quot;"; break;
      default: result += c;
    }
  }
  return result;
}

std::string ReplaceTextIgnoreCase(std::string_view aText, std::string_view aFrom,
                                  std::string_view aTo) {
  if (aFrom.empty()) return std::string(aText);
  std::string result;
  std::size_t copied = 0;
  for (std::size_t at = 0; at + aFrom.size() <= aText.size();) {
    if (vostra::SameText(aText.substr(at, aFrom.size()), aFrom)) {
      result.append(aText, copied, at - copied);
      result += aTo;
      at += aFrom.size();
      copied = at;
    } else {
      ++at;
    }
  }
  result.append(aText, copied);
  return result;
}

}  // namespace inquiry
