/*
 * Checks how picture references and the end of the body are found in HTML text, and how edits are
 * applied at those places while the remaining bytes stay. Positions are offsets into the original
 * text, which the splicer keeps unchanged; the edited result comes from OuterHtml. That result
 * leaves out what surrounds the html element, such as a doctype. Text nested too deep yields no
 * references and no body end, and comes back whole.
 */
#include "inquiry/mail/HtmlSplicer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace inquiry;

namespace {

// Cuts each value out of the original by its offsets, which shows that the range includes the
// quotes where there are some.
std::vector<std::string> WrittenValues(const THtmlSplicer& aSplicer) {
  std::vector<std::string> values;
  for (const auto& reference : aSplicer.ImageReferences())
    values.push_back(aSplicer.Html().substr(reference.Start, reference.Length));
  return values;
}

// Takes the parsed values instead: without quotes and with entities decoded, so "b &amp; c.png"
// gives "b & c.png".
std::vector<std::string> DecodedValues(const THtmlSplicer& aSplicer) {
  std::vector<std::string> values;
  for (const auto& reference : aSplicer.ImageReferences()) values.push_back(reference.Value);
  return values;
}

}  // namespace

TEST(HtmlSplicer, FindsImageSourcesAndBackgroundsAsWritten) {
  // An img without a source or with an empty one gives no reference, and neither does a background
  // on an img, a picture in a comment or an svg image. A background on body, td or b does count.
  THtmlSplicer splicer(
      "<HTML><BODY background='bg.gif'>"
      "<IMG SRC=a.png alt=x><img src = \"b &amp; c.png\"><img alt=none><img src>"
      "<table><tr><TD Background=\"td.png\">cell</TD></tr></table>"
      "<img background=\"ignored.png\" src='d.png'>"
      "<b background=\"bold.png\"><p>one</b>two</p>"
      "<!-- <img src=\"comment.png\"> -->"
      "<svg><image href=\"x.png\"/></svg>"
      "</BODY></HTML>");
  EXPECT_EQ(WrittenValues(splicer),
            (std::vector<std::string>{"'bg.gif'", "a.png", "\"b &amp; c.png\"", "\"td.png\"",
                                      "'d.png'", "\"bold.png\""}));
  EXPECT_EQ(DecodedValues(splicer), (std::vector<std::string>{"bg.gif", "a.png", "b & c.png",
                                                              "td.png", "d.png", "bold.png"}))
      << "the bold element the parser opens again shares the one written; found once";
}

TEST(HtmlSplicer, OuterHtmlRunsFromTheHtmlStartTagToTheEndOfItsEndTag) {
  struct TCase {
    std::string Html;
    std::string Outer;
  };
  // A doctype or comment ahead of the html tag is dropped, but where a paragraph precedes it, or
  // the tag is missing, the whole text is returned. Without an end tag the result runs to the end
  // of the text.
  const std::vector<TCase> cases = {
      {"<!DOCTYPE html>\r\n<!-- c --><Html lang=en><body>x</body></hTmL >\r\n<!-- after -->",
       "<Html lang=en><body>x</body></hTmL >"},
      {"<!doctype html><html><body>open to the end", "<html><body>open to the end"},
      {"<p>no html tag <img src=\"a.png\"></p>", "<p>no html tag <img src=\"a.png\"></p>"},
      {"<p>late</p><html><body>x</body></html>", "<p>late</p><html><body>x</body></html>"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(THtmlSplicer(c.Html).OuterHtml(), c.Outer) << c.Html;
}

TEST(HtmlSplicer, EditsChangeOnlyTheirBytes) {
  std::string html =
      "<!DOCTYPE html><HTML><!-- keep --><BODY>\n"
      "<IMG   SRC=a.png  ALT='x'>\t<img src='b.png'/>\n</BODY></HTML>";
  THtmlSplicer splicer(html);
  ASSERT_EQ(splicer.ImageReferences().size(), 2u);
  // These references are read again after the edits below, so edits must not move or alter the
  // reference list.
  const auto& first = splicer.ImageReferences()[0];
  const auto& second = splicer.ImageReferences()[1];
  // The later value is replaced first: offsets refer to the original, so the order of edits does
  // not matter and none needs adjusting for the length of another.
  splicer.Replace(second.Start, second.Length, "\"cid:2\"");
  splicer.Replace(first.Start, first.Length, "\"cid:1\"");
  ASSERT_TRUE(splicer.BodyEnd());
  splicer.Insert(*splicer.BodyEnd(), "<div>box</div>");
  EXPECT_EQ(splicer.OuterHtml(),
            "<HTML><!-- keep --><BODY>\n"
            "<IMG   SRC=\"cid:1\"  ALT='x'>\t<img src=\"cid:2\"/>\n<div>box</div></BODY></HTML>");
  EXPECT_EQ(splicer.Html(), html) << "the original stays";
  // This byte lies inside the value already replaced, and an overlapping edit is refused.
  EXPECT_THROW(splicer.Replace(first.Start + 1, 1, "x"), std::invalid_argument);
  // A range that starts at the end of the text and has length 1 reaches past it.
  EXPECT_THROW(splicer.Replace(html.size(), 1, "x"), std::invalid_argument);
}

TEST(HtmlSplicer, TheBodyEndsBeforeItsEndTagOrTheHtmlEndTag) {
  // Two tags of six characters and the "a" put the end at 13, the offset of the first end tag.
  // With no end tag, as in "<body>a", it is the text's length, 7.
  EXPECT_EQ(THtmlSplicer("<html><body>a</body></html>").BodyEnd(), 13u);
  EXPECT_EQ(THtmlSplicer("<html><body>a</html>").BodyEnd(), 13u);
  EXPECT_EQ(THtmlSplicer("<body>a").BodyEnd(), 7u);
  EXPECT_EQ(THtmlSplicer("<body>a</html>").BodyEnd(), 7u);
  // Without a body tag in the text there is no position at all, even though a parser would supply
  // the element.
  EXPECT_FALSE(THtmlSplicer("<html><p>no body tag</p></html>").BodyEnd());
}

TEST(HtmlSplicer, TextNestedTooDeepIsLeftAsItIs) {
  auto repeat = [](const std::string& aPiece, int aCount) {
    std::string text;
    for (int i = 0; i < aCount; ++i) text += aPiece;
    return text;
  };
  // Closed in order, as a browser writes it back: deep but within bounds.
  std::string deep = "<html><body>" + repeat("<div>", 1000) + "<img src=\"a.png\">" +
                     repeat("</div>", 1000) + "</body></html>";
  EXPECT_EQ(THtmlSplicer(deep).ImageReferences().size(), 1u);

  // Left open, or misnested so that the parser opens its elements again:
  // the parser's work would grow with the square of the length.
  for (const std::string& piece : {std::string("<div>"), std::string("<span><div></span>"),
                                   std::string("<div><b id=1></div>x")}) {
    // The picture stands before the nesting and would be found if the text were parsed, so the
    // empty list shows that the text as a whole was given up.
    std::string html = "<html><body><img src=\"a.png\">" + repeat(piece, 2000) + "</body></html>";
    THtmlSplicer splicer(html);
    EXPECT_TRUE(splicer.ImageReferences().empty()) << piece;
    EXPECT_FALSE(splicer.BodyEnd()) << piece;
    EXPECT_EQ(splicer.OuterHtml(), html) << piece;
  }
}
