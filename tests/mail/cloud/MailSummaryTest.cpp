/*
 * Checks how the short preview of a mail is made from its HTML body. A table of bodies and
 * expected summaries runs through one parameterized test, and a separate test covers the text
 * extraction beneath it on deeply nested input. Together the rows fix the order of the steps: take
 * the body text, cut it, then trim it and drop white space pairs.
 */
#include "inquiry/mail/MailSummary.h"

#include <gtest/gtest.h>

#include <string>

#include "inquiry/mail/HtmlText.h"

namespace {

using inquiry::MailSummaryOfHtml;

// Name becomes the last part of the test's name, so it must be unique and made of letters and
// digits.
struct SummaryCase {
  const char* Name;
  std::string Html;
  std::string Summary;
};

// Whole strings are appended, so a multi-byte character stays intact; a count of zero gives an
// empty string.
std::string Repeat(const std::string& aText, int aTimes) {
  std::string result;
  for (int i = 0; i < aTimes; ++i) result += aText;
  return result;
}

class MailSummaryTable : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(MailSummaryTable, TakesTheBodyTextCutTrimmedAndWithoutWhiteSpacePairs) {
  EXPECT_EQ(MailSummaryOfHtml(GetParam().Html), GetParam().Summary);
}

const std::string kHundredX = Repeat("x", 100);
const std::string kChinese = "\xE4\xB8\xAD";    // one UTF-16 unit
const std::string kEmoji = "\xF0\x9F\x98\x80";  // two UTF-16 units

// The cut counts 100 UTF-16 units. An emoji after 99 letters would need units 100 and 101, so it
// is dropped whole. With 98 letters, two blanks and "yz", the cut keeps the blanks and loses "yz",
// and trimming leaves 98 letters. White space goes in pairs: three blanks leave one, two line
// breaks leave none.
INSTANTIATE_TEST_SUITE_P(
    Bodies, MailSummaryTable,
    ::testing::Values(
        SummaryCase{"Empty", "", ""},
        SummaryCase{"PlainTextWithoutTags", "plain text", "plain text"},
        SummaryCase{"ThreeBlanksKeepOne", "<html><body><p>Hello   world</p></body></html>",
                    "Hello world"},
        // The parser reads CR LF as one line feed.
        SummaryCase{"OneLineBreakStays", "<body>a\r\nb</body>", "a\nb"},
        SummaryCase{"TwoLineBreaksGo", "<body>a\r\n\r\nb</body>", "ab"},
        SummaryCase{"BlankAndTabGo", "<body>a \tb</body>", "ab"},
        SummaryCase{"OneBlankStays", "<body>a b</body>", "a b"},
        SummaryCase{"TrimmedAtBothEnds", "<body>\r\n   Hi there \r\n</body>", "Hi there"},
        SummaryCase{"TextOfElementsJoined", "<body><div>one</div><div>two</div></body>", "onetwo"},
        SummaryCase{"HeadScriptAndStyleLeftOut",
                    "<html><head><title>T</title><style>p{}</style></head><body>"
                    "<script>var a;</script>Text<noscript>no</noscript></body></html>",
                    "Text"},
        SummaryCase{"ReferencesDecoded", "<body>&lt;b&gt; &amp; &#x4E2D;</body>",
                    "<b> & " + kChinese},
        SummaryCase{"NoBreakSpacesAreNoWhiteSpace", "<body>a&nbsp;&nbsp;b</body>",
                    "a\xC2\xA0\xC2\xA0"
                    "b"},
        SummaryCase{"FirstHundredCharacters", "<body>" + kHundredX + "yz</body>", kHundredX},
        SummaryCase{"HundredChineseCharacters", "<body>" + Repeat(kChinese, 101) + "</body>",
                    Repeat(kChinese, 100)},
        SummaryCase{"CodePointAtTheCutIsNotSplit", "<body>" + Repeat("x", 99) + kEmoji + "</body>",
                    Repeat("x", 99)},
        SummaryCase{"CutBeforeTrim", "<body>" + Repeat("x", 98) + "  yz</body>", Repeat("x", 98)},
        SummaryCase{"BlanksBeforeTheCutCountAsCharacters",
                    "<body>" + Repeat(" ", 100) + "late text</body>", ""}),
    [](const ::testing::TestParamInfo<SummaryCase>& aInfo) { return aInfo.param.Name; });

// Too much depth gives an empty text, not a partial one. The limit lies somewhere between the 100
// levels that still work and the 2000 that do not.
TEST(HtmlBodyText, NestedTooDeepGivesNoText) {
  std::string html = "<body>" + Repeat("<div>", 2000) + "deep" + Repeat("</div>", 2000);
  EXPECT_EQ(inquiry::HtmlBodyText(html), "");
  EXPECT_EQ(inquiry::HtmlBodyText("<body>" + Repeat("<div>", 100) + "deep</body>"), "deep");
}

}  // namespace
