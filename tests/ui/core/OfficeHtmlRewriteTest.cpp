/*
 * Checks the rewriting of Office HTML from the clipboard: the VML drawings go, their fallback
 * images stay, and framed data gets a new header whose offsets fit the new bytes. The helpers read
 * or change one header number, so a test can compare each offset with the real position of its
 * marker or spoil one on purpose. Data that does not qualify must give no result at all.
 */
#include "ui/core/OfficeHtmlRewrite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "framework/core/ParseNumber.h"
#include "framework/core/Text.h"

namespace ui {
namespace {

// Read in binary, because the header offsets count bytes and a translated line end would shift
// them.
std::string Fixture(const char* aName) {
  std::ifstream in(std::string(ORVANE_HTML_DATA_DIR) + "/" + aName, std::ios::binary);
  EXPECT_TRUE(in) << aName;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The number of a header line "<aName>:dddddddddd\r\n", checking its form.
std::size_t HeaderValue(const std::string& aData, const std::string& aName) {
  // The line break in front ties the name to the start of a line. It and the colon make 3
  // characters before the ten digits, so the closing line break is looked for at 13 plus the
  // name's length.
  const std::size_t at = aData.find("\r\n" + aName + ":");
  EXPECT_NE(at, std::string::npos) << aName;
  if (at == std::string::npos) return 0;
  const std::string digits = aData.substr(at + 3 + aName.size(), 10);
  EXPECT_EQ(aData.substr(at + 13 + aName.size(), 2), "\r\n") << aName << ": ten digits";
  return vostra::ParseDigits<std::size_t>(digits).value_or(0);
}

// Replaces the ten digits of a header line with aValue.
std::string WithHeaderValue(std::string aData, const std::string& aName, std::size_t aValue) {
  const std::size_t at = aData.find(aName + ":") + aName.size() + 1;
  // Ten digits and the closing null. Padding with zeros keeps the length, so the data does not
  // move and the other offsets stay right. The name must occur in the data.
  char digits[11];
  std::snprintf(digits, sizeof digits, "%010zu", aValue);
  aData.replace(at, 10, digits);
  return aData;
}

TEST(OfficeHtmlRewrite, FramedOfficeHtmlKeepsTheFallbacksUnderAHeaderCountingUtf8Bytes) {
  const std::string source = Fixture("office-framed.html");
  ASSERT_EQ(HeaderValue(source, "StartHTML"), 105u) << "the fixture's own header";
  const std::optional<std::string> result = RewriteOfficeHtml(source);
  ASSERT_TRUE(result);
  const std::string& out = *result;

  EXPECT_TRUE(out.starts_with("Version:1.0\r\nStartHTML:0000000107\r\n"));
  // The header ends with a line break at 105 and 106, which puts the HTML at 107, two bytes later
  // than in the source.
  EXPECT_EQ(out.substr(105, 2), "\r\n");
  EXPECT_EQ(HeaderValue(out, "StartHTML"), kHtmlFormatHeaderSize);
  EXPECT_EQ(out.substr(kHtmlFormatHeaderSize, 6), "<html ");
  EXPECT_EQ(HeaderValue(out, "EndHTML"), out.size());
  EXPECT_TRUE(out.ends_with("</html>\r\n    "));
  // Chinese text lies before the fragment: the offsets count bytes.
  const std::size_t fragment = out.find("<!--StartFragment-->");
  EXPECT_LT(out.find("报价单之前的说明文字"), fragment);
  // StartFragment points at the start marker itself, while EndFragment points just behind the end
  // marker, so both comments lie inside the range.
  EXPECT_EQ(HeaderValue(out, "StartFragment"), fragment);
  EXPECT_EQ(HeaderValue(out, "EndFragment"),
            out.find("<!--EndFragment-->") + std::string("<!--EndFragment-->").size());

  // Only the fallbacks of the drawings are left; a lone fallback stays.
  EXPECT_FALSE(vostra::ContainsText(out, "[if gte vml"));
  EXPECT_EQ(out.find("v:shape "), std::string::npos);
  EXPECT_EQ(out.find("clip_image001"), std::string::npos);
  EXPECT_NE(
      out.find("<p class=MsoNormal><img width=160 height=107\r\nsrc=\"data:image/png;base64,"),
      std::string::npos);
  EXPECT_NE(out.find("\" v:shapes=\"Picture_x0020_1\"></p>"), std::string::npos);
  EXPECT_NE(out.find("规格：<![IF !VML]>x<![ENDIF]>5050 贴片<hr></p>"), std::string::npos);
}

// Without a header in the source none is added: the result begins with the html tag itself.
TEST(OfficeHtmlRewrite, AnUnframedOfficeTextIsRewrittenWhole) {
  const std::optional<std::string> result = RewriteOfficeHtml(Fixture("office-unframed.html"));
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->starts_with("<html xmlns:o="));
  EXPECT_NE(result->find("<p><span style=\"color:red\">■</span> in stock</p>"), std::string::npos);
  EXPECT_EQ(result->find("v:rect"), std::string::npos);
  EXPECT_TRUE(result->ends_with("</html>\n    "));
}

TEST(OfficeHtmlRewrite, DeclinesWhatItMustNotTouch) {
  const std::string framed = Fixture("office-framed.html");
  // Used as EndHTML below, this puts the end marker just outside the declared HTML.
  const std::size_t endFragment = framed.find("<!--EndFragment-->");
  struct {
    const char* Why;
    std::string Data;
  } const cases[] = {
      {"VML comments without the Office namespace", Fixture("vml-without-office.html")},
      {"the Office namespace without a fallback",
       R"(<html xmlns:o="urn:schemas-microsoft-com:office:office"><p>plain</p></html>)"},
      {"a paste from another program", "<meta charset=utf-8><b>bold</b>"},
      {"the fragment's end marker lies past EndHTML",
       WithHeaderValue(framed, "EndHTML", endFragment)},
      {"EndHTML before StartHTML", WithHeaderValue(framed, "EndHTML", 50)},
      {"StartHTML past the end", WithHeaderValue(framed, "StartHTML", framed.size() + 10)},
      {"empty", ""},
  };
  // No value means that the paste is left as it is, which differs from an empty result.
  for (const auto& c : cases) EXPECT_FALSE(RewriteOfficeHtml(c.Data)) << c.Why;
}

TEST(OfficeHtmlRewrite, ACutThroughACharacterGivesAReplacementCharacter) {
  // StartHTML two bytes into "报": the cut starts inside the character.
  std::string data = Fixture("office-framed.html");
  // The character has three bytes, and this cut leaves its last two. Each of them becomes a
  // replacement character of its own, hence two in a row below.
  data = WithHeaderValue(data, "StartHTML", data.find("报价单") + 1);
  const std::optional<std::string> result = RewriteOfficeHtml(data);
  ASSERT_TRUE(result);
  EXPECT_TRUE(vostra::IsValidUtf8(*result));
  EXPECT_EQ(result->substr(kHtmlFormatHeaderSize, 6), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // Two stray bytes became six, so the end must be counted after the replacement.
  EXPECT_EQ(HeaderValue(*result, "EndHTML"), result->size());
}

TEST(OfficeHtmlRewrite, HtmlFormatBodyTakesTheFramedBytes) {
  const std::string framed = *RewriteOfficeHtml(Fixture("office-framed.html"));
  // The body is everything behind the 107 bytes of the header.
  EXPECT_EQ(HtmlFormatBody(framed), std::string_view(framed).substr(kHtmlFormatHeaderSize));
  // The word StartHTML inside ordinary HTML is no header, so the text comes back whole.
  EXPECT_EQ(HtmlFormatBody("<b>StartHTML:5</b>"), "<b>StartHTML:5</b>");
  const std::string bad = "Version:1.0\r\nStartHTML:0000000900\r\nEndHTML:0000000950\r\n<b>x</b>";
  EXPECT_EQ(HtmlFormatBody(bad), bad) << "a header that points past the data frames nothing";
}

}  // namespace
}  // namespace ui
