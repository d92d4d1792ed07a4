#include "ui/core/SplitMarkers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SplitMarkers, TheEnginesMarkersAreWrittenInTheServicesFormAndNothingElseChanges) {
  struct Case {
    std::string In;
    std::string Out;
  };
  const std::string marker = ui::kSplitMarkerText;
  for (
      const Case& c : {
          Case{R"(<body><span id="QuellinZelkorMailsplit"></span><p>Hi</p>)"
               R"(<span id="QuellinZelkorMailsplit"></span></body>)",
               "<body>" + marker + "<p>Hi</p>" + marker + "</body>"},
          // Another element with the id, or a marker with content, is the user's.
          Case{
              R"(<body><div id="QuellinZelkorMailsplit"></div><span id="QuellinZelkorMailsplit">x</span>)",
              R"(<body><div id="QuellinZelkorMailsplit"></div><span id="QuellinZelkorMailsplit">x</span>)"},
          // Typed text that spells a marker is escaped, so it stays text.
          Case{"<p>&lt;span id=\"QuellinZelkorMailsplit\"&gt;&lt;/span&gt;</p>",
               "<p>&lt;span id=\"QuellinZelkorMailsplit\"&gt;&lt;/span&gt;</p>"},
          Case{"", ""},
          Case{"<p>尊敬的客户</p>", "<p>尊敬的客户</p>"},
      }) {
    EXPECT_EQ(ui::WriteSplitMarkers(c.In), c.Out) << c.In;
  }
}

}  // namespace
