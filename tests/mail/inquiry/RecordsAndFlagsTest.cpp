// Records, mails and read flags through the inquiry manager, and what its
// observers and the desktop server hear of them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mail/MailComplex.h"
#include "tests/mail/inquiry/InquiryFixture.h"
#include "tests/support/Raised.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace inquiry_test;
using inquiry::rtBuyer;
using inquiry::rtInquiry;
using orvane::test::FakeReply;
using orvane::test::FakeRequest;
using orvane::test::RaisedText;

// The read reports the fake server received, by their id field.
std::vector<std::string> ReportedIds(const orvane::test::FakeHttpServer& aFake) {
  // A report carries its fields as parts of the request body; the other parts are passed over, so
  // a report without an "id" part adds nothing.
  std::vector<std::string> ids;
  for (const auto& request : aFake.Requests(InquiryTest::kSetReadState))
    for (const auto& part : request.Parts)
      if (part.Name == "id") ids.push_back(part.Content);
  return ids;
}

// Waits until the fake has had aCount read reports.
bool WaitForReports(const orvane::test::FakeHttpServer& aFake, std::size_t aCount) {
  // Reports leave on another thread, so a test has to wait for them. The wait ends at aCount or
  // more, or fails after 10 seconds; callers that care about extra reports compare the ids
  // afterwards.
  return orvane::test::WaitUntil([&] { return aFake.Count(InquiryTest::kSetReadState) >= aCount; },
                                 std::chrono::seconds(10));
}

// Two inquiries on platform P, "a" unread and "b" read, each with a desktop-server id that differs
// from its record id, so a report shows which of the two was sent.
class ReadFlags : public InquiryTest {
 protected:
  void SetUp() override {
    InquiryTest::SetUp();
    // The answer is in place before a test changes a flag, because a report may go out as soon as
    // one does.
    FFake.On(kSetReadState, FakeReply::Json(R"({"result":true})"));
    Put({{.Id = "a", .Platform = "P", .Buyer = "ann", .CloudMessageId = "cm-a"},
         {.Id = "b", .Platform = "P", .Buyer = "bob", .Seen = true, .CloudMessageId = "cm-b"}});
  }
  // The buyer element carries the inquiry's id, not the buyer's name: for "a" the path runs
  // account, platform P, buyer "a", inquiry "a".
  Ref<TRcResPath> InquiryPath(const std::string& aId) {
    return Below(Below(PlatformPath("P"), rtBuyer, aId), rtInquiry, aId);
  }
};

// Nothing changes, nobody hears and nothing is sent; the next real change
// is the first report the server sees.
TEST_F(ReadFlags, SettingTheCurrentValueDoesNothing) {
  Manager().SaveInquiryReadedFlag(InquiryPath("b").get(), true);
  Manager().SaveInquiryReadedFlag(InquiryPath("a").get(), false);
  // An id without a row is passed over like an unchanged flag; it neither raises nor notifies.
  Manager().SaveInquiryReadedFlag(InquiryPath("missing").get(), true);
  EXPECT_TRUE(FObserver->Events.empty());
  EXPECT_EQ(IdsWhere("[SeenFlag] = 1"), (std::set<std::string>{"b"}));

  // Going back to unread is a change as well and is reported. Had one of the three calls above
  // sent something, its id would stand in the list beside "cm-b".
  Manager().SaveInquiryReadedFlag(InquiryPath("b").get(), false);
  ASSERT_TRUE(WaitForReports(FFake, 1));
  EXPECT_EQ(ReportedIds(FFake), (std::vector<std::string>{"cm-b"}));
}

