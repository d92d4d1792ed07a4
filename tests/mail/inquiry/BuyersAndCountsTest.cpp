// The inquiry tab's lists and the counts of new inquiry buyers over one
// account of several platforms.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "inquiry/Texts.h"
#include "inquiry/data/AccountTables.h"
#include "tests/mail/inquiry/InquiryFixture.h"

namespace {

using namespace inquiry_test;
using inquiry::rtBuyer;
using inquiry::rtInquiry;
using TOpertion = TInquiryManager::TGetInquirysOpertion;

// What a query gives, as text: ids joined by ",", a number, or "<nil>".
using Query = std::function<std::string(TInquiryManager&)>;

struct CountCase {
  const char* Name;
  Query Ask;
  std::string Expected;
};

std::string Joined(std::vector<std::string> aIds, bool aSorted = false) {
  if (aSorted) std::sort(aIds.begin(), aIds.end());
  std::string text;
  for (const auto& id : aIds) text += (text.empty() ? "" : ",") + id;
  return text;
}

Ref<TOpertion> Searching(const std::string& aTitle, const std::string& aContent = {}) {
  auto opertion = TOpertion::Create();
  opertion->SetTitleContainText(aTitle);
  opertion->SetContentContainText(aContent);
  return opertion;
}

void PrintTo(const CountCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

class BuyersAndCounts : public InquiryTest, public ::testing::WithParamInterface<CountCase> {
 protected:
  void SetUp() override {
    InquiryTest::SetUp();
    Put({
        // P1: Ann twice (the newer one read), Bob twice unread, a blank
        // buyer, a deleted inquiry of Eve.
        {.Id = "r1", .Platform = "P1", .Buyer = "Ann", .Date = 1, .Title = "price list"},
        {.Id = "r2",
         .Platform = "P1",
         .Buyer = "ANN",
         .Date = 3,
         .Seen = true,
         .TarTitle = "Pump offer"},
        {.Id = "r3", .Platform = "P1", .Buyer = "Bob", .Date = 2, .Title = "catalog"},
        {.Id = "r4", .Platform = "P1", .Buyer = "Bob", .Date = 4, .Title = "sample"},
        {.Id = "r5", .Platform = "P1", .Buyer = "  ", .Date = 5},
        {.Id = "r9", .Platform = "P1", .Buyer = "Eve", .Date = 6, .Deleted = true},
        // P2: "Cat" and "cat", a NULL buyer.
        {.Id = "r6", .Platform = "P2", .Buyer = "Cat", .Date = 1, .SrcContent = "pump"},
        {.Id = "r10", .Platform = "P2", .Buyer = "cat", .Date = 2},
        {.Id = "r7", .Platform = "P2", .Buyer = std::nullopt, .Date = 3},
        // P3: two unread of Gus, one of Hal.
        {.Id = "q1", .Platform = "P3", .Buyer = "Gus", .Date = 1},
        {.Id = "q2", .Platform = "P3", .Buyer = "Gus", .Date = 2},
        {.Id = "q3", .Platform = "P3", .Buyer = "Hal", .Date = 3},
        // No platform type; a lower-case platform type.
        {.Id = "r8", .Platform = "", .Buyer = "Dan", .Date = 1},
        {.Id = "r11", .Platform = "p0", .Buyer = "Fay", .Date = 1},
    });
  }
};

TEST_P(BuyersAndCounts, Gives) { EXPECT_EQ(GetParam().Ask(Manager()), GetParam().Expected); }

Query BuyerIds(const std::string& aPlatform, Ref<TOpertion> aOpertion = nullptr) {
  return [=](TInquiryManager& aManager) {
    // The buyer list has no order of its own.
    return Joined(InquiryTest::Ids(aManager.GetInquiryBuyerIds(
                      InquiryTest::PlatformPath(aPlatform).get(), aOpertion.get())),
                  true);
  };
}

Query InquiryIds(const std::string& aPlatform, const std::string& aBuyer,
                 Ref<TOpertion> aOpertion = nullptr) {
  return [=](TInquiryManager& aManager) {
    return Joined(InquiryTest::Ids(aManager.GetInquiryIds(
        InquiryTest::PlatformPath(aPlatform).get(), aBuyer, aOpertion.get())));
  };
}

Query NewBuyers(const std::string& aPlatform) {
  return [=](TInquiryManager& aManager) {
    return std::to_string(aManager.GetNewInquiryBuyers(InquiryTest::PlatformPath(aPlatform).get()));
  };
}

Query NewestOfBuyer(const std::string& aPlatform, inquiry::TResType aType, const std::string& aId) {
  return [=](TInquiryManager& aManager) {
    auto path = aManager.GetNewMaxInquiryBuyerResPath(
        InquiryTest::Below(InquiryTest::PlatformPath(aPlatform), aType, aId).get());
    if (!path) return std::string("<nil>");
    EXPECT_EQ(path->Count(), 3);
    EXPECT_TRUE(path->At(1)->Equals(InquiryTest::Id(inquiry::rtPlatform, aPlatform).get()));
    return path->Last()->ToString();
  };
}

Query UnreadOfBuyer(const std::string& aPlatform, const std::string& aBuyerId) {
  return [=](TInquiryManager& aManager) {
    return std::to_string(aManager.GetBuyerNewInquirys(
        InquiryTest::Below(InquiryTest::PlatformPath(aPlatform), rtBuyer, aBuyerId).get()));
  };
}

const CountCase kCountCases[] = {
    // Buyers differing in case are one, named by the newer inquiry; the
    // blank buyer and the deleted inquiry are left out.
    CountCase{"BuyersOfOnePlatform", BuyerIds("P1"), "r2,r4"},
    CountCase{"BuyersOfEveryPlatform", BuyerIds(inquiry::kTextAllPlatforms),
              "q2,q3,r10,r11,r2,r4,r8"},
    CountCase{"BuyersOfAnUnknownPlatform", BuyerIds("P9"), ""},
    // "pump" is only in Ann's translated title: Ann stays, Bob goes.
    CountCase{"SearchFoundOnlyInATranslatedTitleKeepsTheBuyer", BuyerIds("P1", Searching("PUMP")),
              "r2"},
    CountCase{"TheBuyersListThenHoldsJustTheInquiriesWithTheText",
              InquiryIds("P1", "ann", Searching("pump")), "r2"},
    // "price" is only in Ann's older inquiry: the buyer is still found.
    CountCase{"SearchFoundOnlyInAnOlderInquiryKeepsTheBuyer",
              BuyerIds("P1", Searching("", "PRICE")), "r2"},
    CountCase{"SearchFoundNowhere", BuyerIds("P1", Searching("nothing")), ""},
    CountCase{"InquiriesOfOneBuyerOldestFirst", InquiryIds("P1", "Bob"), "r3,r4"},
    CountCase{"InquiriesOfEveryBuyerLeaveOutTheBlankAndDeleted", InquiryIds("P1", ""),
              "r1,r3,r2,r4"},
    CountCase{"NewBuyersTwoOfOneAndOneOfAnother", NewBuyers("P3"), "2"},
    // Counted exactly: "Cat" and "cat" are two, NULL one more.
    CountCase{"NewBuyersCountANullBuyerAsOneGroup", NewBuyers("P2"), "3"},
    CountCase{"NewBuyersOfTheEmptyPlatformType", NewBuyers(""), "1"},
    CountCase{"NewBuyersOfEveryPlatform", NewBuyers(inquiry::kTextAllPlatforms), "10"},
    CountCase{"NewBuyersOfAnUnknownPlatform", NewBuyers("P9"), "0"},
    CountCase{"PlatformNewBuyersOrderedWithoutRegardToCase",
              [](TInquiryManager& aManager) {
                auto list = aManager.GetPlatformNewInquiryBuyers(InquiryTest::AccountPath().get());
                std::vector<std::string> entries;
                for (int i = 0; i < list->GetCount(); ++i)
                  entries.push_back(list->GetItem(i)->PlatformId() + "=" +
                                    std::to_string(list->GetItem(i)->Inquiry()));
                return Joined(entries);
              },
              "=1,p0=1,P1=3,P2=2,P3=2"},
    CountCase{"NewestOfTheBuyerOfABuyerId", NewestOfBuyer("P1", rtBuyer, "r1"), "Buyer:r2"},
    CountCase{"NewestOfTheBuyerOfAnInquiryId", NewestOfBuyer("P1", rtInquiry, "r3"), "Buyer:r4"},
    CountCase{"NewestOfAnUnknownInquiry", NewestOfBuyer("P1", rtInquiry, "zz"), "<nil>"},
    CountCase{"UnreadOfAnnWithoutTheReadOne", UnreadOfBuyer("P1", "r2"), "1"},
    CountCase{"UnreadOfBob", UnreadOfBuyer("P1", "r4"), "2"},
    CountCase{"UnreadOfAnUnknownBuyer", UnreadOfBuyer("P1", "zz"), "0"}};

std::string CaseName(const ::testing::TestParamInfo<CountCase>& aInfo) { return aInfo.param.Name; }

INSTANTIATE_TEST_SUITE_P(Cases, BuyersAndCounts, ::testing::ValuesIn(kCountCases), CaseName);

// Drops the account's indexes: an Account.db of an older program, before it
// is opened again. The lists and counts give the same whichever way SQLite
// reads the rows.
void DropIndexes(inquiry::TSQLiteDatabase& aDb) {
  std::vector<std::string> names;
  for (auto rows = aDb.GetUniTable(
           "select [name] from sqlite_master where [type] = 'index' and [tbl_name] = "
           "'CloudInquiry' and [sql] is not null");
       !rows->Eof(); rows->Next())
    names.push_back(rows->FieldAsString(0));
  ASSERT_EQ(names.size(), inquiry::sql::kCreateCloudInquiryIndexes.size());
  for (const std::string& name : names) aDb.ExecSQL("drop index [" + name + "]");
}

class BuyersAndCountsWithoutIndexes : public BuyersAndCounts {
 protected:
  void SetUp() override {
    BuyersAndCounts::SetUp();
    DropIndexes(*OpenDb());
  }
};

TEST_P(BuyersAndCountsWithoutIndexes, Gives) {
  EXPECT_EQ(GetParam().Ask(Manager()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuyersAndCountsWithoutIndexes, ::testing::ValuesIn(kCountCases),
                         CaseName);

// Inquiries of one buyer with the same date: the first stored names the
// buyer and comes first, with the indexes and without.
TEST_F(InquiryTest, EquallyNewInquiriesGoByTheOrderTheyWereStored) {
  Put({
      {.Id = "z9", .Platform = "P1", .Buyer = "Ann", .Date = 5},
      {.Id = "a1", .Platform = "P1", .Buyer = "ann", .Date = 5},
      {.Id = "m5", .Platform = "P1", .Buyer = "ANN", .Date = 5},
      {.Id = "b1", .Platform = "P1", .Buyer = "Ann", .Date = 2},
      // A buyer whose inquiries have no date: the last stored names it.
      {.Id = "n3", .Platform = "P1", .Buyer = "Bob"},
      {.Id = "n1", .Platform = "P1", .Buyer = "bob"},
      {.Id = "n2", .Platform = "P1", .Buyer = "BOB"},
  });
  OpenDb()->ExecSQL("update [CloudInquiry] set [Date] = NULL where [Id] like 'n%'");
  auto answers = [&] {
    return std::vector<std::string>{
        Joined(Ids(Manager().GetInquiryBuyerIds(PlatformPath("P1").get()))),
        Joined(Ids(Manager().GetInquiryIds(PlatformPath("P1").get(), "ANN"))),
        Manager()
            .GetNewMaxInquiryBuyerResPath(Below(PlatformPath("P1"), rtInquiry, "b1").get())
            ->Last()
            ->Id()};
  };
  const std::vector<std::string> expected{"z9,n2", "b1,z9,a1,m5", "z9"};
  EXPECT_EQ(answers(), expected);
  DropIndexes(*OpenDb());
  EXPECT_EQ(answers(), expected);
}

TEST_F(InquiryTest, WithoutADatabaseListsAreNilAndCountsZero) {
  auto path = inquiry::AccountManager()->GetAccountResPath("nodb01")->Append(
      Id(inquiry::rtPlatform, "P1").get());
  EXPECT_FALSE(Manager().GetInquiryBuyerIds(path.get()));
  EXPECT_FALSE(Manager().GetInquiryIds(path.get(), ""));
  EXPECT_EQ(Manager().GetNewInquiryBuyers(path.get()), 0);
  EXPECT_FALSE(Manager().HasNoSeenInquiry(path.get(), ""));
  EXPECT_EQ(Manager().GetPlatformNewInquiryBuyers(path.get())->GetCount(), 0);
  EXPECT_FALSE(Manager().TruncateInquirys(path.get()));
}

}  // namespace
