#include "inquiry/mail/HtmlNesting.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "inquiry/mail/HtmlSplicer.h"
#include "inquiry/mail/HtmlText.h"
#include "inquiry/mail/MailSummary.h"

using namespace inquiry;

namespace {

std::string Repeat(const std::string& aPiece, int aCount) {
  std::string text;
  text.reserve(aPiece.size() * static_cast<std::size_t>(aCount));
  for (int i = 0; i < aCount; ++i) text += aPiece;
  return text;
}

// The deepest element of the parser's tree, html counting 1 (the parser's
// own clean-up recurses this deep).
std::size_t TreeDepth(const std::string& aHtml) {
  GumboOutput* output = gumbo_parse(aHtml.c_str());
  std::size_t deepest = 0;
  std::vector<std::pair<const GumboNode*, std::size_t>> pending{{output->root, 1}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
    deepest = std::max(deepest, depth);
    for (unsigned i = 0; i < node->v.element.children.length; ++i)
      pending.emplace_back(static_cast<const GumboNode*>(node->v.element.children.data[i]),
                           depth + 1);
  }
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return deepest;
}

// The smallest bound the text stays within.
std::size_t Estimate(const std::string& aHtml) {
  std::size_t low = 1;
  std::size_t high = 1'000'000;
  while (low < high) {
    const std::size_t middle = (low + high) / 2;
    if (HtmlOpenElementsWithinBound(aHtml, middle))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

struct TNesting {
  const char* Name;
  std::string Piece;
  int Count;
};

}  // namespace

// Texts that nest in ways the parser's rules allow and a list of names does
// not see: the estimate is never below the tree the parser builds.
TEST(HtmlNesting, TheEstimateIsNeverBelowTheParsersTree) {
  const std::vector<TNesting> cases = {
      {"optgroups nest in a body", "<optgroup>", 60},
      {"optgroup and option", "<optgroup><option>", 60},
      {"options do not nest", "<option>x", 60},
      {"paragraphs do not nest", "<p>x", 60},
      {"cells in nested tables", "<table><td>", 30},
      {"rows of one table", "<tr><td>a<td>b", 60},
      {"end tags in comments close nothing", "<div><!--</div>-->", 60},
      {"end tags in attribute values close nothing", "<div title='</div>'>", 60},
      {"end tags in a quoted value after an equals sign", "<div a = \"</div>\" >", 60},
      {"void elements of HTML nest inside svg", "<svg><input><area><col>", 30},
      {"html nests inside svg", "<svg><html>", 60},
      {"table parts nest inside svg", "<svg><td><tr>", 30},
      {"self-closed elements of svg", "<svg><path/></svg><p>x", 60},
      {"text inside svg title", "<b><svg><title>t</title></svg>", 30},
      {"html inside an integration point", "<svg><foreignObject><div>", 30},
      {"breakouts leave svg", "<svg><g><div>", 30},
      {"style inside svg is markup", "<svg><style><g>", 30},
      {"script escapes", "<div><script><!--<script></script></div></script>", 40},
      {"formatting opened again", "<p><b id=1></p>x", 60},
      {"formatting around headings", "<p><b></p><h1>x<h2>x", 30},
      {"templates imply rows", "<template><td>", 30},
      {"select lists", "<select><optgroup><option>x", 40},
      {"isindex", "<div><isindex>", 40},
      {"raw text in a select", "<select><style><div></style>", 30},
  };
  for (const TNesting& row : cases) {
    const std::string html = "<html><body>" + Repeat(row.Piece, row.Count);
    EXPECT_GE(Estimate(html), TreeDepth(html)) << row.Name;
  }
}

// Mails as clients write them stay within the bound however long they are:
// what the parser closes by itself is taken as closed.
TEST(HtmlNesting, LongMailsOfUsualShapeStayWithinTheBound) {
  const std::vector<TNesting> cases = {
      {"paragraphs left open", "<p>text", 3000},
      {"list items left open", "<ul><li>a<li>b</ul>", 300},
      {"cells and rows left open", "<tr><td>a<td>b", 3000},
      {"options", "<option>a", 3000},
      {"void elements", "<br><img src=a.png><hr><input><wbr>", 3000},
      {"tags in comments", "<!-- <div><div> --><p>x</p>", 3000},
      {"tags in styles and scripts", "<style>p > div { }</style><script>if (a<b) x();</script>",
       3000},
      {"tags in attribute values", "<a title='<div>'>x</a>", 3000},
      {"inline svg with closed paths", "<svg><path d='M0 0'/><title>logo</title></svg><p>x", 500},
      {"deep but closed in order", Repeat("<div>", 1000) + Repeat("</div>", 1000), 3},
  };
  for (const TNesting& row : cases) {
    const std::string html = "<html><body>" + Repeat(row.Piece, row.Count) + "</body></html>";
    EXPECT_TRUE(HtmlOpenElementsWithinBound(html)) << row.Name;
    EXPECT_GE(Estimate(html), TreeDepth(html)) << row.Name;
  }
}

// A body of 300,000 optgroups crashed the parser's recursive clean-up, and
// 40,000 optgroup and option pairs closed by 40,000 end tags of nothing took
// time with the square of their length: both are left as they are.
TEST(HtmlNesting, OptgroupsNestedPastTheBoundAreLeftAsTheyAre) {
  const std::string optgroups = "<html><body>" + Repeat("<optgroup>", 300'000) + "deep";
  const std::string pairs =
      "<html><body>" + Repeat("<optgroup><option>", 40'000) + "deep" + Repeat("</x>", 40'000);
  for (const std::string& html : {optgroups, pairs}) {
    EXPECT_FALSE(HtmlOpenElementsWithinBound(html));
    EXPECT_EQ(HtmlBodyText(html), "");
    EXPECT_EQ(MailSummaryOfHtml(html), "");
    THtmlSplicer splicer(html);
    EXPECT_FALSE(splicer.BodyEnd());
    EXPECT_EQ(splicer.OuterHtml(), html);
  }
}

// Some texts with svg or math in a table fail assertions of the parser (the
// program would end): CDATA or a select list where they hold HTML. Such a
// text is never parsed.
TEST(HtmlNesting, TextsThatFailTheParsersAssertionsAreNotGivenToIt) {
  for (const char* html : {"<table><svg><title><![CDATA[a]]>b", "<table><math><mi><![CDATA[>]]>>",
                           "<table><svg><td><foreignObject><select></table>",
                           "<table><math><select><mi><select><tbody>",
                           "<table><svg><td></p><plaintext><foreignObject><select></table>"}) {
    EXPECT_FALSE(HtmlOpenElementsWithinBound(html)) << html;
    EXPECT_EQ(MailSummaryOfHtml(html), "") << html;
  }
  EXPECT_EQ(HtmlBodyText("<svg><title><![CDATA[a]]>b</title></svg>"), "ab");
  EXPECT_EQ(HtmlBodyText("<table><td><select><option>o"), "o");
}

// The parser compares each attribute of a tag with those before it, and
// looks for an end tag's element down through the open elements: a text
// that would make it do so more than the text's length allows is left as
// it is, however shallow.
TEST(HtmlNesting, TextsThatWouldCostTheParserMoreThanTheirLengthAreLeftAsTheyAre) {
  std::string attributes = "<html><body><div";
  for (int i = 0; i < 20'000; ++i) attributes += " a" + std::to_string(i);
  attributes += ">text</div>";
  const std::string deep =
      "<html><body>" + Repeat("<span>", 1'000) + "text" + Repeat("</x>", 50'000);
  const std::string padded = "<html><body>" + Repeat("<span>", 1'000) + "text" +
                             Repeat("</x>padding text, forty bytes", 5'000);
  for (const std::string& html : {attributes, deep}) {
    EXPECT_FALSE(HtmlOpenElementsWithinBound(html));
    EXPECT_EQ(HtmlBodyText(html), "");
  }
  // As many searches, with text enough around them, are the parser's usual work.
  EXPECT_TRUE(HtmlOpenElementsWithinBound(padded));
  EXPECT_NE(HtmlBodyText(padded), "");
}
