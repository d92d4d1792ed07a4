/*
 * Checks how cloud mail records are written to, found in and listed from an account's SQLite
 * database through the static functions of TSqliteDbCloudMail. Tests with a database build records
 * with fixed ids and dates, save them under an account path, and read them back through the same
 * functions or by SQL on a connection of their own. Fixed dates matter because the lists are
 * ordered by date: a contact's mails run oldest first, the sending folder and the address book
 * newest first. Deleting only marks a row, so some lookups still see it and others leave it out.
 */
#include <gmock/gmock.h>

#include <regex>

#include "framework/core/ManualClock.h"
#include "inquiry/Texts.h"
#include "inquiry/data/FetchDb.h"
#include "inquiry/data/SQLiteException.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/inquiry/CloudMailSqliteDb.h"
#include "tests/mail/inquirystore/StoreFixture.h"

using namespace store_test;
using namespace inquiry;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

namespace {

using TDb = TSqliteDbCloudMail;

// A record with a readable id, dated aDay days after 2024-01-01.
Ref<TRcCloudMail> MakeMail(const std::string& aId, const std::string& aPlatform,
                           const std::string& aContact, int aDay = 0) {
  // The empty record comes with a random id and the current time. Both are replaced here, but the
  // creation time and the initial state stay as the store made them.
  auto mail = TDb::CreateEmptyCloudMail();
  mail->SetResId(TRcResId::Create(rtCloudMail, aId).get());
  mail->SetPlatformId(aPlatform);
  mail->SetContactEmail(aContact);
  // Day 45292 is 2024-01-01, so an aDay of 3 gives 45295, which is 2024-01-04.
  mail->SetDate(vostra::TDateTime::FromDays(45292 + aDay));
  return mail;
}

std::vector<std::pair<std::string, std::string>> Contacts(const TRcMailContactList& aList) {
  std::vector<std::pair<std::string, std::string>> contacts;
  for (int i = 0; i < aList.GetCount(); ++i)
    contacts.emplace_back(aList[i]->Name(), aList[i]->Mail());
  return contacts;
}

// Save drops the store's answer whether the row existed before. Rows counts marked rows as well,
// since deleting leaves them in the table.
class CloudMailStoreTest : public StoreTest {
 protected:
  void Save(const Ref<TRcCloudMail>& aMail) { TDb::Save(AccountPath().get(), aMail.get()); }
  std::int64_t Rows() const { return OpenDb()->GetTableValue("select count(*) from [CloudMail]"); }
};

TEST_F(CloudMailStoreTest, EveryFieldComesBackAsSaved) {
  auto mail = MakeMail("M1", "Shopa", "li@example.com", 3);
  // No mail "M0" is stored; a related id is kept as given, without a row to match.
  mail->SetRelatedResid(TRcResId::Create(rtCloudMail, "M0").get());
  mail->SetAccountId("trader01");
  mail->SetMailType(2);
  mail->SetMailHeadMd5("0123456789abcdef0123456789abcdef");
  mail->SetUid("uid-1");
  mail->SetSourceLanguage(2);
  mail->SetTargetLanguage(3);
  mail->SetMessageId("<m1@example.com>");
  mail->SetFrom("Li <li@example.com>");
  mail->SetTto("me@example.com");
  mail->SetSubject("报价 offer");
  mail->SetTarSubject("offer");
  mail->SetHasAttachmentFlag(true);
  // Beyond the largest unsigned 32-bit number, 4,294,967,295, so a size cut to 32 bits on the way
  // in or out would come back different.
  mail->SetSize(5'000'000'000LL);
  mail->SetQuellinUid("q-1");
  mail->SetMailSummary("s");
  mail->SetTarMailSummary("ts");
  mail->SetSrcEMLUrl("http://a/src.eml");
  mail->SetTarEMLUrl("http://a/tar.eml");
  mail->SetSeenFlag(true);
  mail->SetSendReciveState(cmsrsReceiveOk);
  mail->SetCreateTime(vostra::TDateTime::FromDays(45300.75));
  Save(mail);

  auto loaded = TDb::Load(AccountPath().get(), "M1");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->ResId()->ToString(), "CloudMail:M1");
  ASSERT_TRUE(loaded->RelatedResid());
  EXPECT_EQ(loaded->RelatedResid()->ToString(), "CloudMail:M0");
  EXPECT_EQ(loaded->AccountId(), "trader01");
  EXPECT_EQ(loaded->ContactEmail(), "li@example.com");
  EXPECT_EQ(loaded->MailType(), 2);
  EXPECT_EQ(loaded->PlatformId(), "Shopa");
  EXPECT_EQ(loaded->MailHeadMd5(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(loaded->Uid(), "uid-1");
  EXPECT_EQ(loaded->SourceLanguage(), 2);
  EXPECT_EQ(loaded->TargetLanguage(), 3);
  EXPECT_EQ(loaded->MessageId(), "<m1@example.com>");
  EXPECT_EQ(loaded->From(), "Li <li@example.com>");
  EXPECT_EQ(loaded->Tto(), "me@example.com");
  EXPECT_EQ(loaded->Subject(), "报价 offer");
  EXPECT_EQ(loaded->TarSubject(), "offer");
  EXPECT_TRUE(loaded->HasAttachmentFlag());
  EXPECT_EQ(loaded->Size(), 5'000'000'000LL);
  EXPECT_EQ(loaded->QuellinUid(), "q-1");
  EXPECT_EQ(loaded->MailSummary(), "s");
  EXPECT_EQ(loaded->TarMailSummary(), "ts");
  EXPECT_EQ(loaded->SrcEMLUrl(), "http://a/src.eml");
  EXPECT_EQ(loaded->TarEMLUrl(), "http://a/tar.eml");
  EXPECT_TRUE(loaded->SeenFlag());
  EXPECT_FALSE(loaded->DeleteFlag());
  EXPECT_EQ(loaded->SendReciveState(), cmsrsReceiveOk);
  EXPECT_EQ(loaded->Date(), vostra::TDateTime::FromDays(45295));
  EXPECT_EQ(loaded->CreateTime(), vostra::TDateTime::FromDays(45300.75));
  EXPECT_EQ(loaded->ToString(), "报价 offer");

  // The properties MailType and Tto are the columns Type and To.
  auto db = OpenDb();
  // The brackets are needed: To is a keyword in SQL.
  auto row = db->GetUniTable("select [Type], [To], [SendReciveState] from [CloudMail]");
  EXPECT_EQ(row->FieldAsInteger(0), 2);
  EXPECT_EQ(row->FieldAsString(1), "me@example.com");
  // cmsrsReceiveOk is stored as the number 5. Existing databases hold these numbers, so reordering
  // the enumeration would change what saved rows mean.
  EXPECT_EQ(row->FieldAsInteger(2), 5);
}

TEST_F(CloudMailStoreTest, SavingAndDeletingWorkAsForInquiries) {
  auto mail = MakeMail("M1", "Shopa", "li");
  // Save answers whether the row was there before, not whether it succeeded: false for the insert,
  // true for the update. Both calls leave one row.
  EXPECT_FALSE(TDb::Save(AccountPath().get(), mail.get()));
  EXPECT_TRUE(TDb::Save(AccountPath().get(), mail.get()));
  EXPECT_EQ(Rows(), 1);
  // Delete gives 0 when it marked a row and 1 when the id has none. The marked row is still
  // loaded, still exists and is still listed by GetIds.
  EXPECT_EQ(TDb::Delete(AccountPath().get(), "M1"), 0);
  EXPECT_EQ(TDb::Delete(AccountPath().get(), "M2"), 1);
  EXPECT_TRUE(TDb::Load(AccountPath().get(), "M1")->DeleteFlag());
  EXPECT_TRUE(TDb::MailExists(AccountPath().get(), "M1"));
  EXPECT_FALSE(TDb::MailExists(AccountPath().get(), "M2"));
  EXPECT_FALSE(TDb::Load(AccountPath().get(), "M2"));
  EXPECT_THAT(IdTexts(TDb::GetIds(AccountPath().get())), ElementsAre("M1"));
  EXPECT_EQ(TDb::GetIds(AccountPath().get())->GetItem(0)->Typ(), rtCloudMail);
}

TEST_F(CloudMailStoreTest, ANullRelatedIdLoadsAsNilAndAnEmptySubjectShowsTheId) {
  Save(MakeMail("M1", "Shopa", "li"));
  auto loaded = TDb::Load(AccountPath().get(), "M1");
  EXPECT_EQ(loaded->RelatedResid(), nullptr);
  // The text of a record is its subject; without one it is built from the id, so a list never
  // shows a blank entry.
  EXPECT_EQ(loaded->ToString(), "<id: CloudMail:M1>");
}

TEST_F(CloudMailStoreTest, AnEmptyRecordHasAFreshIdAndTheClocksTime) {
  vostra::TManualClock clock(vostra::TDateTime::FromDays(45400.5));
  // Installs the manual clock for this test only. The scope is declared after the clock and so
  // ends before it, which keeps a destroyed clock from being the current one.
  vostra::TCurrentClockScope scope(clock);
  auto mail = TDb::CreateEmptyCloudMail();
  EXPECT_TRUE(std::regex_match(mail->ResId()->Id(), std::regex("[0-9A-F]{32}")));
  EXPECT_EQ(mail->ResId()->Typ(), rtCloudMail);
  EXPECT_EQ(mail->Date(), vostra::TDateTime::FromDays(45400.5));
  EXPECT_EQ(mail->CreateTime(), mail->Date());
  EXPECT_EQ(mail->SendReciveState(), cmsrsReceiveFromQuellin);
  EXPECT_EQ(mail->Size(), 0);
}

TEST_F(CloudMailStoreTest, TranslationIdsPlatformsAndStatesAreFound) {
  auto a = MakeMail("M1", "Shopb", "a", 1);
  a->SetQuellinUid("q-1");
  Save(a);
  Save(MakeMail("M2", "Shopa", "b", 2));
  Save(MakeMail("M3", "Shopb", "c", 3));
  EXPECT_TRUE(TDb::QuellinUidExists(AccountPath().get(), "q-1"));
  // Under LIKE the underscore would stand for any one character and "q-_" would find "q-1". The id
  // has to be compared as plain text.
  EXPECT_FALSE(TDb::QuellinUidExists(AccountPath().get(), "q-_"));
  // Three mails on two platforms give each platform once, by name, although Shopb was saved first.
  EXPECT_THAT(IdTexts(TDb::GetPlatformIds(AccountPath().get())), ElementsAre("Shopa", "Shopb"));

  // The state is saved by the mail's full path, unlike the other calls, which take the account
  // path and an id. Only M2 changes; M1 keeps the state it was created with.
  auto path = AccountPath()->Append(TRcResId::Create(rtCloudMail, "M2").get());
  EXPECT_TRUE(TDb::SaveSendReceiveState(path.get(), cmsrsSendError));
  EXPECT_EQ(TDb::Load(AccountPath().get(), "M2")->SendReciveState(), cmsrsSendError);
  EXPECT_EQ(TDb::Load(AccountPath().get(), "M1")->SendReciveState(), cmsrsReceiveFromQuellin);
}

// Type 1 is outgoing. "received" has the state asked for and the latest day, so it would head the
// list if the type were not checked, and "sent" would come between the others if the state were
// not.
TEST_F(CloudMailStoreTest, TheSendingFolderListsOutgoingMailsInTheStateAskedNewestFirst) {
  struct Row {
    const char* Id;
    int Type;
    TCloudMailSendReceiveState State;
    int Day;
  } rows[] = {{"old", 1, cmsrsSendToQuellin, 1},
              {"new", 1, cmsrsSendToQuellin, 5},
              {"sent", 1, cmsrsSendOk, 4},
              {"received", 2, cmsrsSendToQuellin, 6}};
  for (const Row& row : rows) {
    auto mail = MakeMail(row.Id, "Shopa", "li", row.Day);
    mail->SetMailType(row.Type);
    mail->SetSendReciveState(row.State);
    Save(mail);
  }
  // The entries are full paths from the account down, not bare ids as in GetIds.
  EXPECT_THAT(IdTexts(TDb::GetSendingFolderMails(AccountPath().get(), cmsrsSendToQuellin)),
              ElementsAre("\\CloudAccount:trader01\\CloudMail:new",
                          "\\CloudAccount:trader01\\CloudMail:old"));
  EXPECT_THAT(IdTexts(TDb::GetSendingFolderMails(AccountPath().get(), cmsrsSendOk)),
              ElementsAre("\\CloudAccount:trader01\\CloudMail:sent"));
}

// The contact is compared whole and without regard to ASCII case, like a
// buyer; mails keep to their platform and deleted ones are left out.
TEST_F(CloudMailStoreTest, AContactsMailsAreThoseOfExactlyThatContact) {
  // The names are chosen so that pattern matching would show: under LIKE "l_ly" would also find
  // "lily", and "50%" would also find "5000".
  const char* contacts[] = {"li", "lily", "LI", "l_ly", "50%", "5000"};
  // Each mail is a day later than the one before, so the order of saving is the order expected in
  // the lists.
  int day = 0;
  for (const char* contact : contacts)
    Save(MakeMail(std::string("M-") + contact, "Shopa", contact, ++day));
  Save(MakeMail("other", "Shopb", "li", ++day));
  Save(MakeMail("gone", "Shopa", "li", ++day));
  TDb::Delete(AccountPath().get(), "gone");
  auto platform = PlatformPath("Shopa");
  struct Case {
    const char* Contact;
    std::vector<std::string> Ids;
  } cases[] = {
      {"li", {"M-li", "M-LI"}},
      {"l_ly", {"M-l_ly"}},
      {"50%", {"M-50%"}},
      {"%", {}},
      {"", {"M-li", "M-lily", "M-LI", "M-l_ly", "M-50%", "M-5000"}},
  };
  // Vectors are compared, so the order counts too: oldest first. An empty contact takes all six of
  // Shopa's undeleted mails, while "%" is an ordinary name that nobody has.
  for (const Case& c : cases)
    EXPECT_EQ(IdTexts(TDb::GetInquiryIdlist(platform.get(), c.Contact, "")), c.Ids) << c.Contact;
  // The text for all platforms, used as the platform id, lifts the limit to one platform: Shopb's
  // "other" joins in, but the deleted "gone" stays out.
  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(PlatformPath(kTextAllPlatforms).get(), "LI", "")),
              ElementsAre("M-li", "M-LI", "other"));
}

TEST_F(CloudMailStoreTest, ASearchTextKeepsTheMailsThatHoldItInSubjectFromOrTo) {
  // Each mail differs from the next only in its id, its day and the one field that aSet fills, so
  // a hit or a miss points to that field.
  auto make = [&](const char* aId, int aDay, auto aSet) {
    auto mail = MakeMail(aId, "Shopa", "li", aDay);
    aSet(*mail);
    Save(mail);
  };
  make("subject", 1, [](TRcCloudMail& m) { m.SetSubject("PUMPS"); });
  make("from", 2, [](TRcCloudMail& m) { m.SetFrom("pumps@example.com"); });
  make("to", 3, [](TRcCloudMail& m) { m.SetTto("Pumps Ltd <x@example.com>"); });
  make("summary", 4, [](TRcCloudMail& m) { m.SetMailSummary("pumps"); });
  make("tarsubject", 5, [](TRcCloudMail& m) { m.SetTarSubject("pumps"); });
  auto platform = PlatformPath("Shopa");
  // Case is ignored, so "PUMPS" is found. The summary and the translated subject hold the word
  // too, but they are not searched.
  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(platform.get(), "li", "pumps")),
              ElementsAre("subject", "from", "to"));
  EXPECT_THAT(IdTexts(TDb::GetInquiryIdlist(platform.get(), "li", "valves")), IsEmpty());
  EXPECT_EQ(TDb::GetInquiryIdlist(platform.get(), "li", "")->GetCount(), 5);
}

