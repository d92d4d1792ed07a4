// Feeds arbitrary text to the reader of raw INI section lines and the
// translation-language parser. Every line handed out must lie in the text,
// every language must have a name without blanks around it and a
// non-negative number, and no name may repeat.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "framework/core/Text.h"
#include "inquiry/config/IniSectionLines.h"
#include "inquiry/config/TranslateLanguage.h"

using namespace inquiry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
  std::string_view text(reinterpret_cast<const char*>(aData), aSize);
  auto lines = ParseIniSectionLines(text, "TranslateLanguage");
  if (!lines) return 0;
  for (const auto& line : *lines) {
    if (line.empty() || text.find(line) == std::string_view::npos) std::abort();
  }
  auto list = vostra::MakeRef<TRcTranslateLanguageList>();
  FillTranslateLanguageList(*list, *lines);
  std::set<std::string> names;
  for (auto* language : *list) {
    if (language->QuellinId() < 0) std::abort();
    if (vostra::Trim(language->Name()) != language->Name()) std::abort();
    if (!names.insert(language->Name()).second) std::abort();
  }
  return 0;
}
