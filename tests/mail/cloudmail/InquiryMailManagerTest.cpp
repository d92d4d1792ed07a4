/*
 * Checks the inquiry-mail manager against a real account database: saving and deleting, lists with
 * their sorting and filters, operations on one contact's mails, notifications, and the stored
 * parts of a mail. Most tests save a few rows whose values are picked to tell two rules apart,
 * then compare lists of ids, where the order counts too. Notifications are compared as a complete
 * list, so an extra or missing one fails the test. Paths to an account without a database appear
 * in two tests to show that asking about it creates nothing on disk.
 */
#include <filesystem>
#include <fstream>

#include "framework/rc/ContainerErrors.h"
#include "inquiry/Texts.h"
#include "inquiry/config/LanguageManager.h"
#include "inquiry/mail/MailComplex.h"
#include "inquiry/mail/MailComplexFile.h"
#include "inquiry/mime/EmailAddress.h"
#include "tests/mail/cloudmail/CloudMailFixture.h"
#include "tests/support/Raised.h"

using namespace cloudmail_test;
using namespace inquiry;
using orvane::test::RaisedText;

namespace fs = std::filesystem;

TEST_F(CloudMailTest, SavingTellsAddedOrChangedAndDeletingAMissingMailRaises) {
  auto mail = TInquiryMailManager::CreateCloudMail();
  mail->SetSubject("offer");
  const Ref<TRcResPath> account = AccountPath();
  // The mail has no row yet, so this adds one and the account is told that its list changed. The
  // returned path leads to the new mail.
  const Ref<TRcResPath> saved = Mails().SaveCloudMail(account.get(), mail.get());
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->Equals(MailPath(account.get(), mail->ResId()->Id()).get()));
  const Ref<TRcResPath> platform = PlatformPath("P1");
  // The row exists now, so the second save is a content change. The notification repeats the path
  // that was passed in, here the platform's and not the mail's.
  Mails().SaveCloudMail(platform.get(), mail.get());
  EXPECT_TRUE(Mails().SaveSendReceiveState(saved.get(), cmsrsSendOk));
  EXPECT_EQ(FObserver->Events, (std::vector<std::string>{"changed " + account->ToString(),
                                                         "content " + platform->ToString(),
                                                         "content " + saved->ToString()}));
  EXPECT_EQ(Mails().GetCloudMail(saved.get())->SendReciveState(), cmsrsSendOk);

  FObserver->Events.clear();
  Mails().DeleteCloudMail(saved.get());
  EXPECT_EQ(FObserver->Events, (std::vector<std::string>{"changed " + account->ToString()}));
  EXPECT_TRUE(Mails().GetCloudMail(saved.get())->DeleteFlag()) << "the row stays, marked";

  FObserver->Events.clear();
  // Deleting an unknown mail raises and tells nobody, while merely asking for it, as below, gives
  // null.
  const Ref<TRcResPath> missing = MailPath(account.get(), "nosuchmail");
  EXPECT_EQ(RaisedText([&] { Mails().DeleteCloudMail(missing.get()); }),
            LanguageManager()->LanguageId(kLangRecordNotExists));
  EXPECT_TRUE(FObserver->Events.empty());
  EXPECT_FALSE(Mails().GetCloudMail(missing.get()));
}

TEST_F(CloudMailTest, TruncateMailsEmptiesTheMailTablesAndLeavesInquiriesAndPartFiles) {
  Save({.Id = "m1", .Contact = "li@x.org"});
  auto db = OpenDb();
  // The rows for the parts are written by hand, so the tables hold something to empty without a
  // complete mail being stored.
  db->ExecSQL("insert into [MailComplex]([Id], [Deleted], [Promot]) values('m1', 0, 0)");
  db->ExecSQL(
      "insert into [MailComplexFile]([Id], [ComplexId], [Deleted], [Type], [SortNumber], [Valid], "
      "[ContentId], [FileName], [NeedTranslate]) values('p1', 'm1', 0, 2, 0, 1, '', 'a.html', 0)");
  db->ExecSQL("insert into [CloudInquiry]([Id], [Buyer]) values('i1', 'buyer')");
  // Closes the test's own connection, so the manager empties the tables without a second one open
  // on the same file.
  db.reset();
  const fs::path part = FRoot.AccountsFolder() / kAccount / "Mails" / "p1.mcf";
  // No mail was stored through the manager, so the folder may not exist yet, and a stream would
  // not create it.
  fs::create_directories(part.parent_path());
  std::ofstream(part) << "<html></html>";

  EXPECT_TRUE(Mails().TruncateMails(AccountPath().get()));
  // The counts have no condition on the deleted mark, so the rows must really be gone.
  // DeleteCloudMail, in contrast, leaves its row marked.
  for (const char* table : {"CloudMail", "MailComplex", "MailComplexFile"})
    EXPECT_EQ(Count(std::string("select count(*) from [") + table + "]"), 0) << table;
  EXPECT_EQ(Count("select count(*) from [CloudInquiry]"), 1);
  EXPECT_TRUE(fs::exists(part));

  // For an account that was never saved the call returns false and must not create its folder on
  // the way.
  const Ref<TRcResPath> noDb = Accounts().GetAccountResPath("nodb01");
  EXPECT_FALSE(Mails().TruncateMails(noDb.get()));
  EXPECT_FALSE(fs::exists(FRoot.AccountsFolder() / "nodb01"));
}