TEST(TSqliteDbCloudMail, CheckFilterTriesAllThreeTexts) {
  EXPECT_TRUE(TDb::CheckFilter("", "", "", ""));
  EXPECT_TRUE(TDb::CheckFilter("ab", "xABx", "", ""));
  EXPECT_TRUE(TDb::CheckFilter("ab", "", "xaBx", ""));
  EXPECT_TRUE(TDb::CheckFilter("ab", "", "", "Ab"));
  // The text must occur as a whole: "a b" has both letters but apart, "ba" has them reversed and
  // "a" has only one.
  EXPECT_FALSE(TDb::CheckFilter("ab", "a b", "ba", "a"));
}

// The address book: per mail From before To, the newest mail first.
TEST_F(CloudMailStoreTest, TheContactListTakesFromBeforeToNewestMailsFirst) {
  auto older = MakeMail("M1", "Shopa", "a", 1);
  older->SetFrom("Old Sender <old@example.com>");
  older->SetTto("me@example.com");
  Save(older);
  auto newer = MakeMail("M2", "Shopa", "b", 2);
  // The comma stands inside quotes and does not split the entry, so "Li, Lei" stays one name.
  newer->SetFrom("\"Li, Lei\" <li@example.com>");
  // An encoded name, then a group: the name is decoded to 张三, while the group's label and closing
  // semicolon vanish and its two members become entries without a name.
  newer->SetTto("=?UTF-8?B?5byg5LiJ?= <zhang@example.com>, team: x@example.com, y@example.com;");
  Save(newer);
  // A mail with neither From nor To adds no entry, not even an empty one.
  auto empty = MakeMail("M0", "Shopa", "c", 0);
  Save(empty);

  // The contact list is read through the account's fetch database and not through an account path,
  // so the account is fetched first.
  auto account = Stored(Accounts().GetAccount(AccountPath().get()));
  auto fetch = account->FetchDb();
  auto list = vostra::MakeRef<TRcMailContactList>();
  TDb::GetMailContactList(fetch.get(), list.get());
  EXPECT_THAT(Contacts(*list),
              ElementsAre(Pair("Li, Lei", "li@example.com"), Pair("张三", "zhang@example.com"),
                          Pair("", "x@example.com"), Pair("", "y@example.com"),
                          Pair("Old Sender", "old@example.com"), Pair("", "me@example.com")));

  // Nothing without a database or a list.
  TDb::GetMailContactList(TRcSimpleFetchDb::Create(nullptr).get(), list.get());
  TDb::GetMailContactList(nullptr, list.get());
  TDb::GetMailContactList(fetch.get(), nullptr);
  // Still the six entries from above: the calls without a database neither added to the list nor
  // cleared it.
  EXPECT_EQ(list->GetCount(), 6);
}

