/*
 * Checks the mail accounts from their defaults to their deletion, through the manager and through
 * the SQLite record behind an account. Accounts.db lists the accounts with their order and delete
 * mark, while each saved account keeps its settings as Info rows in the Account.db of its own
 * folder. The manager caches the records it hands out, so tests that must see stored values create
 * a fresh record or open the database themselves. A record has no database until it is saved or
 * its database is created, and calls that need one are refused before that.
 */
#include <set>

#include "framework/platform/Paths.h"
#include "inquiry/Texts.h"
#include "inquiry/config/ConfigManager.h"
#include "inquiry/data/AccountTables.h"
#include "tests/mail/account/AccountFixture.h"
#include "tests/support/Raised.h"

using namespace account_test;
using namespace inquiry;
using orvane::test::RaisedText;
using vostra::Ref;
using vostra::TDateTime;

namespace {

// Returns the first column of each row as text, in the order of the query, and an empty list when
// there are no rows. Numbers come as text too, so an order of 1 is compared as "1".
std::vector<std::string> Column(TSQLiteDatabase& aDb, const std::string& aSql) {
  std::vector<std::string> values;
  auto rows = aDb.GetUniTable(aSql);
  for (; !rows->Eof(); rows->Next()) values.push_back(rows->FieldAsString(0));
  return values;
}

}  // namespace

// Asking for an unknown account gives a record with the defaults instead of nil. That record is
// cached, yet the account neither exists nor is listed, and no folder is made until it is saved.
TEST_F(AccountTest, AnAccountWithoutDatabaseHasTheDefaultsAndStaysWithoutOne) {
  Ref<TRcAccount> account = Accounts().GetAccount(Id("trader01").get());
  ASSERT_TRUE(account);
  const TAccountValues v = account->Values();
  EXPECT_EQ(v.Pop3Port, 110);
  EXPECT_EQ(v.SmtpPort, 25);
  EXPECT_EQ(v.AutoReveiveSendInterval, 10);
  EXPECT_TRUE(v.SmtpUsePop3);
  EXPECT_TRUE(v.AutoReveiveSend);
  EXPECT_FALSE(v.Pop3UseSsl || v.SmtpUseSsl || v.UseSign);
  EXPECT_EQ(v.ReceiveMailType, rmmAll);
  // The default earliest date lies in the year 100, far before any mail, so by default it holds
  // nothing back; it is decoded to compare its parts.
  const auto earliest = v.AutoReveiveEarliestDate.Decode();
  EXPECT_EQ(std::tie(earliest.Year, earliest.Month, earliest.Day, earliest.Hour),
            std::make_tuple(100, 1, 1, 0));
  EXPECT_EQ(v.Name, "");
  // Without a name the text falls back to the type and id; once a name is set, the name alone is
  // shown.
  EXPECT_EQ(account->ToString(), "<id: CloudAccount:trader01>");

  EXPECT_FALSE(Stored(account)->HasDb());
  EXPECT_FALSE(fs::exists(FRoot.AccountsFolder())) << "looking at an account writes nothing";
  EXPECT_EQ(Accounts().GetAccount(Id("trader01").get()).get(), account.get()) << "cached";
  EXPECT_FALSE(Accounts().AccountExistsByResPath(Accounts().GetAccountResPath("trader01").get()));
  EXPECT_TRUE(Ids(Accounts().GetAccounts()).empty());

  account->SetName("Trader One");
  EXPECT_EQ(account->ToString(), "Trader One");
}