// Contacts that a pattern match would mix up: "li" is a part of "lily", and
// "_" is a wildcard of LIKE.
TEST_F(CloudMailTest, PerContactOperationsTakeTheWholeContactWithoutRegardToCase) {
  // The day is the character code of the id, 97 for "a" up to 100 for "d", so the mails age in the
  // order of their letters.
  for (const auto& [id, contact] : std::vector<std::pair<std::string, std::string>>{
           {"a", "li"}, {"b", "lily"}, {"c", "LI"}, {"d", "l_ly"}})
    Save({.Id = id, .Contact = contact, .Day = static_cast<int>(id[0])});
  Save({.Id = "e", .Platform = "P2", .Contact = "li"});
  const Ref<TRcResPath> platform = PlatformPath("P1");

  // Both spellings of the contact match and the older mail comes first. "lily" is left out
  // although it begins with the same letters.
  EXPECT_EQ(Ids(Mails().GetInquiryIds(platform.get(), "li")), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Ids(Mails().GetInquiryIds(platform.get(), "l_ly")), (std::vector<std::string>{"d"}));
  // An empty contact sets no condition and gives the platform's four mails; "e" is on P2.
  EXPECT_EQ(Ids(Mails().GetInquiryIds(platform.get(), "")),
            (std::vector<std::string>{"a", "b", "c", "d"}));
  // True while the contact has at least one unread mail.
  EXPECT_TRUE(Mails().HasNoSeenMail(platform.get(), "LI"));
  EXPECT_EQ(Mails().GetNewMailContacts(platform.get()), 4) << "li and LI are two contact texts";

  // The flag reaches "a" and "c", whose contacts differ in case alone. Unread mails remain for
  // "lily" and "l_ly", hence the 2 further down.
  Mails().SaveMailReadedFlag(platform.get(), "li", true);
  EXPECT_EQ(FObserver->Events, (std::vector<std::string>{"flag " + platform->ToString()}));
  EXPECT_FALSE(Mails().HasNoSeenMail(platform.get(), "li"));
  EXPECT_TRUE(Mails().HasNoSeenMail(platform.get(), "lily"));
  EXPECT_TRUE(Mails().HasNoSeenMail(platform.get(), "l_ly"));
  EXPECT_FALSE(Mails().GetCloudMail(AccountPath().get(), "e")->SeenFlag()) << "another platform";
  EXPECT_EQ(Mails().GetNewMailContacts(platform.get()), 2);

  FObserver->Events.clear();
  // The contact's path ends in the id of one of its mails, and the contact's text is passed
  // separately. Observers are told of the platform above that path.
  const Ref<TRcResPath> contact = platform->Append(TRcResId::Create(rtEmailContact, "a").get());
  Mails().DeleteCloudMail(contact.get(), "li");
  EXPECT_EQ(FObserver->Events, (std::vector<std::string>{"changed " + platform->ToString()}));
  EXPECT_EQ(Ids(Mails().GetInquiryIds(platform.get(), "")), (std::vector<std::string>{"b", "d"}));
  // Over all platforms the contact still has "e": deleting on P1 did not reach P2.
  EXPECT_EQ(Ids(Mails().GetInquiryIds(PlatformPath(kTextAllPlatforms).get(), "li")),
            (std::vector<std::string>{"e"}));
}