// An entry with only a name or only an address is kept, so readers of the list must expect either
// to be empty. A null list is ignored.
TEST(TSqliteDbCloudMail, AppendingSkipsEntriesWithNeitherNameNorAddress) {
  auto list = vostra::MakeRef<TRcMailContactList>();
  TDb::AppendMailListToContactList({{"Li", ""}, {"", ""}, {"", "a@b.c"}}, list.get());
  EXPECT_THAT(Contacts(*list), ElementsAre(Pair("Li", ""), Pair("", "a@b.c")));
  TDb::AppendMailListToContactList({{"x", "y"}}, nullptr);
}

// Each call answers as if the record were not there: false, null, or 1 from Delete. The lists come
// back null and not empty, so callers have to check before counting.
TEST_F(CloudMailStoreTest, WithoutAnAccountDatabaseNothingIsFoundOrWritten) {
  auto path = AccountPath("nodb01");
  auto mail = MakeMail("M1", "Shopa", "li");
  EXPECT_FALSE(TDb::Save(path.get(), mail.get()));
  EXPECT_FALSE(TDb::Load(path.get(), "M1"));
  EXPECT_EQ(TDb::Delete(path.get(), "M1"), 1);
  EXPECT_FALSE(TDb::MailExists(path.get(), "M1"));
  EXPECT_FALSE(TDb::QuellinUidExists(path.get(), ""));
  EXPECT_FALSE(TDb::GetIds(path.get()));
  EXPECT_FALSE(TDb::GetPlatformIds(path.get()));
  EXPECT_FALSE(TDb::GetSendingFolderMails(path.get(), cmsrsSendToQuellin));
  EXPECT_FALSE(TDb::GetInquiryIdlist(PlatformPath("Shopa", "nodb01").get(), "", ""));
  EXPECT_FALSE(TDb::SaveSendReceiveState(path->Append(mail->ResId()).get(), cmsrsSendOk));
  // Neither reading nor saving may create the database file as a side effect.
  EXPECT_FALSE(fs::exists(FRoot.AccountsFolder() / "nodb01" / "Account.db"));
}

