#pragma once

#include <array>

namespace ui {

// The translation service's codes of the languages a mail editor offers,
// in the order of its language popup; the first (0) sends the mail as it is.
inline constexpr std::array<int, 7> kTargetLanguageCodes{0, 2, 3, 6, 4, 11, 13};

// The code that means "no translation" when asked back.
inline constexpr int kNoTargetLanguage = -1;

// The popup index of a service code; 0 (no translation) for any code that
// is not offered.
int TargetLanguageIndexOfCode(int aCode);
// The service code of a popup index 1 to 6; kNoTargetLanguage for any
// other index, the first entry's included.
int TargetLanguageCodeOfIndex(int aIndex);

}  // namespace ui