TEST_F(CloudMailTest, MailListsFollowTheSortModeAndFilters) {
  // Sizes, days, flags and letter case are chosen so that the five sort modes give five different
  // orders. "gone" is marked deleted and still listed, while "other" is left out for its platform.
  Save({.Id = "big", .Size = 300, .Day = 1, .Seen = true, .Subject = "Beta"});
  Save({.Id = "old", .Size = 100, .Day = 2, .Subject = "alpha", .From = "ann@x.org"});
  Save({.Id = "new", .Size = 100, .Day = 3, .Seen = true, .Subject = "Gamma", .To = "Bob@y.org"});
  Save({.Id = "gone", .Size = 200, .Day = 4, .Deleted = true, .Subject = "delta"});
  Save({.Id = "other", .Platform = "P2", .Size = 1, .Day = 5});
  const Ref<TRcResPath> platform = PlatformPath("P1");

  struct Case {
    int SortMode;
    std::vector<std::string> Ids;
  };
  // By default the newest comes first. Subjects sort with capitals ahead of small letters: Beta,
  // Gamma, alpha, delta. Sizes go up, and the tie at 100 is settled by the newer mail. The last
  // two put unread or read mails in front, again newest first within each group: "gone" (day 4)
  // and "old" (day 2) are the unread ones.
  for (const Case& c :
       std::vector<Case>{{TInquiryMailManager::gmosmDefault, {"gone", "new", "old", "big"}},
                         {TInquiryMailManager::gmosmSubject, {"big", "new", "old", "gone"}},
                         {TInquiryMailManager::gmosmSize, {"new", "old", "gone", "big"}},
                         {TInquiryMailManager::gmosmReadedFlag, {"gone", "old", "new", "big"}},
                         {TInquiryMailManager::gmosmNoReadedFlag, {"new", "big", "gone", "old"}}}) {
    auto opertion = TInquiryMailManager::TGetMailsOpertion::Create();
    opertion->SetSortMode(static_cast<TInquiryMailManager::TGetMailsOpertionSortMode>(c.SortMode));
    EXPECT_EQ(Ids(Mails().GetMails(platform.get(), opertion.get())), c.Ids) << c.SortMode;
  }
  EXPECT_EQ(Ids(Mails().GetMails(platform.get())),
            (std::vector<std::string>{"gone", "new", "old", "big"}));

  auto opertion = TInquiryMailManager::TGetMailsOpertion::Create();
  // A mode outside the known ones gives null, neither an empty list nor the default order.
  opertion->SetSortMode(static_cast<TInquiryMailManager::TGetMailsOpertionSortMode>(5));
  EXPECT_FALSE(Mails().GetMails(platform.get(), opertion.get()));

  opertion->SetSortMode(TInquiryMailManager::gmosmDefault);
  // The two filters are joined by "or": "old" matches by its sender and "new" by its recipient,
  // and no mail matches both. Case does not matter.
  opertion->SetFromContainText("ANN");
  opertion->SetToContainText("bob@");
  EXPECT_EQ(Ids(Mails().GetMails(platform.get(), opertion.get())),
            (std::vector<std::string>{"new", "old"}));
  // The same two mails in the opposite order: this list runs from old to new, GetMails from new to
  // old.
  EXPECT_EQ(Ids(Mails().GetInquiryIds(platform.get(), "", opertion.get())),
            (std::vector<std::string>{"old", "new"}));
  opertion->SetToContainText("");
  // "alpha" is the subject of "old", so a search across columns would find it.
  opertion->SetFromContainText("alpha");
  EXPECT_EQ(Ids(Mails().GetInquiryIds(platform.get(), "", opertion.get())),
            std::vector<std::string>{})
      << "each text is looked for only in its own column";
  // The filters stay in the object between calls; an empty text switches one off.
  opertion->SetFromContainText("");
  opertion->SetToContainText("");
  opertion->SetSubjectContainText("ALPHA");
  EXPECT_EQ(Ids(Mails().GetInquiryIds(platform.get(), "", opertion.get())),
            (std::vector<std::string>{"old"}));
}