// The observer sees the committed flag through a connection of its own
// before anything went to the server; the server then gets the inquiry's
// desktop-server id.
TEST_F(ReadFlags, AChangeCommitsThenNotifiesThenReports) {
  auto path = InquiryPath("a");
  std::set<std::string> seenWhenTold;
  // The observer overwrites this with the real count. Were it never called, 99 would remain and
  // the check for 0 below would fail.
  std::size_t reportsWhenTold = 99;
  FObserver->During = [&] {
    seenWhenTold = IdsWhere("[SeenFlag] = 1");
    reportsWhenTold = FFake.Count(kSetReadState);
  };
  Manager().SaveInquiryReadedFlag(path.get(), true);

  EXPECT_EQ(FObserver->Events, (std::vector<std::string>{"flag " + path->ToString()}));
  // "b" was read from the start, so the committed change shows as "a" joining it. The value is
  // checked without waiting, which holds only because observers are called before the save
  // returns.
  EXPECT_EQ(seenWhenTold, (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(reportsWhenTold, 0u);
  ASSERT_TRUE(WaitForReports(FFake, 1));
  EXPECT_EQ(ReportedIds(FFake), (std::vector<std::string>{"cm-a"}));
}

// A stalled desktop server holds up neither the caller nor the account:
// the mail thread saves inquiries meanwhile.
TEST_F(ReadFlags, AStalledServerHoldsUpNeitherTheCallerNorTheAccount) {
  // The server's handler owns what it uses: it may run on after the test.
  auto arrived = std::make_shared<std::promise<void>>();
  // A promise can be fulfilled only once, and the writer below causes a second report. The
  // exchange lets just the first request through to set_value, which would otherwise throw.
  auto first = std::make_shared<std::atomic<bool>>(true);
  std::future<void> arrival = arrived->get_future();
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  FFake.OnCall(kSetReadState, [arrived, first, released](const FakeRequest&) {
    if (first->exchange(false)) arrived->set_value();
    // The limit lets the handler end even if nobody releases it. It is longer than the 10 seconds
    // granted to the writer below, so a writer held up by this stall is still seen as not ready.
    released.wait_for(std::chrono::seconds(20));
    return FakeReply::Json(R"({"result":true})");
  });

  Manager().SaveInquiryReadedFlag(InquiryPath("a").get(), true);
  arrival.wait();  // the report is now stuck in the server

  // The writer takes both paths that need the account: it saves a new record and then changes its
  // flag, which queues a second report behind the stuck one.
  auto written = std::async(std::launch::async, [] {
    auto inquiry = TInquiryManager::CreateInquiry();
    inquiry->SetResId(TRcResId::Create(rtInquiry, "c").get());
    Manager().SaveInquiry(AccountPath().get(), inquiry.get());
    Manager().SaveInquiryReadedFlag(AccountPath()->Append(inquiry->ResId()).get(), true);
  });
  const bool done = written.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Release comes before the assertion that may leave the test. The future of std::async waits for
  // its thread when destroyed, so a blocked writer would otherwise hold the test until the
  // handler's limit ran out.
  release.set_value();
  ASSERT_TRUE(done) << "the account stayed locked while the server stalled";
  // Rethrows here whatever the writer's thread threw, which would otherwise be lost.
  written.get();
  EXPECT_EQ(IdsWhere("[SeenFlag] = 1"), (std::set<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(WaitForReports(FFake, 2));
}

// Observers run without the account's lock: the account can be written on
// another thread while one runs.
TEST_F(ReadFlags, ObserversRunOutsideTheAccountsLock) {
  bool otherThreadWrote = false;
  FObserver->During = [&] {
    // The write has to come from another thread: a lock that its owner may take again would let
    // the observer's own thread through and prove nothing.
    auto other = std::async(std::launch::async, [] {
      auto inquiry = TInquiryManager::CreateInquiry();
      inquiry::TSqliteDbInquiry::Save(AccountPath().get(), inquiry.get());
    });
    otherThreadWrote = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  };
  Manager().SaveInquiryReadedFlag(InquiryPath("a").get(), true);
  EXPECT_TRUE(otherThreadWrote);
}

// "a" was written through the store, not received through the manager, so it is not in the
// manager's list of new unread inquiries. A null path is accepted and ignored too.
TEST_F(ReadFlags, RemovingAnInquiryThatIsNotListedTellsNobody) {
  Manager().RemoveNotReadedFlagNewInquiry(InquiryPath("a").get());
  Manager().RemoveNotReadedFlagNewInquiry(nullptr);
  EXPECT_TRUE(FObserver->Events.empty());
}

// A first save is told as "changed" on the account, since its list grew; later saves are told as
// "content" on the record's own path.
TEST_F(InquiryTest, SavingANewRecordNamesItUnderTheAccountAndTellsOfTheAccount) {
  auto inquiry = TInquiryManager::CreateInquiry();
  auto saved = Manager().SaveInquiry(AccountPath().get(), inquiry.get());
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->Equals(AccountPath()->Append(inquiry->ResId()).get()));

  // Saved again: its content changed. Under a platform path the path stays.
  inquiry->SetMessageTitle("again");
  Manager().SaveInquiry(AccountPath().get(), inquiry.get());
  auto below = Below(PlatformPath("P"), rtInquiry, inquiry->ResId()->Id());
  auto same = Manager().SaveInquiry(below.get(), inquiry.get());
  // The very object passed in comes back, not an equal copy.
  EXPECT_EQ(same.get(), below.get());
  EXPECT_TRUE(Manager().SaveSendReceiveState(below.get(), 2));
  EXPECT_EQ(Manager().GetInquiry(below.get())->State(), 2);

  // Four events for four writes: the insert, the second save under the account, the save under the
  // platform path, and the change of state, which also counts as content.
  EXPECT_EQ(FObserver->Events,
            (std::vector<std::string>{
                "changed " + AccountPath()->ToString(), "content " + saved->ToString(),
                "content " + below->ToString(), "content " + below->ToString()}));
}

// The row is stored under platform P but looked up from the account path alone, so the platform
// plays no part in finding it. An unknown id gives null or false and does not raise.
TEST_F(InquiryTest, RecordsAreFoundByTheirIdsAndDesktopServerIds) {
  Put({{.Id = "a", .Platform = "P", .Buyer = "ann", .CloudMessageId = "cm-a"}});
  auto path = AccountPath();
  EXPECT_EQ(Manager().GetInquiry(path.get(), "a")->Buyer(), "ann");
  EXPECT_EQ(Manager().GetInquiry(Below(path, rtInquiry, "a").get())->Buyer(), "ann");
  EXPECT_FALSE(Manager().GetInquiry(path.get(), "zz"));
  EXPECT_TRUE(Manager().InquiryExists(path.get(), "a"));
  EXPECT_TRUE(Manager().CloudMessageIdExists(path.get(), "cm-a"));
  EXPECT_FALSE(Manager().CloudMessageIdExists(path.get(), "cm-z"));
  EXPECT_EQ(Manager().GetInquiryByCloudMessageid(path.get(), "cm-a")->ResId()->Id(), "a");
  EXPECT_FALSE(Manager().GetInquiryByCloudMessageid(path.get(), "cm-z"));
}

TEST_F(InquiryTest, DeletingMarksTheRowAndTellsOfTheParentAMissingOneRaises6195) {
  Put({{.Id = "a", .Platform = "P", .Buyer = "ann"}});
  // The event is the inquiry's path less its last element, so it names this buyer path as the
  // caller built it, even though the buyer is "ann" and the element says "a".
  auto buyer = Below(PlatformPath("P"), rtBuyer, "a");
  auto inquiry = Below(buyer, rtInquiry, "a");
  Manager().DeleteInquiry(inquiry.get());
  EXPECT_EQ(IdsWhere("[DeleteFlag] = 1"), (std::set<std::string>{"a"}));
  EXPECT_EQ(FObserver->Events, (std::vector<std::string>{"changed " + buyer->ToString()}));

  auto missing = Below(buyer, rtInquiry, "zz");
  // Deleting an unknown id raises, unlike setting its read flag. The expected text is fetched by
  // its id, so the check does not depend on the language in use.
  EXPECT_EQ(RaisedText([&] { Manager().DeleteInquiry(missing.get()); }),
            inquiry::LanguageManager()->LanguageId(inquiry::kLangRecordNotExists));
  // Still the one event of the first deletion; the failed one told nobody.
  EXPECT_EQ(FObserver->Events.size(), 1u);
}

TEST_F(InquiryTest, TruncatingEmptiesTheInquiryTable) {
  Put({{.Id = "a", .Platform = "P", .Buyer = "ann"}, {.Id = "b", .Platform = "P", .Buyer = "bob"}});
  EXPECT_TRUE(Manager().TruncateInquirys(AccountPath().get()));
  // The condition holds for every row, so rows merely marked as deleted would still be found.
  // Truncating has to remove them.
  EXPECT_TRUE(IdsWhere("1 = 1").empty());
}

// Type 1 takes the recipient, but only when there is exactly one; type 2 takes the sender. With
// two recipients, none, or type 0 the buyer becomes empty.
TEST_F(InquiryTest, TheBuyerComesFromTheMailsHeaderByDirection) {
  struct Case {
    int MessageType;
    std::vector<std::string> To;
    std::string Expected;
  };
  for (const Case& c :
       {Case{1, {"one@example.com"}, "one@example.com"},
        Case{1, {"one@example.com", "two@example.com"}, ""}, Case{1, {}, ""},
        Case{2, {"one@example.com"}, "sender@example.com"}, Case{0, {"one@example.com"}, ""}}) {
    auto mail = inquiry::TRcMailComplex::Create();
    mail->MessageHeader().Subject = "Quote";
    mail->MessageHeader().Date = vostra::TDateTime::FromDays(45000.5);
    mail->MessageHeader().From.push_back({"Sender", "sender@example.com"});
    for (const auto& to : c.To) mail->MessageHeader().To.push_back({"", to});
    auto inquiry = TInquiryManager::CreateInquiry();
    inquiry->SetMessageType(c.MessageType);
    // A value to be overwritten: the empty results show that the buyer is cleared and not just
    // left as it was.
    inquiry->SetBuyer("before");
    TInquiryManager::UpdateMailByMailComplex(inquiry.get(), mail.get());
    EXPECT_EQ(inquiry->Buyer(), c.Expected) << c.MessageType << " " << c.To.size();
    EXPECT_EQ(inquiry->MessageTitle(), "Quote");
    EXPECT_EQ(inquiry->Date(), vostra::TDateTime::FromDays(45000.5));
  }
}

// The mail of an inquiry goes into the account's Mails folder, made on the
// way, and comes back.
TEST_F(InquiryTest, AMailIsStoredUnderTheInquiryAndLoadedBack) {
  // No row "a" is written in this test, so the mail is stored and found by the path alone. Before
  // the first save, loading gives null and does not raise.
  auto path = Below(AccountPath(), rtInquiry, "a");
  EXPECT_FALSE(Manager().LoadMailComplex(path.get()));
  EXPECT_FALSE(Manager().HasMailComplex(path.get()));

  auto mail = inquiry::TRcMailComplex::Create();
  mail->BuildEmptyWithEmptyRaw();
  mail->MessageHeader().Subject = "Quote";
  Manager().SaveMailComplex(path.get(), mail.get());
  EXPECT_TRUE(Manager().HasMailComplex(path.get()));
  EXPECT_TRUE(std::filesystem::is_directory(FRoot.AccountsFolder() / kAccount / "Mails"));

  auto loaded = Manager().LoadMailComplex(path.get());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->MessageHeader().Subject, "Quote");
  Manager().DeleteMailComplex(path.get());
  // A null mail is refused with an exception; it is not a way to delete the stored one.
  EXPECT_THROW(Manager().SaveMailComplex(path.get(), nullptr), vostra::EArgumentNil);
}

// The address book of the mail editor: every buyer text, newest first,
// read as an address list; a blank buyer gives nothing.
TEST_F(InquiryTest, EveryBuyerIsAContactNewestFirst) {
  // By date the order is b (3), c (2), a (1). The text of b holds two addresses, which keep their
  // order within it, and c is blank, so three contacts come out.
  Put({{.Id = "a", .Platform = "P", .Buyer = "Ann <ann@example.com>", .Date = 1},
       {.Id = "b",
        .Platform = "Q",
        .Buyer = "bob@example.com, \"Cat\" <cat@example.com>",
        .Date = 3},
       {.Id = "c", .Platform = "P", .Buyer = "  ", .Date = 2, .Deleted = true}});
  auto contacts = vostra::MakeRef<inquiry::TRcMailContactList>();
  Manager().GetMailContactList(AccountPath().get(), contacts.get());
  std::vector<std::string> entries;
  for (int i = 0; i < contacts->GetCount(); ++i)
    entries.push_back(contacts->GetItem(i)->Name() + "|" + contacts->GetItem(i)->Mail());
  EXPECT_EQ(entries, (std::vector<std::string>{"|bob@example.com", "Cat|cat@example.com",
                                               "Ann|ann@example.com"}));
}

}  // namespace
