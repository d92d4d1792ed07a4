/*
 * Checks that target language codes and popup indexes convert into each other, and that what has
 * no counterpart becomes index 0 or code -1.
 */
#include "ui/core/TargetLanguage.h"

#include <gtest/gtest.h>

namespace {

using ui::TargetLanguageCodeOfIndex;
using ui::TargetLanguageIndexOfCode;

TEST(TargetLanguage, CodesAndPopupIndexesMapBothWays) {
  struct Case {
    int Code;
    int Index;
  };
  // The popup does not follow the codes' numeric order: code 6 sits at 3, before code 4.
  for (const Case& c : {Case{2, 1}, Case{3, 2}, Case{6, 3}, Case{4, 4}, Case{11, 5}, Case{13, 6}}) {
    EXPECT_EQ(TargetLanguageIndexOfCode(c.Code), c.Index) << c.Code;
    EXPECT_EQ(TargetLanguageCodeOfIndex(c.Index), c.Code) << c.Index;
  }
}

TEST(TargetLanguage, NoTranslationAndUnknownCodesGoBothWaysToNone) {
  // Chinese (1) is a source language, never a target.
  for (int code : {0, -1, 1, 5, 14, 1000}) EXPECT_EQ(TargetLanguageIndexOfCode(code), 0) << code;
  for (int index : {-1, 0, 7, 100}) EXPECT_EQ(TargetLanguageCodeOfIndex(index), -1) << index;
}

}  // namespace