TEST_F(CloudMailTest, ContactsAreNamedByTheirNewestMail) {
  Save({.Id = "a1", .Contact = "ann@x.org", .Day = 1, .Subject = "first"});
  Save({.Id = "b1", .Contact = "bob@y.org", .Day = 2, .Subject = "hello"});
  Save({.Id = "a2", .Contact = "ann@x.org", .Day = 3, .Subject = "second"});
  Save({.Id = "c1", .Contact = "cy@z.org", .Day = 4, .Deleted = true});
  const Ref<TRcResPath> platform = PlatformPath("P1");

  // Each contact is represented by the id of its newest mail, and the contacts are ordered by that
  // mail: "a2" is from day 3, "b1" from day 2. The deleted "c1" is its contact's one mail, so that
  // contact does not appear.
  EXPECT_EQ(Ids(Mails().GetInquiryContactIds(platform.get())),
            (std::vector<std::string>{"a2", "b1"}));
  auto opertion = TInquiryMailManager::TGetMailsOpertion::Create();
  opertion->SetSubjectContainText("HELLO");
  const auto filtered = Mails().GetInquiryContactIds(platform.get(), opertion.get());
  EXPECT_EQ(Ids(filtered), (std::vector<std::string>{"b1"}));
  // The id's text belongs to a mail, but its type is that of a contact, so it can be appended to a
  // platform's path as a contact.
  EXPECT_EQ(filtered->GetItem(0)->Typ(), rtEmailContact);
}

TEST_F(CloudMailTest, TheReadFlagOfOneMailChangesOnlyItsRowAndTellsNobody) {
  Save({.Id = "m1"});
  Save({.Id = "m2"});
  const Ref<TRcResPath> path = MailPath(PlatformPath("P1").get(), "m1");
  Mails().SaveMailReadedFlag(path.get(), true);
  // Setting the flag again to the value it has is allowed and changes nothing.
  Mails().SaveMailReadedFlag(path.get(), true);
  EXPECT_TRUE(Mails().GetCloudMail(path.get())->SeenFlag());
  EXPECT_FALSE(Mails().GetCloudMail(AccountPath().get(), "m2")->SeenFlag());
  // A mail that does not exist is passed over without raising, unlike in DeleteCloudMail. The
  // contact form of this call reports a flag change; the one-mail form stays silent.
  Mails().SaveMailReadedFlag(MailPath(AccountPath().get(), "none").get(), true);
  Mails().RemoveNotReadedFlagNewMail(path.get());
  EXPECT_TRUE(FObserver->Events.empty());
}

TEST_F(CloudMailTest, ABatchDeliversEachPathOnceContentBeforeFlags) {
  Save({.Id = "m1", .Contact = "ann@x.org"});
  const Ref<TRcResPath> platform = PlatformPath("P1");
  const Ref<TRcResPath> path = MailPath(platform.get(), "m1");
  auto mail = Mails().GetCloudMail(path.get());

  Mails().BeginUpdate();
  // Batches nest: the first EndUpdate closes this inner one and must not deliver anything yet.
  Mails().BeginUpdate();
  Mails().SaveCloudMail(path.get(), mail.get());
  // The contact's flag is changed three times, once through the mail's path and twice through the
  // platform's, back and forth. One flag event comes out, for the platform.
  Mails().SaveMailReadedFlag(path.get(), "ann@x.org", true);
  Mails().SaveMailReadedFlag(platform.get(), "ann@x.org", false);
  Mails().SaveMailReadedFlag(platform.get(), "ann@x.org", true);
  Mails().SaveCloudMail(path.get(), mail.get());
  Mails().EndUpdate();
  EXPECT_TRUE(FObserver->Events.empty()) << "held until the outermost batch ends";
  Mails().EndUpdate();
  // Five saves end in two events. The content event leads although the last flag change came
  // before the second content save.
  EXPECT_EQ(FObserver->Events, (std::vector<std::string>{"content " + path->ToString(),
                                                         "flag " + platform->ToString()}));
}