TEST_F(CloudMailStoreTest, FailedWritesRollBackAndPassTheErrorOn) {
  Save(MakeMail("M1", "Shopa", "li"));
  // The triggers make chosen writes fail inside SQLite: an update that sets state 9 or leaves the
  // row marked as deleted, and an insert with the subject "boom". Other writes go through.
  OpenDb()->ExecSQL(
      "create trigger [refuse] before update on [CloudMail] when new.[SendReciveState] = 9 or "
      "new.[DeleteFlag] = 1 begin select raise(abort, 'refused'); end;"
      "create trigger [refuse_insert] before insert on [CloudMail] when new.[Subject] = 'boom' "
      "begin select raise(abort, 'refused'); end;");
  auto path = AccountPath()->Append(TRcResId::Create(rtCloudMail, "M1").get());
  auto bad = MakeMail("M2", "Shopa", "li");
  bad->SetSubject("boom");
  EXPECT_THROW(TDb::Save(AccountPath().get(), bad.get()), ESQLiteException);
  EXPECT_THROW(TDb::SaveSendReceiveState(path.get(), static_cast<TCloudMailSendReceiveState>(9)),
               ESQLiteException);
  EXPECT_THROW(TDb::Delete(AccountPath().get(), "M1"), ESQLiteException);
  EXPECT_FALSE(TDb::MailExists(AccountPath().get(), "M2"));
  // The account can still be written after three failures; a transaction left open by one of them
  // would get in the way. It also needs M1 to be unmarked, since the trigger refuses every update
  // that leaves DeleteFlag at 1.
  EXPECT_TRUE(TDb::SaveSendReceiveState(path.get(), cmsrsSendOk));
  EXPECT_EQ(TDb::Load(AccountPath().get(), "M1")->SendReciveState(), cmsrsSendOk);
  // Only M1 is left; the refused insert of M2 left no row behind.
  EXPECT_EQ(Rows(), 1);
}

}  // namespace
