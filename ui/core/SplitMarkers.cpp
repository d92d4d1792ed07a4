#include "ui/core/SplitMarkers.h"

#include <array>

namespace ui {
namespace {

// How the engine writes an empty marker back: attributes quoted, tags in
// lower case.
constexpr std::array<std::string_view, 2> kEngineForms{
    R"(<span id="QuellinZelkorMailsplit"></span>)",
    R"(<span id=QuellinZelkorMailsplit></span>)",
};

}  // namespace

std::string WriteSplitMarkers(std::string_view aHtml) {
  std::string result;
  result.reserve(aHtml.size());
  std::size_t pos = 0;
  while (pos < aHtml.size()) {
    bool replaced = false;
    if (aHtml[pos] == '<') {
      for (auto form : kEngineForms) {
        if (aHtml.substr(pos, form.size()) == form) {
          result += kSplitMarkerText;
          pos += form.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) result += aHtml[pos++];
  }
  return result;
}

}  // namespace ui
