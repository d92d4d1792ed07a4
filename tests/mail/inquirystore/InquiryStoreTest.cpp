/*
 * Checks how TSqliteDbInquiry stores, finds, filters and marks as deleted the inquiries of one
 * account. Most tests build records with MakeInquiry, write them through the store and read them
 * back with its own calls. Where the stored form matters, they use OpenDb, a second connection
 * that reads or changes the CloudInquiry table with plain SQL. Calls about a whole account take
 * the account path, while buyer lists need a platform id appended to it and a state change an
 * inquiry id.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <regex>

#include "framework/core/ManualClock.h"
#include "inquiry/Texts.h"
#include "inquiry/data/AccountDb.h"
#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteException.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/InquirySqliteDb.h"
#include "tests/mail/inquirystore/StoreFixture.h"

using namespace store_test;
using namespace inquiry;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

using TDb = TSqliteDbInquiry;

// A record with a readable id, dated aDay days after 2024-01-01.
Ref<TRcInquiry> MakeInquiry(const std::string& aId, const std::string& aPlatform,
                            const std::string& aBuyer, int aDay = 0) {
  // The new record comes with a random id and the clock's time. Id and Date are replaced so that
  // expectations can name the one and rely on the order of the other; CreateTime keeps the clock's
  // value.
  auto inquiry = TDb::CreateEmptyInquiry();
  inquiry->SetResId(TRcResId::Create(rtInquiry, aId).get());
  inquiry->SetPlatformType(aPlatform);
  inquiry->SetBuyer(aBuyer);
  // 45292 is the day count of 2024-01-01, so aDay = 3 gives 45295, which is 2024-01-04.
  inquiry->SetDate(vostra::TDateTime::FromDays(45292 + aDay));
  return inquiry;
}

class InquiryStoreTest : public StoreTest {
 protected:
  void Save(const Ref<TRcInquiry>& aInquiry) { TDb::Save(AccountPath().get(), aInquiry.get()); }
  // Rows marked as deleted are counted too, so a delete leaves this number unchanged.
  std::int64_t Rows() const {
    return OpenDb()->GetTableValue("select count(*) from [CloudInquiry]");
  }
};

// Neighbouring integer fields get different values (4, 5 and 1, then 2 and 3), so that two swapped
// columns would show. Two of the texts mix Chinese and ASCII to catch a lossy encoding.
TEST_F(InquiryStoreTest, EveryFieldComesBackAsSaved) {
  auto inquiry = MakeInquiry("Q1", "Shopa", "li@example.com", 3);
  inquiry->SetRelatedId(TRcResId::Create(rtInquiry, "Q0").get());
  inquiry->SetUserId("u-1");
  inquiry->SetMessageCategory(4);
  inquiry->SetMessagesubCategory(5);
  inquiry->SetMessageType(1);
  inquiry->SetPlatformId("P-9");
  inquiry->SetPlatformBuyType("wholesale");
  inquiry->SetProductId("prod-7");
  inquiry->SetCloudMessageId("cm-1");
  inquiry->SetSourceLanguage(2);
  inquiry->SetTargetLanguage(3);
  inquiry->SetMessageTitle("询价 price");
  inquiry->SetTarMessageTitle("price");
  inquiry->SetSummary("s");
  inquiry->SetTarSummary("ts");
  inquiry->SetSrcUrl("http://a/src");
  inquiry->SetTarUrl("http://a/tar");
  inquiry->SetSrcContent("content 内容");
  inquiry->SetTarContent("content");
  inquiry->SetSeenFlag(true);
  inquiry->SetState(2);
  // The half day is noon; a store that kept whole days only would fail the comparison below.
  inquiry->SetCreateTime(vostra::TDateTime::FromDays(45300.5));
  Save(inquiry);

  auto loaded = TDb::Load(AccountPath().get(), "Q1");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ResId()->ToString(), "Inquiry:Q1");
  ASSERT_TRUE(loaded->RelatedId());
  EXPECT_TRUE(loaded->RelatedId()->Equals(TRcResId::Create(rtInquiry, "Q0").get()));
  EXPECT_EQ(loaded->UserId(), "u-1");
  EXPECT_EQ(loaded->MessageCategory(), 4);
  EXPECT_EQ(loaded->MessagesubCategory(), 5);
  EXPECT_EQ(loaded->MessageType(), 1);
  EXPECT_EQ(loaded->PlatformId(), "P-9");
  EXPECT_EQ(loaded->PlatformType(), "Shopa");
  EXPECT_EQ(loaded->PlatformBuyType(), "wholesale");
  EXPECT_EQ(loaded->Buyer(), "li@example.com");
  EXPECT_EQ(loaded->ProductId(), "prod-7");
  EXPECT_EQ(loaded->CloudMessageId(), "cm-1");
  EXPECT_EQ(loaded->SourceLanguage(), 2);
  EXPECT_EQ(loaded->TargetLanguage(), 3);
  EXPECT_EQ(loaded->MessageTitle(), "询价 price");
  EXPECT_EQ(loaded->TarMessageTitle(), "price");
  EXPECT_EQ(loaded->Summary(), "s");
  EXPECT_EQ(loaded->TarSummary(), "ts");
  EXPECT_EQ(loaded->SrcUrl(), "http://a/src");
  EXPECT_EQ(loaded->TarUrl(), "http://a/tar");
  EXPECT_EQ(loaded->SrcContent(), "content 内容");
  EXPECT_EQ(loaded->TarContent(), "content");
  EXPECT_TRUE(loaded->SeenFlag());
  EXPECT_FALSE(loaded->DeleteFlag());
  EXPECT_EQ(loaded->State(), 2);
  EXPECT_EQ(loaded->Date(), vostra::TDateTime::FromDays(45295));
  EXPECT_EQ(loaded->CreateTime(), vostra::TDateTime::FromDays(45300.5));
  EXPECT_EQ(loaded->ToString(), "询价 price");

  // Stored as older files hold them: dates as day counts, flags as 1/0.
  auto db = OpenDb();
  // Load could undo any encoding that Save chose, so the raw column values are read here. The date
  // must be the plain number 45292 + 3 = 45295.
  auto row = db->GetUniTable("select [Date], [SeenFlag], [DeleteFlag] from [CloudInquiry]");
  EXPECT_DOUBLE_EQ(row->FieldAsDouble(0), 45295.0);
  EXPECT_EQ(row->FieldAsInteger(1), 1);
  EXPECT_EQ(row->FieldAsInteger(2), 0);
}

TEST_F(InquiryStoreTest, SavingTellsWhetherTheRowExistedAndKeepsOneRow) {
  auto inquiry = MakeInquiry("Q1", "Shopa", "li");
  // False means that the id was new and a row was inserted; true on the second call means that the
  // existing row was overwritten.
  EXPECT_FALSE(TDb::Save(AccountPath().get(), inquiry.get()));
  inquiry->SetMessageTitle("second");
  EXPECT_TRUE(TDb::Save(AccountPath().get(), inquiry.get()));
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(TDb::Load(AccountPath().get(), "Q1")->MessageTitle(), "second");
  EXPECT_FALSE(TDb::Load(AccountPath().get(), "Q2"));
}

TEST_F(InquiryStoreTest, DeleteMarksTheRowAndReportsAMissingOne) {
  Save(MakeInquiry("Q1", "Shopa", "li"));
  // The result is 0 when a row was marked and 1 when no row has the id, so it must not be read as
  // a success flag.
  EXPECT_EQ(TDb::Delete(AccountPath().get(), "Q1"), 0);
  EXPECT_EQ(TDb::Delete(AccountPath().get(), "nothing"), 1);
  EXPECT_EQ(Rows(), 1);
  auto loaded = TDb::Load(AccountPath().get(), "Q1");
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->DeleteFlag());
  // Deleted rows still exist and are still listed by GetIds.
  EXPECT_TRUE(TDb::InquiryExists(AccountPath().get(), "Q1"));
  EXPECT_THAT(IdTexts(TDb::GetIds(AccountPath().get())), ElementsAre("Q1"));
}

TEST_F(InquiryStoreTest, ANullRelatedIdLoadsAsNilAndAnEmptyTitleShowsTheId) {
  auto inquiry = MakeInquiry("Q1", "Shopa", "li");
  Save(inquiry);
  auto db = OpenDb();
  // With no related id set, the column must hold NULL and not an empty text, because loading turns
  // the first into nil and the second into an id.
  EXPECT_TRUE(db->GetUniTable("select [RelatedId] from [CloudInquiry]")->FieldIsNull(0));
  // A related id stored as an empty text is an id, not nil.
  db->ExecSQL("insert into [CloudInquiry]([Id], [RelatedId]) values('Q2', '')");

  auto loaded = TDb::Load(AccountPath().get(), "Q1");
  EXPECT_EQ(loaded->RelatedId(), nullptr);
  EXPECT_EQ(loaded->ToString(), "<id: Inquiry:Q1>");
  auto other = TDb::Load(AccountPath().get(), "Q2");
  ASSERT_TRUE(other->RelatedId());
  EXPECT_EQ(other->RelatedId()->Id(), "");
}

TEST_F(InquiryStoreTest, AnEmptyRecordHasAFreshIdAndTheClocksTime) {
  // The scope is declared after the clock, so it is destroyed first and the manual clock outlives
  // its use as the current one.
  vostra::TManualClock clock(vostra::TDateTime::FromDays(45400.25));
  vostra::TCurrentClockScope scope(clock);
  auto first = TDb::CreateEmptyInquiry();
  auto second = TDb::CreateEmptyInquiry();
  // regex_match has to cover the whole text, so the id must be exactly 32 uppercase hex digits
  // without braces or dashes.
  EXPECT_TRUE(std::regex_match(first->ResId()->Id(), std::regex("[0-9A-F]{32}")))
      << first->ResId()->Id();
  EXPECT_EQ(first->ResId()->Typ(), rtInquiry);
  EXPECT_NE(first->ResId()->Id(), second->ResId()->Id());
  EXPECT_EQ(first->Date(), vostra::TDateTime::FromDays(45400.25));
  EXPECT_EQ(first->CreateTime(), first->Date());
  EXPECT_EQ(first->RelatedId(), nullptr);
  EXPECT_EQ(first->Buyer(), "");
  EXPECT_EQ(first->State(), 0);
  EXPECT_FALSE(first->SeenFlag());
}

// A table upgraded from an older one holds its columns in another order;
// the record still reads every field from its own column.
TEST_F(InquiryStoreTest, AnUpgradedTableWithItsColumnsInAnotherOrderReadsRight) {
  {
    auto db = OpenDb();
    db->ExecSQL("drop table [CloudInquiry]");
    // Id, Date and Buyer now stand first and the added columns follow them, so reading by the
    // positions of a newly made table would mix up the fields.
    db->ExecSQL("create table [CloudInquiry] ([Id] text primary key, [Date] real, [Buyer] text)");
    UpdateTableColumns(*db, "CloudInquiry", sql::kAlterCloudInquiry);
  }
  auto inquiry = MakeInquiry("Q1", "Shopa", "li", 2);
  inquiry->SetRelatedId(TRcResId::Create(rtInquiry, "Q0").get());
  inquiry->SetMessageTitle("title");
  inquiry->SetState(1);
  Save(inquiry);
  auto loaded = TDb::Load(AccountPath().get(), "Q1");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ResId()->Id(), "Q1");
  EXPECT_EQ(loaded->RelatedId()->Id(), "Q0");
  EXPECT_EQ(loaded->Buyer(), "li");
  EXPECT_EQ(loaded->MessageTitle(), "title");
  EXPECT_EQ(loaded->PlatformType(), "Shopa");
  EXPECT_EQ(loaded->State(), 1);
  EXPECT_EQ(loaded->Date(), vostra::TDateTime::FromDays(45294));
}

TEST_F(InquiryStoreTest, MessageIdsFindTheirInquiry) {
  auto inquiry = MakeInquiry("Q1", "Shopa", "li");
  inquiry->SetCloudMessageId("cm-7");
  Save(inquiry);
  EXPECT_TRUE(TDb::CloudMessageidExists(AccountPath().get(), "cm-7"));
  EXPECT_EQ(TDb::GetInquiryId(AccountPath().get(), "cm-7"), "Q1");
  // Under LIKE, "cm-%" would match "cm-7"; message ids must be compared as plain text.
  EXPECT_FALSE(TDb::CloudMessageidExists(AccountPath().get(), "cm-%"));
  EXPECT_EQ(TDb::GetInquiryId(AccountPath().get(), "cm-8"), "");
  EXPECT_FALSE(TDb::InquiryExists(AccountPath().get(), "Q2"));
}

TEST_F(InquiryStoreTest, PlatformsAreListedOnceEach) {
  Save(MakeInquiry("Q1", "Shopb", "a"));
  Save(MakeInquiry("Q2", "Shopa", "b"));
  Save(MakeInquiry("Q3", "Shopb", "c"));
  // Saved as Shopb, Shopa, Shopb, the platforms must come back sorted and without the repeat.
  auto platforms = TDb::GetPlatformIds(AccountPath().get());
  EXPECT_THAT(IdTexts(platforms), ElementsAre("Shopa", "Shopb"));
  EXPECT_EQ(platforms->GetItem(0)->Typ(), rtPlatform);
}

TEST_F(InquiryStoreTest, TheSendingFolderListsRepliesInTheStateAskedNewestFirst) {
  // The rows are saved out of date order, so the order of saving cannot pass for sorting.
  // "received" has state 0 and the newest day, so it would head the first list if its type 2 were
  // not filtered out.
  struct Row {
    const char* Id;
    int Type;
    int State;
    int Day;
  } rows[] = {{"old", 1, 0, 1},
              {"new", 1, 0, 5},
              {"mid", 1, 0, 3},
              {"sent", 1, 1, 4},
              {"received", 2, 0, 6}};
  for (const Row& row : rows) {
    auto inquiry = MakeInquiry(row.Id, "Shopa", "li", row.Day);
    inquiry->SetMessageType(row.Type);
    inquiry->SetState(row.State);
    Save(inquiry);
  }
  auto waiting = TDb::GetSendingFolderInquirys(AccountPath().get(), 0);
  EXPECT_THAT(IdTexts(waiting), ElementsAre("\\CloudAccount:trader01\\Inquiry:new",
                                            "\\CloudAccount:trader01\\Inquiry:mid",
                                            "\\CloudAccount:trader01\\Inquiry:old"));
  EXPECT_THAT(IdTexts(TDb::GetSendingFolderInquirys(AccountPath().get(), 1)),
              ElementsAre("\\CloudAccount:trader01\\Inquiry:sent"));
  EXPECT_THAT(IdTexts(TDb::GetSendingFolderInquirys(AccountPath().get(), 2)), IsEmpty());
}

TEST_F(InquiryStoreTest, SaveSendReceiveStateChangesTheInquiryOfThePath) {
  Save(MakeInquiry("Q1", "Shopa", "li"));
  Save(MakeInquiry("Q2", "Shopa", "li"));
  // The path itself names the inquiry to change. Q2 is there to show that the update touches no
  // other row.
  auto path = AccountPath()->Append(TRcResId::Create(rtInquiry, "Q1").get());
  EXPECT_TRUE(TDb::SaveSendReceiveState(path.get(), 2));
  EXPECT_EQ(TDb::Load(AccountPath().get(), "Q1")->State(), 2);
  EXPECT_EQ(TDb::Load(AccountPath().get(), "Q2")->State(), 0);
}

// The buyer is compared whole and without regard to ASCII case: "li" is not
// part of "lily", and "_" and "%" in a name are plain characters.
TEST_F(InquiryStoreTest, ABuyersInquiriesAreThoseOfExactlyThatBuyer) {
  // A substring search for "li" would also find "lily", and LIKE would let "l_ly" find "lily" and
  // "50%" find "5000".
  const char* buyers[] = {"li", "lily", "LI", "l_ly", "50%", "5000"};
  // Days rise in the order of saving, and whole vectors are compared below, so the expected ids
  // have to stand in that order too.
  int day = 0;
  for (const char* buyer : buyers)
    Save(MakeInquiry(std::string("Q-") + buyer, "Shopa", buyer, ++day));
  auto platform = PlatformPath("Shopa");
  // An empty buyer switches the buyer filter off, hence all six ids in the last case, while "%"
  // finds nothing because no buyer has that name.
  struct Case {
    const char* Buyer;
    std::vector<std::string> Ids;
  } cases[] = {
      {"li", {"Q-li", "Q-LI"}},
      {"Li", {"Q-li", "Q-LI"}},
      {"l_ly", {"Q-l_ly"}},
      {"lily", {"Q-lily"}},
      {"50%", {"Q-50%"}},
      {"%", {}},
      {"l%", {}},
      {"", {"Q-li", "Q-lily", "Q-LI", "Q-l_ly", "Q-50%", "Q-5000"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IdTexts(TDb::GetInquiryIdlist(platform.get(), c.Buyer, "")), c.Ids) << c.Buyer;
}

// Even with the buyer filter off, a row whose buyer is spaces, empty or NULL stays out, as does a
// deleted one. Of the five Shopa rows only "a1" is left.
TEST_F(InquiryStoreTest, BuyerListsKeepToThePlatformLeaveOutBlankBuyersAndDeletedRows) {
  Save(MakeInquiry("a1", "Shopa", "li", 1));
  Save(MakeInquiry("b1", "Shopb", "li", 2));
  Save(MakeInquiry("blank", "Shopa", "  ", 3));
  Save(MakeInquiry("empty", "Shopa", "", 4));
  Save(MakeInquiry("gone", "Shopa", "li", 5));
  TDb::Delete(AccountPath().get(), "gone");
  // DeleteFlag is set to 0 here, so only the NULL buyer can keep this row out.
  OpenDb()->ExecSQL(
      "insert into [CloudInquiry]([Id], [PlatformType], [Buyer], [DeleteFlag], [Date]) "
      "values('null', 'Shopa', NULL, 0, 45300)");

  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(PlatformPath("Shopa").get(), "", "")),
              ElementsAre("a1"));
  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(PlatformPath("Shopb").get(), "LI", "")),
              ElementsAre("b1"));
  // The all-platforms text is not compared with PlatformType as a name but lifts the platform
  // filter, so the Shopb row joins in.
  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(PlatformPath(kTextAllPlatforms).get(), "li", "")),
              ElementsAre("a1", "b1"));
  // The platform of a buyer path (its second id) counts too.
  auto buyerPath = PlatformPath("Shopb")->Append(TRcResId::Create(rtBuyer, "b1").get());
  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(buyerPath.get(), "li", "")), ElementsAre("b1"));
}

TEST_F(InquiryStoreTest, ASearchTextKeepsTheRowsThatHoldItInAnyOfTheirTexts) {
  // Records differ only in id, day and what aSet changes, so a hit can be traced to one text. aSet
  // has to run before the save.
  auto make = [&](const char* aId, int aDay, auto aSet) {
    auto inquiry = MakeInquiry(aId, "Shopa", "li", aDay);
    aSet(*inquiry);
    Save(inquiry);
  };
  make("title", 1, [](TRcInquiry& i) { i.SetMessageTitle("Need PUMPS"); });
  make("tartitle", 2, [](TRcInquiry& i) { i.SetTarMessageTitle("pumps wanted"); });
  make("src", 3, [](TRcInquiry& i) { i.SetSrcContent("...pumps..."); });
  make("tar", 4, [](TRcInquiry& i) { i.SetTarContent("about Pumps"); });
  make("summary", 5, [](TRcInquiry& i) { i.SetSummary("pumps only in the summary"); });
  make("none", 6, [](TRcInquiry& i) { i.SetMessageTitle("valves"); });
  auto platform = PlatformPath("Shopa");
  // Case is ignored, so "Need PUMPS" and "about Pumps" are found. The summary is not searched,
  // which leaves four of the six rows.
  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(platform.get(), "li", "pumps")),
              ElementsAre("title", "tartitle", "src", "tar"));
  // The buyer is one of the texts searched.
  EXPECT_EQ(TDb::GetInquiryIdlist(platform.get(), "", "LI")->GetCount(), 6);
  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(platform.get(), "", "nowhere")), IsEmpty());
  EXPECT_EQ(TDb::GetInquiryIdlist(platform.get(), "li", "")->GetCount(), 6);
}

// The first argument is the text looked for, the second the text searched. An empty filter accepts
// everything, even an empty text, but a filter with content does not match an empty text.
TEST(TSqliteDbInquiry, CheckFilterIgnoresAsciiCase) {
  EXPECT_TRUE(TSqliteDbInquiry::CheckFilter("", "anything"));
  EXPECT_TRUE(TSqliteDbInquiry::CheckFilter("", ""));
  EXPECT_TRUE(TSqliteDbInquiry::CheckFilter("PuMp", "pumps"));
  EXPECT_FALSE(TSqliteDbInquiry::CheckFilter("pump", ""));
  EXPECT_FALSE(TSqliteDbInquiry::CheckFilter("pumpe", "pumps"));
}

// Lists come back nil here, not empty, so callers must test them before use. Save returns false as
// it does for a new row, so false alone does not prove that anything was written.
TEST_F(InquiryStoreTest, WithoutAnAccountDatabaseNothingIsFoundOrWritten) {
  auto path = AccountPath("nodb01");
  auto inquiry = MakeInquiry("Q1", "Shopa", "li");
  EXPECT_FALSE(TDb::Save(path.get(), inquiry.get()));
  EXPECT_FALSE(TDb::Load(path.get(), "Q1"));
  EXPECT_EQ(TDb::Delete(path.get(), "Q1"), 1);
  EXPECT_FALSE(TDb::InquiryExists(path.get(), "Q1"));
  EXPECT_FALSE(TDb::CloudMessageidExists(path.get(), ""));
  EXPECT_EQ(TDb::GetInquiryId(path.get(), ""), "");
  EXPECT_FALSE(TDb::GetIds(path.get()));
  EXPECT_FALSE(TDb::GetPlatformIds(path.get()));
  EXPECT_FALSE(TDb::GetSendingFolderInquirys(path.get(), 0));
  EXPECT_FALSE(TDb::GetInquiryIdlist(PlatformPath("Shopa", "nodb01").get(), "", ""));
  EXPECT_FALSE(TDb::SaveSendReceiveState(path->Append(inquiry->ResId()).get(), 1));
  // SQLite can create a missing file when it opens one, so this checks that none of the calls
  // above left a new database behind.
  EXPECT_FALSE(fs::exists(FRoot.AccountsFolder() / "nodb01" / "Account.db"));
}

TEST_F(InquiryStoreTest, APathWithoutAnAccountIsRefused) {
  // Without an account id there is no telling which database is meant, so the store throws,
  // whereas an account that merely lacks a database gives nil.
  auto platformOnly = TRcResPath::Create({TRcResId::Create(rtPlatform, "Shopa")});
  EXPECT_THROW(TDb::Load(platformOnly.get(), "Q1"), vostra::Exception);
  EXPECT_THROW(TDb::Load(nullptr, "Q1"), vostra::Exception);
}

// A write that fails leaves no transaction open behind it: the next write on
// the shared connection goes through, and nothing of the failed one stays.
TEST_F(InquiryStoreTest, FailedWritesRollBackAndPassTheErrorOn) {
  Save(MakeInquiry("Q1", "Shopa", "li"));
  // The triggers refuse the buyer "boom" on insert and update, and state 9 or a set delete flag on
  // update. In SQLite, raise(abort) undoes only the failing statement and leaves an open
  // transaction open, so the store has to roll back itself.
  OpenDb()->ExecSQL(
      "create trigger [refuse] before update on [CloudInquiry] when new.[Buyer] = 'boom' or "
      "new.[State] = 9 or new.[DeleteFlag] = 1 begin select raise(abort, 'refused'); end;"
      "create trigger [refuse_insert] before insert on [CloudInquiry] when new.[Buyer] = 'boom' "
      "begin select raise(abort, 'refused'); end;");
  auto path = AccountPath()->Append(TRcResId::Create(rtInquiry, "Q1").get());

  auto bad = MakeInquiry("Q2", "Shopa", "boom");
  EXPECT_THROW(TDb::Save(AccountPath().get(), bad.get()), ESQLiteException);
  EXPECT_THROW(TDb::SaveSendReceiveState(path.get(), 9), ESQLiteException);
  EXPECT_THROW(TDb::Delete(AccountPath().get(), "Q1"), ESQLiteException);

  EXPECT_FALSE(TDb::InquiryExists(AccountPath().get(), "Q2"));
  // SQLite does not nest transactions, so one left open by the failures above would make this save
  // fail.
  EXPECT_NO_THROW(TDb::Save(AccountPath().get(), MakeInquiry("Q3", "Shopa", "li").get()));
  EXPECT_TRUE(TDb::SaveSendReceiveState(path.get(), 1));
  auto loaded = TDb::Load(AccountPath().get(), "Q1");
  EXPECT_EQ(loaded->State(), 1);
  EXPECT_FALSE(loaded->DeleteFlag());
  // Q1 and Q3 remain; the refused Q2 must not count.
  EXPECT_EQ(Rows(), 2);
}

}  // namespace