TEST_F(AccountTest, SavingMakesTheDatabaseAndListsTheAccountsInTheirOrder) {
  auto first = Accounts().GetAccount(Id("trader01").get());
  Accounts().SaveAccount(first.get());
  EXPECT_TRUE(Stored(first)->HasDb());
  EXPECT_TRUE(fs::is_regular_file(DbFile("trader01")));
  EXPECT_TRUE(Accounts().AccountExistsByResPath(Accounts().GetAccountResPath("trader01").get()));

  auto second = Accounts().CreateNewAccount();
  EXPECT_EQ(second->ResId()->Id().size(), 32u);
  Accounts().SaveAccount(second.get());
  Accounts().SaveAccount(first.get());  // saving again keeps the place

  // Opens the directory database directly, so the order is checked as stored and not as the
  // manager presents it.
  TSQLiteDatabase directory(FRoot.AccountsFolder() / "Accounts.db");
  // "trader01" was saved first, then the new account, then "trader01" again. If the repeated save
  // took a new place or a second row, the values would no longer be 1 and 2.
  EXPECT_EQ(Column(directory, "select [Order] from [Account] order by [Order]"),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(directory.GetTableValue("pragma user_version"), 1);
  EXPECT_EQ(Ids(Accounts().GetAccounts()),
            (std::vector<std::string>{"trader01", second->ResId()->Id()}));

  // The Info rows in their fixed order, one per setting.
  auto db = OpenDb("trader01");
  // Sorting by rowid gives the order in which the rows were inserted, so this list checks the
  // sequence as well as the set of names. A setting added to the record has to be added here at
  // its place.
  EXPECT_EQ(Column(*db, "select [Field] from [Info] order by rowid"),
            (std::vector<std::string>{"Name",
                                      "Email",
                                      "Pop3Host",
                                      "Pop3Port",
                                      "Pop3User",
                                      "Pop3Password",
                                      "Pop3UseSsl",
                                      "SmtpHost",
                                      "SmtpPort",
                                      "SmtpUser",
                                      "SmtpPassword",
                                      "SmtpUsePop3",
                                      "SmtpUseSsl",
                                      "AutoReveiveSend",
                                      "AutoReveiveSendInterval",
                                      "AutoReveiveEarliestDate",
                                      "UseSign",
                                      "Nickname",
                                      "Icon",
                                      "SignName",
                                      "Signature",
                                      "ReceiveMailType"}));
}

// Observers get "changed" when the list of accounts changes and "content:" with the id when a
// listed account is saved again. Creating the record and setting its address report nothing by
// themselves; only the saves and the delete do.
TEST_F(AccountTest, ObserversHearOfANewAccountThenOfItsChanges) {
  auto observer = vostra::MakeRef<RecordingObserver>();
  Accounts().RegisterObserver(observer);
  // A second registration of the same observer is refused; otherwise it would hear each event
  // twice.
  EXPECT_EQ(RaisedText([&] { Accounts().RegisterObserver(observer); }), kTextObserverRegistered);

  auto account = Accounts().CreateNewAccount("trader01");
  Accounts().SaveAccount(account.get());
  account->SetEmail("a@example.com");
  Accounts().SaveAccount(account.get());
  Accounts().DeleteAccount(account->ResId());
  EXPECT_EQ(observer->Events, (std::vector<std::string>{"changed", "content:trader01", "changed"}));
  Accounts().UnregisterObserver(observer);
}

// Deleting takes two steps. The first call sets [Delete] to 1 and hides the account from lookups
// and lists; a call on a row already marked removes the row, and its folder too if that is empty.
TEST_F(AccountTest, DeletingMarksThenRemovesAndTheFolderGoesOnlyWhenEmpty) {
  auto account = Accounts().GetAccount(Id("trader01").get());
  Accounts().SaveAccount(account.get());
  const fs::path folder = DbFile("trader01").parent_path();
  // Opens the directory anew for each call and closes it on return, so it shows the stored state
  // at that moment and holds no connection during the deletes.
  auto deleteValue = [&] {
    TSQLiteDatabase directory(FRoot.AccountsFolder() / "Accounts.db");
    return Column(directory, "select [Delete] from [Account] where [id] = 'trader01'");
  };

  Accounts().DeleteAccount(account->ResId());
  EXPECT_EQ(deleteValue(), std::vector<std::string>{"1"});
  EXPECT_FALSE(Accounts().AccountExistsByResPath(Accounts().GetAccountResPath("trader01").get()));
  EXPECT_TRUE(Ids(Accounts().GetAccounts()).empty());
  // A job that still holds the record keeps working with it.
  EXPECT_TRUE(Stored(account)->HasDb());
  // The old record is still held by this test, so its address can't be reused, and a different
  // pointer proves that a new record was made.
  EXPECT_NE(Accounts().GetAccount(Id("trader01").get()).get(), account.get()) << "left the cache";

  // The row is marked already, so this call removes it. Account.db still lies in the folder, which
  // therefore stays.
  Accounts().DeleteAccount(account->ResId());
  EXPECT_TRUE(deleteValue().empty());
  EXPECT_TRUE(fs::is_directory(folder)) << "a folder with files stays";

  // Once the folder is empty, removing the row takes the folder too.
  Accounts().SaveAccount(account.get());
  // The save has listed the account again, so this delete only marks it; the one at the end
  // removes the row and looks at the folder.
  Accounts().DeleteAccount(account->ResId());
  // The database has to be closed before its file is removed, because Windows doesn't delete a
  // file that SQLite holds open.
  Stored(account)->CloseDb();
  account = nullptr;
  fs::remove(folder / "Account.db");
  Accounts().DeleteAccount(Id("trader01").get());
  EXPECT_TRUE(deleteValue().empty());
  EXPECT_FALSE(fs::exists(folder));
}

// Sets each value through its own setter, saves, and compares a freshly loaded record field by
// field. A setting that is not written, not read or mixed up with another shows up in its own
// line.
TEST_F(AccountTest, EverySettingSurvivesASaveAndALoad) {
  auto account = Accounts().CreateNewAccount("trader01");
  // The ports, the interval and the switches all differ from the defaults, for example 995 against
  // 110 and SmtpUsePop3 false against true. A setting lost on the way would fall back to its
  // default and fail the comparison.
  TAccountValues v;
  v.Name = "Li";
  v.Email = "li@example.com";
  v.Pop3Host = "pop.example.com";
  v.Pop3Port = 995;
  v.Pop3User = "li";
  v.Pop3Password = "p0p-secret";
  v.Pop3UseSsl = true;
  v.SmtpHost = "smtp.example.com";
  v.SmtpPort = 465;
  v.SmtpUser = "li@example.com";
  v.SmtpPassword = "smtp-secret";
  v.SmtpUsePop3 = false;
  v.SmtpUseSsl = true;
  v.AutoReveiveSend = false;
  v.AutoReveiveSendInterval = 30;
  v.AutoReveiveEarliestDate = TDateTime::Encode({2023, 5, 17, 0, 0, 0, 0});
  v.UseSign = true;
  // Text outside ASCII here and in SignName, and a CR LF in Signature, must come back unchanged.
  v.Nickname = "小李";
  v.Icon = "boy";
  v.SignName = "默认";
  v.Signature = "Best regards\r\nLi";
  account->SetName(v.Name);
  account->SetEmail(v.Email);
  account->SetPop3Host(v.Pop3Host);
  account->SetPop3Port(v.Pop3Port);
  account->SetPop3User(v.Pop3User);
  account->SetPop3Password(v.Pop3Password);
  account->SetPop3UseSsl(v.Pop3UseSsl);
  account->SetSmtpHost(v.SmtpHost);
  account->SetSmtpPort(v.SmtpPort);
  account->SetSmtpUser(v.SmtpUser);
  account->SetSmtpPassword(v.SmtpPassword);
  account->SetSmtpUsePop3(v.SmtpUsePop3);
  account->SetSmtpUseSsl(v.SmtpUseSsl);
  account->SetAutoReveiveSend(v.AutoReveiveSend);
  account->SetAutoReveiveSendInterval(v.AutoReveiveSendInterval);
  account->SetAutoReveiveEarliestDate(v.AutoReveiveEarliestDate);
  account->SetUseSign(v.UseSign);
  account->SetNickname(v.Nickname);
  account->SetIcon(v.Icon);
  account->SetSignName(v.SignName);
  account->SetSignature(v.Signature);
  Accounts().SaveAccount(account.get());
  // Written straight to the database after the save, so the load is tested with a receive type
  // other than the default rmmAll.
  SetInfo("trader01", "ReceiveMailType", "rmmForeign");

  // A record created directly goes round the manager's cache, which still has the saved one. Its
  // values can only come from the database.
  auto loaded = TRcAccountForSqlite::Create("trader01");
  const TAccountValues r = loaded->Values();
  EXPECT_EQ(r.Name, v.Name);
  EXPECT_EQ(r.Email, v.Email);
  EXPECT_EQ(r.Pop3Host, v.Pop3Host);
  EXPECT_EQ(r.Pop3Port, v.Pop3Port);
  EXPECT_EQ(r.Pop3User, v.Pop3User);
  EXPECT_EQ(r.Pop3Password, v.Pop3Password);
  EXPECT_EQ(r.Pop3UseSsl, v.Pop3UseSsl);
  EXPECT_EQ(r.SmtpHost, v.SmtpHost);
  EXPECT_EQ(r.SmtpPort, v.SmtpPort);
  EXPECT_EQ(r.SmtpUser, v.SmtpUser);
  EXPECT_EQ(r.SmtpPassword, v.SmtpPassword);
  EXPECT_EQ(r.SmtpUsePop3, v.SmtpUsePop3);
  EXPECT_EQ(r.SmtpUseSsl, v.SmtpUseSsl);
  EXPECT_EQ(r.AutoReveiveSend, v.AutoReveiveSend);
  EXPECT_EQ(r.AutoReveiveSendInterval, v.AutoReveiveSendInterval);
  EXPECT_EQ(r.AutoReveiveEarliestDate, v.AutoReveiveEarliestDate);
  EXPECT_EQ(r.UseSign, v.UseSign);
  EXPECT_EQ(r.Nickname, v.Nickname);
  EXPECT_EQ(r.Icon, v.Icon);
  EXPECT_EQ(r.SignName, v.SignName);
  EXPECT_EQ(r.Signature, v.Signature);
  EXPECT_EQ(r.ReceiveMailType, rmmForeign);
}

TEST_F(AccountTest, InfoRowsAreReadByFieldNameWhateverTheirCaseAndShape) {
  Accounts().SaveAccount(Accounts().CreateNewAccount("trader01").get());
  const TDateTime may17 = TDateTime::Encode({2023, 5, 17, 0, 0, 0, 0});
  const struct {
    const char* Field;
    std::string Value;
    std::function<bool(const TAccountValues&)> Read;
  } cases[] = {
      {"Pop3UseSsl", "1", [](const TAccountValues& a) { return a.Pop3UseSsl; }},
      {"SmtpUsePop3", "0", [](const TAccountValues& a) { return !a.SmtpUsePop3; }},
      {"UseSign", "7", [](const TAccountValues& a) { return a.UseSign; }},
      {"pop3port", "2110", [](const TAccountValues& a) { return a.Pop3Port == 2110; }},
      {"AutoReveiveEarliestDate", std::to_string(may17.ToDays() + 0.75),
       [&](const TAccountValues& a) { return a.AutoReveiveEarliestDate == may17; }},
      {"AutoReveiveEarliestDate", "1e300",
       [](const TAccountValues& a) { return a.AutoReveiveEarliestDate == MinAccountDate(); }},
      {"ReceiveMailType", "RMMFOREIGN",
       [](const TAccountValues& a) { return a.ReceiveMailType == rmmForeign; }},
      {"ReceiveMailType", "rmmForeign ",
       [](const TAccountValues& a) { return a.ReceiveMailType == rmmAll; }},
      {"NoSuchField", "x", [](const TAccountValues& a) { return a.Name.empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + "=" + c.Value);
    auto db = OpenDb("trader01");
    // Only the row under test remains, so the other settings come from the defaults and can't hide
    // a wrong result.
    db->ExecSQL("delete from [Info]");
    // Numbers are stored as numbers, the way other versions wrote them.
    db->ExecSQL("insert into [Info]([Field], [Value]) values(?, ?)", [&](TSQLiteQueryEx& q) {
      q.BindStr(1, c.Field);
      // A value made only of digits, dots and "e" is bound as a number: "2110" and "1e300" are,
      // "rmmForeign " is not. A new case has to keep to this, since stod throws on a text such as
      // "e" that passes the test but is no number.
      if (c.Value.find_first_not_of("0123456789.e") == std::string::npos)
        q.BindDouble(2, std::stod(c.Value));
      else
        q.BindStr(2, c.Value);
    });
    // Gives up this connection before the new record opens the same file.
    db.reset();
    EXPECT_TRUE(c.Read(TRcAccountForSqlite::Create("trader01")->Values()));
  }
}

// Uses one record with an open database and one without, and expects each wrong call to raise its
// own text. The empty id is refused both by the record itself and through the manager.
TEST_F(AccountTest, MisuseIsRefusedWithItsText) {
  auto open = TRcAccountForSqlite::Create("trader01");
  open->CreateDb();
  auto closed = TRcAccountForSqlite::Create("trader02");
  const struct {
    const char* What;
    std::function<void()> Call;
    const char* Text;
  } cases[] = {
      {"empty id", [] { TRcAccountForSqlite::Create(""); }, kTextAccountIdEmpty},
      {"empty id by the manager", [] { AccountManager()->CreateNewAccount(""); },
       kTextAccountIdEmpty},
      {"open twice", [&] { open->OpenDb(); }, kTextAccountDbAlreadyOpen},
      {"create when open", [&] { open->CreateDb(); }, kTextAccountDbAlreadyOpen},
      {"close when closed", [&] { closed->CloseDb(); }, kTextAccountDbNotOpen},
      {"load when closed", [&] { closed->LoadFromDb(); }, kTextAccountDbNotOpen},
      {"save when closed", [&] { closed->SaveToDb(); }, kTextAccountDbNotOpen},
      {"save nil", [] { AccountManager()->SaveAccount(nullptr); }, kTextAccountNil},
      {"upgrade without procedure", [] { AccountManager()->DataUpdate(nullptr); },
       kTextDataUpdateNoProc},
  };
  for (const auto& c : cases) EXPECT_EQ(RaisedText(c.Call), c.Text) << c.What;
  // Closing, loading and saving without a database must not create one as a side effect.
  EXPECT_FALSE(fs::exists(DbFile("trader02")));
}

TEST_F(AccountTest, AccountsAreFoundByTheirExactAddress) {
  for (auto [id, email] : {std::pair{"a", "a@example.com"}, std::pair{"b", "b@example.com"}}) {
    auto account = Accounts().CreateNewAccount(id);
    account->SetEmail(email);
    Accounts().SaveAccount(account.get());
  }
  auto found = Accounts().GetResPathForEmail("b@example.com");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Id(), "b");
  EXPECT_TRUE(Accounts().AccountExistsByEmail("a@example.com"));
  EXPECT_FALSE(Accounts().AccountExistsByEmail("A@example.com"));
  EXPECT_FALSE(Accounts().GetResPathForEmail("c@example.com"));
}

TEST_F(AccountTest, SavingAnotherRecordOfACachedAccountReplacesTheCachedOne) {
  // Something looked at the account before it existed ...
  auto early = Accounts().GetAccount(Id("trader01").get());
  EXPECT_FALSE(Stored(early)->HasDb());
  // ... then the login made and saved it: the cache must not keep the record without database.
  auto made = Accounts().CreateNewAccount("trader01");
  Accounts().SaveAccount(made.get());
  auto now = Accounts().GetAccount(Id("trader01").get());
  EXPECT_EQ(now.get(), made.get());
  EXPECT_TRUE(Stored(now)->HasDb());
  // A path whose first id is no account names none.
  EXPECT_FALSE(Accounts().GetAccount(TRcResPath::Create({TRcResId::Create(rtInquiry, "x")}).get()));
  // Only the first id decides: a longer path, here to an inquiry inside the account, still leads
  // to the account's cached record.
  EXPECT_EQ(
      Accounts()
          .GetAccount(TRcResPath::Create({Id("trader01"), TRcResId::Create(rtInquiry, "x")}).get())
          .get(),
      made.get());
}

// A face name is turned into the path of a PNG in the program's picture folder; spaces and Chinese
// characters are allowed. Any name that could lead elsewhere gives an empty string instead of a
// path.
TEST_F(AccountTest, FaceNamesNameOnlyPicturesOfTheProgram) {
  const fs::path folder = ConfigManager()->AppPath() / "system_head_picture";
  EXPECT_EQ(Accounts().FetchAccountFaceFullFileName("boy"),
            vostra::platform::PathToUtf8(folder / "boy.png"));
  EXPECT_EQ(Accounts().FetchAccountFaceFullFileName("头像 1"),
            vostra::platform::PathToUtf8(folder / "头像 1.png"));
  // Refused are the empty name, the custom face text, path separators of both kinds, "..", a colon
  // and control characters. The colon matters because on Windows "c:boy" names a drive, and
  // joining it to a folder on another drive would drop that folder.
  for (const char* refused :
       {"", kTextCustomFace, "../secret", "a/b", "a\\b", "c:boy", "..", "boy\n", "\x7f"}) {
    EXPECT_EQ(Accounts().FetchAccountFaceFullFileName(refused), "") << refused;
  }
}

// The calls belong together in this order: InitForDataUpdate opens the directory and makes it if
// needed, DataUpdate passes the open database to the procedure, and UnInitForDataUpdate lets go of
// it. After that the real data version reads 0.
TEST_F(AccountTest, TheUpgradeHoldsTheDirectoryOpenForItsProcedure) {
  Accounts().InitForDataUpdate();
  EXPECT_TRUE(fs::is_regular_file(FRoot.AccountsFolder() / "Accounts.db"));
  EXPECT_EQ(Accounts().RealDataVersion(), Accounts().DataVersion());
  // An ASSERT inside the lambda leaves only the lambda, and a procedure that is never called fails
  // nothing. The flag, set last, makes both cases visible after the call.
  bool called = false;
  Accounts().DataUpdate([&](IFetchDb* aDb) {
    ASSERT_NE(aDb, nullptr);
    ASSERT_NE(aDb->Db(), nullptr);
    EXPECT_TRUE(aDb->Db()->TableExists("Account"));
    called = true;
  });
  EXPECT_TRUE(called);
  Accounts().UnInitForDataUpdate();
  EXPECT_EQ(Accounts().RealDataVersion(), 0) << "nothing held";
}

TEST_F(AccountTest, AnAccountsDatabaseHasTheInquiryIndexesOnceMadeOrOpened) {
  // SQLite makes indexes of its own for primary keys and unique columns, and those have no SQL
  // text. The "is not null" condition leaves only the ones created by a statement, sorted by name
  // like the expected list.
  const std::string indexes =
      "select [name] from sqlite_master where [type] = 'index' and [tbl_name] = 'CloudInquiry' "
      "and [sql] is not null order by [name]";
  const std::vector<std::string> expected{
      "CloudInquiry_Index_Buyer", "CloudInquiry_Index_CloudMessageId", "CloudInquiry_Index_Unread"};
  auto account = Accounts().GetAccount(Id("trader01").get());
  Accounts().SaveAccount(account.get());
  EXPECT_EQ(Column(*OpenDb("trader01"), indexes), expected);

  // A database of an older program, already past its one-time upgrade.
  Stored(account)->CloseDb();
  {
    // This connection closes at the end of the block, after taking the indexes away and adding a
    // row, so the record reopens a database that lacks them but has data.
    auto db = OpenDb("trader01");
    for (const std::string& name : expected) db->ExecSQL("drop index [" + name + "]");
    db->ExecSQL("insert into [CloudInquiry]([Id], [Buyer]) values('i1', 'Ann')");
  }
  // Opening must create the missing indexes by itself, without relying on a version step, and must
  // leave the existing row alone.
  Stored(account)->OpenDb();
  auto db = OpenDb("trader01");
  EXPECT_EQ(Column(*db, indexes), expected);
  EXPECT_EQ(Column(*db, "select [Buyer] from [CloudInquiry]"), std::vector<std::string>{"Ann"});
}