TEST_F(CloudMailTest, UpdateMailByMailComplexTakesTheHeaderAndTheContactByDirection) {
  auto complex = TRcMailComplex::Create();
  // A reference into the mail, so changing header.To later also changes what the next update
  // reads.
  TMyIdMessage& header = complex->MessageHeader();
  header.MsgId = "<m1@x.org>";
  header.Subject = "Quote, please";
  header.From = {{"Ann, Sales", "ann@x.org"}};
  header.To = {{"", "bob@y.org"}, {"Cy", "cy@z.org"}};
  header.Date = vostra::TDateTime::FromDays(45001.5);
  const fs::path raw = FRoot.DataFolder() / "raw.eml";
  // The record's size comes from this raw file, 1234 bytes, and not from the header or the body.
  std::ofstream(raw) << std::string(1234, 'x');
  complex->Raw()->SetFileName(raw.string());
  complex->Raw()->SetValid(true);

  auto mail = TInquiryMailManager::CreateCloudMail();
  // Type 1 takes the contact from the recipients, type 2 from the sender; the test switches the
  // type on the same mail to see both.
  mail->SetMailType(1);
  // An old value shows that the contact is cleared when there is no single one, not left standing.
  mail->SetContactEmail("stale@x.org");
  TInquiryMailManager::UpdateMailByMailComplex(mail.get(), complex.get());
  EXPECT_EQ(mail->MessageId(), "<m1@x.org>");
  EXPECT_EQ(mail->Subject(), "Quote, please");
  // The name holds a comma, which also separates addresses, so it is quoted. "Cy" needs no quotes,
  // and an address without a name is written without brackets.
  EXPECT_EQ(mail->From(), "\"Ann, Sales\" <ann@x.org>");
  EXPECT_EQ(mail->Tto(), "bob@y.org, Cy <cy@z.org>");
  // One half is exact in binary, so the date can be compared for equality.
  EXPECT_EQ(mail->Date().ToDays(), 45001.5);
  EXPECT_EQ(mail->Size(), 1234);
  EXPECT_FALSE(mail->HasAttachmentFlag());
  EXPECT_EQ(mail->ContactEmail(), "") << "a sent mail to two recipients has no one contact";

  // Leaves one recipient, who then becomes the contact.
  header.To.pop_back();
  TInquiryMailManager::UpdateMailByMailComplex(mail.get(), complex.get());
  EXPECT_EQ(mail->ContactEmail(), "bob@y.org");
  mail->SetMailType(2);
  TInquiryMailManager::UpdateMailByMailComplex(mail.get(), complex.get());
  EXPECT_EQ(mail->ContactEmail(), "ann@x.org");
  EXPECT_EQ(FirstEmailAddress(mail->From()), "ann@x.org") << "the text reads back";
}

TEST_F(CloudMailTest, AMailsPartsAreKeptInTheAccountsMailsFolderUnderTheMailsId) {
  const Ref<TRcResPath> path = MailPath(AccountPath().get(), "m1");
  EXPECT_FALSE(Mails().LoadMailComplex(path.get())) << "nothing stored yet";

  auto mail = TRcMailComplex::Create();
  mail->BuildEmptyWithRawNoVaild();
  mail->MessageHeader().Subject = "offer";
  mail->HtmlBody()->WriteHtmlContent("<p>price list</p>");
  Mails().SaveMailComplex(path.get(), mail.get());
  // Saving null raises an error that names the argument; the mail stored just before stays as it
  // was and is loaded below.
  EXPECT_EQ(RaisedText([&] { Mails().SaveMailComplex(path.get(), nullptr); }),
            vostra::EArgumentNil("aMailComplex").Message());

  const fs::path folder = FRoot.AccountsFolder() / kAccount / kTextMailsFolder;
  // The row in the database has the mail's own id, while the content lies in files in the folder,
  // so both places are checked.
  EXPECT_EQ(Count("select count(*) from [MailComplex] where [Id] = 'm1'"), 1);
  EXPECT_FALSE(fs::is_empty(folder));
  const Ref<TRcMailComplex> loaded = Mails().LoadMailComplex(path.get());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->MessageHeader().Subject, "offer");
  EXPECT_NE(loaded->HtmlBody()->ReadHtmlContent().find("price list"), std::string::npos);
  Mails().DeleteMailComplex(path.get());
  EXPECT_TRUE(Mails().LoadMailComplex(path.get())) << "sweeping takes only superseded parts";

  // Without a database, loading quietly gives null but saving raises, and neither creates the
  // account's folder.
  const Ref<TRcResPath> noDb = MailPath(Accounts().GetAccountResPath("nodb01").get(), "m1");
  EXPECT_FALSE(Mails().LoadMailComplex(noDb.get()));
  EXPECT_EQ(RaisedText([&] { Mails().SaveMailComplex(noDb.get(), mail.get()); }),
            kTextMailDbNotOpen)
      << "a mail without a database to keep it is not dropped unnoticed";
  EXPECT_FALSE(fs::exists(FRoot.AccountsFolder() / "nodb01"));
}
