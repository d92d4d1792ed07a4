/*
 * Checks which contacts are offered for a typed beginning, how an entry is written, and how large
 * the popup becomes.
 */
#include "ui/core/MailSuggest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// Matching respects case: "Ann" finds Anna Schmidt by name alone, while "ann" finds her and Bob by
// address. A name that is empty or blank leaves the bare address as the entry.
const std::vector<TSuggestContact> kContacts = {
    {"Anna Schmidt", "anna.schmidt@example.de"},
    {"anton", "Anton.K@example.com"},
    {"", "annika@example.se"},
    {" ", "ann@example.org"},
    {"李明", "liming@example.cn"},
    {"Bob", "anna.b@example.com"},
};

TEST(MailSuggest, OffersContactsWhoseNameElseAddressBeginsWithTheText) {
  using Entries = std::vector<std::string>;
  struct {
    const char* Typed;
    Entries Expected;
  } const cases[] = {
      {"Ann", {"\"Anna Schmidt\" <anna.schmidt@example.de>"}},
      {"ann",
       {"\"Anna Schmidt\" <anna.schmidt@example.de>", "annika@example.se", "ann@example.org",
        "\"Bob\" <anna.b@example.com>"}},
      {"Ant", {"\"anton\" <Anton.K@example.com>"}},
      {"李", {"\"李明\" <liming@example.cn>"}},
      {"lim", {"\"李明\" <liming@example.cn>"}},
      {"annika@example.se and more", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SuggestEntries(kContacts, c.Typed), c.Expected) << c.Typed;
  EXPECT_TRUE(SuggestEntries({}, "a").empty());
}

TEST(MailSuggest, ThePopupGrowsWithItsEntriesUpToItsLimit) {
  // Each entry adds 36 to a base of 4: three give 112, and six would give 220 but stop at 200.
  const std::pair<int, int> heights[] = {{1, 40}, {2, 76}, {3, 112}, {5, 184}, {6, 200}, {40, 200}};
  for (auto [count, height] : heights) EXPECT_EQ(SuggestPopupHeight(count), height) << count;
  // The width adds 50 but never falls below 200.
  EXPECT_EQ(SuggestPopupWidth(10), 200);
  EXPECT_EQ(SuggestPopupWidth(151), 201);
}

}  // namespace
}  // namespace ui
