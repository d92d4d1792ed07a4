// Operations on one buyer's inquiries take that buyer whole, without regard
// to case: never a buyer whose name merely contains it, and "_" or "%" are
// plain characters.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/mail/inquiry/InquiryFixture.h"

namespace {

using namespace inquiry_test;

// One spelling of a buyer asked for, with the rows it must reach; the same set is expected from
// listing, flagging and deleting.
struct BuyerCase {
  const char* Name;
  std::string Buyer;
  // Ids of the inquiries of that buyer on P.
  std::set<std::string> Matched;
};

// gtest finds this by argument-dependent lookup and shows the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const BuyerCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class PerBuyer : public InquiryTest, public ::testing::WithParamInterface<BuyerCase> {
 protected:
  void SetUp() override {
    InquiryTest::SetUp();
    Put({{.Id = "li", .Platform = "P", .Buyer = "li", .Date = 1},
         {.Id = "lily", .Platform = "P", .Buyer = "lily", .Date = 2},
         {.Id = "LI", .Platform = "P", .Buyer = "LI", .Date = 3},
         {.Id = "l_ly", .Platform = "P", .Buyer = "l_ly", .Date = 4},
         // Another platform's li is never touched.
         {.Id = "other", .Platform = "Q", .Buyer = "li", .Date = 5}});
  }
};

TEST_P(PerBuyer, ListsFlagsAndDeletesExactlyThatBuyer) {
  const BuyerCase& c = GetParam();
  auto platform = PlatformPath("P");

  auto listed = Ids(Manager().GetInquiryIds(platform.get(), c.Buyer));
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), c.Matched);
  // The five rows start unread, so an unread one is found exactly when the name matches at least
  // one row.
  EXPECT_EQ(Manager().HasNoSeenInquiry(platform.get(), c.Buyer), !c.Matched.empty());

  Manager().SaveInquiryReadedFlag(platform.get(), c.Buyer, true);
  // The condition covers the whole table, so a flag set by mistake on platform Q's row "other"
  // would show here too.
  EXPECT_EQ(IdsWhere("[SeenFlag] = 1"), c.Matched);
  EXPECT_FALSE(Manager().HasNoSeenInquiry(platform.get(), c.Buyer));

  Manager().DeleteInquiry(platform.get(), c.Buyer);
  EXPECT_EQ(IdsWhere("[DeleteFlag] = 1"), c.Matched);
  // The expected events do not depend on the case: observers are told even when no row matched, as
  // with "%" or "il". Flagging names the platform path itself, deleting names its parent, the
  // account.
  EXPECT_EQ(FObserver->Events, (std::vector<std::string>{"flag " + platform->ToString(),
                                                         "changed " + AccountPath()->ToString()}));
}

// The last argument builds the test names. gtest takes only letters, digits and underscores there,
// so the buyer text itself, such as "%", could not serve.
INSTANTIATE_TEST_SUITE_P(
    Cases, PerBuyer,
    ::testing::Values(BuyerCase{"LowerCaseTakesBothCasesButNotLonger", "li", {"li", "LI"}},
                      BuyerCase{"UpperCaseTheSame", "LI", {"li", "LI"}},
                      BuyerCase{"LongerNameAlone", "lily", {"lily"}},
                      BuyerCase{"UnderscoreIsNoWildcard", "l_ly", {"l_ly"}},
                      BuyerCase{"PercentIsNoWildcard", "%", {}},
                      BuyerCase{"PartOfANameIsNoBuyer", "il", {}},
                      BuyerCase{"EmptyTakesEveryBuyer", "", {"li", "lily", "LI", "l_ly"}}),
    [](const ::testing::TestParamInfo<BuyerCase>& aInfo) { return aInfo.param.Name; });

}  // namespace
