/*
 * Builds the language list from configuration lines and answers lookups by number or name with
 * linear searches that pass over null entries. Names are unique after filling, but numbers may
 * repeat, and then the first entry answers.
 */
#include "inquiry/config/TranslateLanguage.h"

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"
#include "framework/util/Regex.h"
#include "inquiry/Texts.h"

namespace inquiry {

int TRcTranslateLanguageList::IndexOfId(int aId) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItem(i) && GetItem(i)->QuellinId() == aId) return i;
  }
  return -1;
}

int TRcTranslateLanguageList::IndexOfName(const std::string& aName) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItem(i) && GetItem(i)->Name() == aName) return i;
  }
  return -1;
}

std::string TRcTranslateLanguageList::NameFromQuellinId(int aId) const {
  // These fixed numbers are answered before the list is searched, so a listed entry numbered 1
  // does not supply its own name here.
  if (aId == -1) return kTextLanguageNoTranslation;
  if (aId == 1) return kTextLanguageSimplifiedChinese;
  if (aId == 9997) return kTextLanguageUnknown;
  int index = IndexOfId(aId);
  return index >= 0 ? GetItem(index)->Name() : std::string(kTextLanguageUnsupported);
}

void FillTranslateLanguageList(TRcTranslateLanguageList& aList,
                               const std::vector<std::string>& aLines) {
  static const vostra::TRegex kLine("([^=]+)=([0-9]*)");
  aList.Clear();
  for (const auto& line : aLines) {
    vostra::TRegexMatch match;
    // "French =12" gives "French" and 12. "French= 12" and "A=B=12" match with no digits after the
    // first "=", so the check below skips them.
    if (!kLine.Search(line, match)) continue;
    const std::string name = vostra::Trim(match.Group(1));
    auto id = vostra::ParseDigits<int>(match.Group(2));
    if (!id || aList.IndexOfName(name) >= 0) continue;
    aList.Add(vostra::MakeRef<TRcTranslateLanguage>(name, *id).get());
  }
}

}  // namespace inquiry
