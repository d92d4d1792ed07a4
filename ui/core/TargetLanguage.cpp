/*
 * Maps a language popup's index to the service's code and back by position in one table, each
 * direction with its own fallback.
 */
#include "ui/core/TargetLanguage.h"

namespace ui {

int TargetLanguageIndexOfCode(int aCode) {
  for (std::size_t i = 0; i < kTargetLanguageCodes.size(); ++i)
    if (kTargetLanguageCodes[i] == aCode) return static_cast<int>(i);
  return 0;
}

int TargetLanguageCodeOfIndex(int aIndex) {
  if (aIndex < 1 || aIndex >= static_cast<int>(kTargetLanguageCodes.size()))
    return kNoTargetLanguage;
  return kTargetLanguageCodes[static_cast<std::size_t>(aIndex)];
}

}  // namespace ui
