/*
 * Checks how account databases are created and upgraded, using real SQLite files in a temporary
 * folder. The helpers build old or partial databases and read back their schema, columns, indexes
 * and cells, so a test can compare the state before and after. The tests go from single steps,
 * such as adding columns or indexes, to UpgradeAccountDatabasesOnce, which reads the accounts from
 * Accounts.db, upgrades their files and leaves a marker. Several tests make a step fail and check
 * that nothing of it remains.
 */
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "inquiry/Texts.h"
#include "inquiry/Units.h"
#include "inquiry/data/AccountDb.h"
#include "inquiry/data/AccountFolder.h"
#include "inquiry/data/AccountTables.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteException.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "tests/support/Raised.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
using orvane::test::RaisedText;
using orvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

// What sqlite_master holds: name -> SQL.
std::map<std::string, std::string> Schema(TSQLiteDatabase& aDb) {
  std::map<std::string, std::string> schema;
  // SQLite stores no SQL for the indexes it makes itself for primary keys. The condition leaves
  // those out, so the map holds only what a statement created.
  auto rows = aDb.GetUniTable("select [name], [sql] from sqlite_master where [sql] is not null");
  for (; !rows->Eof(); rows->Next()) schema[rows->FieldAsString(0)] = rows->FieldAsString(1);
  return schema;
}

// Field 1 of a table_info row is the column name. A table that does not exist gives no rows, and
// so an empty list.
std::vector<std::string> Columns(TSQLiteDatabase& aDb, const std::string& aTable) {
  std::vector<std::string> columns;
  auto rows = aDb.GetUniTable("PRAGMA table_info(" + aTable + ")");
  for (; !rows->Eof(); rows->Next()) columns.push_back(rows->FieldAsString(1));
  return columns;
}

// SQLite keeps a creation statement as written, except that it spells its
// first two words in capitals.
std::string Stored(std::string_view aCreate) {
  // Finds the second space, which ends the first two words. In "create table [T]" it is at
  // position 12, so "create table" is put in capitals and the rest is copied unchanged.
  std::size_t second = aCreate.find(' ', aCreate.find(' ') + 1);
  std::string head(aCreate.substr(0, second));
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head + std::string(aCreate.substr(second));
}

// Compares with case, which the upgrade test relies on to tell "from" from "From".
bool Has(const std::vector<std::string>& aList, const std::string& aItem) {
  return std::find(aList.begin(), aList.end(), aItem) != aList.end();
}

class AccountDbTest : public ::testing::Test {
 protected:
  // The creation procedures go into a registry shared by the whole process, so TearDown has to
  // take them out again before the next test registers them.
  void SetUp() override { RegisterUnits(); }
  void TearDown() override { UnRegisterUnits(); }

  fs::path Accounts() const { return FData / "Accounts"; }
  // The id passes through AccountFolderName because one such as "a/b", used below, cannot be a
  // single folder name as it stands.
  fs::path AccountDbFile(const std::string& aId) const {
    return Accounts() / AccountFolderName(aId) / "Account.db";
  }
  // Accounts.db with the given (id, deleted) rows.
  void MakeDirectory(const std::vector<std::pair<std::string, int>>& aAccounts) {
    fs::create_directories(Accounts());
    TSQLiteDatabase db(Accounts() / "Accounts.db");
    db.ExecSQL(std::string(sql::kCreateAccount));
    int order = 0;
    for (const auto& account : aAccounts) {
      // The insert names no columns, so it depends on [Account] having exactly three, in the order
      // id, order number, deleted flag.
      db.ExecSQL("insert into [Account] values(?, ?, ?)", [&](TSQLiteQueryEx& aQuery) {
        aQuery.BindStr(1, account.first);
        aQuery.BindInteger(2, ++order);
        aQuery.BindInteger(3, account.second);
      });
    }
  }
  // An old Account.db: a CloudMail table without QuellinUid and ContactEmail,
  // with a lower-case "from" column, and three mails.
  void MakeOldAccountDb(const std::string& aId) {
    // SQLite creates a missing database file but not the folders above it.
    fs::create_directories(AccountDbFile(aId).parent_path());
    TSQLiteDatabase db(AccountDbFile(aId));
    db.ExecSQL(
        "create table [CloudMail] ([Id] text primary key, [Type] integer, [from] text, [To] text)");
    const char* rows[][4] = {
        {"m1", "1", "seller@a.cn", "张三 <buyer@b.cn>, other@c.cn"},
        {"m2", "2", "=?UTF-8?B?5p2O5Zub?= <sender@d.cn>", "me@a.cn"},
        {"m3", "3", "x@y.cn", "z@y.cn"},
    };
    for (auto& row : rows) {
      db.ExecSQL("insert into [CloudMail]([Id],[Type],[from],[To]) values(?,?,?,?)",
                 [&](TSQLiteQueryEx& aQuery) {
                   aQuery.BindStr(1, row[0]);
                   aQuery.BindInteger(2, std::stoi(row[1]));
                   aQuery.BindStr(3, row[2]);
                   aQuery.BindStr(4, row[3]);
                 });
    }
  }

  TempDir FDir;
  // Members are initialised in the order they are declared, so FDir has to stay above FData.
  fs::path FData = FDir.Path();
};

}  // namespace

TEST_F(AccountDbTest, ANewAccountDbHoldsTheTablesAsWritten) {
  TSQLiteDatabase db(FDir / "Account.db");
  ASSERT_TRUE(CreateNewAccountDbTables(db));
  EXPECT_EQ(db.GetTableValue("pragma user_version"), 1);
  auto schema = Schema(db);
  const std::pair<const char*, std::string_view> expected[] = {
      {"Info", sql::kCreateInfo},
      {"Sign", sql::kCreateSign},
      {"UserConfig", sql::kCreateUserConfig},
      {"CloudMail", sql::kCreateCloudMail},
      {"CloudInquiry", sql::kCreateCloudInquiry},
      {"MailComplex", sql::kCreateMailComplex},
      {"MailComplexFile", sql::kCreateMailComplexFile},
      {"MailComplexFile_Index_ComplexId", sql::kCreateMailComplexFileIndexComplexId},
      {"MailComplexFile_Index_Deleted", sql::kCreateMailComplexFileIndexDeleted},
  };
  // The size is compared before the loop because indexing the map with a missing name would add an
  // entry. The count also catches a table or index that is not on the list.
  EXPECT_EQ(schema.size(), std::size(expected));
  for (const auto& [name, sqlText] : expected) EXPECT_EQ(schema[name], Stored(sqlText)) << name;
  EXPECT_EQ(Columns(db, "CloudMail").size(), 27u);
  EXPECT_EQ(Columns(db, "CloudInquiry").size(), 27u);

  // The upgrade of an up-to-date database changes nothing.
  UpdateAccountTables(&db);
  EXPECT_EQ(Schema(db), schema);
}

TEST_F(AccountDbTest, TheAccountsDirectoryAndTheUpgradeLists) {
  MakeDirectory({});
  TSQLiteDatabase db(Accounts() / "Accounts.db");
  EXPECT_EQ(Schema(db)["Account"], Stored(sql::kCreateAccount));
  // Every column an upgrade adds is one the creation statement makes.
  auto check = [](auto aAlters, std::string_view aCreate) {
    for (std::string_view alter : aAlters) {
      // The first bracket in the statement belongs to the table name, so the search starts after "
      // Add ". "Alter Table [T] Add [b] text" gives "[b]", and keeping the brackets prevents a
      // match inside a longer name.
      auto open = alter.find('[', alter.find(" Add "));
      auto column = alter.substr(open, alter.find(']', open) - open + 1);
      EXPECT_NE(aCreate.find(column), std::string_view::npos) << alter;
    }
  };
  check(sql::kAlterCloudMail, sql::kCreateCloudMail);
  check(sql::kAlterCloudInquiry, sql::kCreateCloudInquiry);
}

TEST_F(AccountDbTest, ColumnUpgradeAndContactFill) {
  MakeOldAccountDb("acc");
  TSQLiteDatabase db(AccountDbFile("acc"));
  // Creation leaves the existing CloudMail table as it is and adds the missing tables; the update
  // after it brings in the missing columns.
  CreateAccountTables(db);
  UpdateAccountTables(&db);

  auto columns = Columns(db, "CloudMail");
  EXPECT_TRUE(Has(columns, "QuellinUid"));
  EXPECT_TRUE(Has(columns, "ContactEmail"));
  EXPECT_TRUE(Has(columns, "from"));
  // SQLite compares column names without case, so adding [From] beside [from] would fail as a
  // duplicate. The upgrade therefore has to ignore case when it looks for missing columns.
  EXPECT_FALSE(Has(columns, "From"));  // the lower-case column was not added again
  EXPECT_EQ(columns.size(), 27u);
  EXPECT_EQ(Schema(db)["CloudMail"].find("Add"), std::string::npos);

  std::map<std::string, std::string> contacts;
  auto rows = db.GetUniTable("select [Id], [ContactEmail] from [CloudMail]");
  for (; !rows->Eof(); rows->Next()) contacts[rows->FieldAsString(0)] = rows->FieldAsString(1);
  // The contact depends on the mail's type. Type 1 takes the first address of To without the
  // display name, type 2 takes the address from the sender, and type 3 gets an empty text.
  EXPECT_EQ(contacts, (std::map<std::string, std::string>{
                          {"m1", "buyer@b.cn"}, {"m2", "sender@d.cn"}, {"m3", ""}}));
}

TEST_F(AccountDbTest, AFailingAlterRollsBackTheWholeUpgrade) {
  TSQLiteDatabase db(FDir / "x.db");
  db.ExecSQL("create table [T] ([a] text)");
  const std::array<std::string_view, 3> alters = {
      "Alter Table [T] Add [b] text ",
      "Alter Table [T] Add [A]  text",  // present in another case: skipped
      "Alter Table [T] Add [c] text primary key",
  };
  // [b] is added, [A] is skipped because [a] exists, and [c] fails since SQLite cannot add a
  // primary key column to an existing table. The rollback then takes [b] away too, leaving only
  // [a].
  EXPECT_EQ(RaisedText([&] { UpdateTableColumns(db, "T", alters); }), kTextUpdateTableError);
  EXPECT_EQ(Columns(db, "T"), std::vector<std::string>{"a"});
  EXPECT_FALSE(db.InTransaction());
  // A missing table is left alone.
  UpdateTableColumns(db, "Missing", alters);
  EXPECT_FALSE(db.TableExists("Missing"));
}

TEST_F(AccountDbTest, AFailingCreationRollsBack) {
  TSQLiteDatabase db(FDir / "x.db");
  db.ExecSQL("create view [CloudMail] as select 1");  // the name is taken by a view
  EXPECT_EQ(RaisedText([&] { CreateAccountTables(db); }), kTextCreateTableError);
  // UserConfig is one of the tables this call creates, so its absence shows that no part of the
  // creation was kept.
  EXPECT_FALSE(db.TableExists("UserConfig"));
  // The same failure is reported here as false instead of being raised.
  EXPECT_FALSE(CreateAndUpdateAccountDb(db));
}

TEST_F(AccountDbTest, UpgradeOnceTouchesEachPresentAccountOnce) {
  // Four kinds of account: a normal one, one marked deleted, one listed without a database file,
  // and one whose id holds a slash.
  MakeDirectory({{"acc", 0}, {"gone", 1}, {"no-file", 0}, {"a/b", 0}});
  MakeOldAccountDb("acc");
  MakeOldAccountDb("gone");
  MakeOldAccountDb("a/b");

  ASSERT_TRUE(UpgradeAccountDatabasesOnce(FData));
  EXPECT_TRUE(fs::exists(FData / "1.0.4"));
  {
    // The block closes these databases before the file of "acc" is removed and made again below.
    TSQLiteDatabase acc(AccountDbFile("acc"));
    EXPECT_TRUE(Has(Columns(acc, "CloudMail"), "QuellinUid"));
    EXPECT_TRUE(acc.TableExists("CloudInquiry"));
    TSQLiteDatabase slash(AccountDbFile("a/b"));
    EXPECT_TRUE(slash.TableExists("CloudInquiry"));
    TSQLiteDatabase gone(AccountDbFile("gone"));
    EXPECT_FALSE(Has(Columns(gone, "CloudMail"), "QuellinUid"));  // marked deleted: skipped
    TSQLiteDatabase directory(Accounts() / "Accounts.db");
    EXPECT_TRUE(directory.TableExists("UserConfig"));
  }
  // The upgrade passes over an account without a file and does not create an empty database for
  // it.
  EXPECT_FALSE(fs::exists(AccountDbFile("no-file")));

  // The marker stops a second run: a database made old again stays old.
  fs::remove(AccountDbFile("acc"));
  MakeOldAccountDb("acc");
  ASSERT_TRUE(UpgradeAccountDatabasesOnce(FData));
  TSQLiteDatabase acc(AccountDbFile("acc"));
  // CloudInquiry would be present if the upgrade had run again.
  EXPECT_FALSE(acc.TableExists("CloudInquiry"));
}

TEST_F(AccountDbTest, UpgradeWithoutPresentAccountsLeavesNoMarker) {
  EXPECT_TRUE(UpgradeAccountDatabasesOnce(FData));  // no Accounts.db at all
  MakeDirectory({{"gone", 1}});
  EXPECT_TRUE(UpgradeAccountDatabasesOnce(FData));
  // A deleted account does not count as present. With no marker left, the upgrade can still run
  // once a real account appears.
  EXPECT_FALSE(fs::exists(FData / "1.0.4"));
}

TEST_F(AccountDbTest, AnAccountsDbThatIsNoDatabaseRaises) {
  // The file lacks the SQLite header, so opening or reading it as a database fails. No marker may
  // follow, or the upgrade would count as done.
  orvane::test::WriteFile(Accounts() / "Accounts.db", std::string(4096, 'x'));
  EXPECT_THROW(UpgradeAccountDatabasesOnce(FData), ESQLiteException);
  EXPECT_FALSE(fs::exists(FData / "1.0.4"));
}

TEST_F(AccountDbTest, RegistryRunsProceduresInOrder) {
  // The list is static so that the lambdas below can use it without capturing anything.
  static std::vector<std::string> calls;
  calls.clear();
  TCreateTableProc first = [](TSQLiteDatabase&) { calls.push_back("first"); };
  TCreateTableProc second = [](TSQLiteDatabase&) { calls.push_back("second"); };
  TAccountDb::RegisterCreateTableProc(first);
  TAccountDb::RegisterCreateTableProc(second);
  TSQLiteDatabase db(FDir / "x.db");
  TAccountDb::CreateTable(db);
  TAccountDb::UnRegisterCreateTableProc(first);
  TAccountDb::CreateTable(db);
  // Taken out again so that later tests in the process do not run these procedures.
  TAccountDb::UnRegisterCreateTableProc(second);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));
  EXPECT_TRUE(db.TableExists("MailComplex"));  // RegisterUnits' procedure ran first
}

namespace {

std::vector<std::string> IndexNames(TSQLiteDatabase& aDb) {
  std::vector<std::string> names;
  // The primary key's automatic index has no SQL and is left out. Sorting by name lets the result
  // be compared directly with kInquiryIndexes, which has to stay in alphabetical order.
  auto rows = aDb.GetUniTable(
      "select [name] from sqlite_master where [type] = 'index' and [tbl_name] = 'CloudInquiry' "
      "and [sql] is not null order by [name]");
  for (; !rows->Eof(); rows->Next()) names.push_back(rows->FieldAsString(0));
  return names;
}

const std::vector<std::string> kInquiryIndexes = {
    "CloudInquiry_Index_Buyer", "CloudInquiry_Index_CloudMessageId", "CloudInquiry_Index_Unread"};

// Every cell of aColumns of every row, in the order the rows were stored.
std::vector<std::string> Cells(TSQLiteDatabase& aDb, const std::string& aColumns) {
  std::vector<std::string> cells;
  // A rowid order does not depend on the indexes, so lists taken before and after an upgrade can
  // be compared cell by cell. NULL is written as a marker to keep it apart from an empty text.
  auto rows = aDb.GetUniTable("select " + aColumns + " from [CloudInquiry] order by rowid");
  for (; !rows->Eof(); rows->Next())
    for (int i = 0; i < rows->FieldCount(); ++i)
      cells.push_back(rows->FieldIsNull(i) ? "<null>" : rows->FieldAsString(i));
  return cells;
}

// An old CloudInquiry without CloudMessageId and with a few thousand rows:
// NULL ids and buyers, buyers in several cases, deleted and unread ones.
void FillOldInquiries(TSQLiteDatabase& aDb) {
  aDb.ExecSQL(
      "create table [CloudInquiry] ([Id] text primary key, [PlatformType] text, [Buyer] text, "
      "[MessageTitle] text, [SeenFlag] integer, [DeleteFlag] intege, [Date] real)");
  // One transaction holds all 3000 inserts; otherwise SQLite would commit each row on its own,
  // which is far slower.
  aDb.BeginTransaction();
  TSQLiteQueryEx insert(aDb, "insert into [CloudInquiry] values(?, ?, ?, ?, ?, ?, ?)");
  for (int i = 0; i < 3000; ++i) {
    // Rows 0, 997, 1994 and 2991 get a NULL id. SQLite allows several NULLs in a text primary key,
    // so the upgrade has to cope with rows that have no id.
    if (i % 997 == 0)
      insert.BindNull(1);
    else
      insert.BindStr(1, "I" + std::to_string(i));
    insert.BindStr(2, "P" + std::to_string(i % 3));
    // Rows 0, 101 and so on up to 2929 have no buyer, 30 in all. Otherwise odd rows are spelled
    // "Buyer" and even ones "BUYER": row 41 gives "Buyer1" and row 42 "BUYER2".
    if (i % 101 == 0)
      insert.BindNull(3);
    else
      insert.BindStr(3, (i % 2 ? "Buyer" : "BUYER") + std::to_string(i % 40));
    insert.BindStr(4, "标题 " + std::to_string(i));
    // Every tenth row has SeenFlag 0, which makes 300 of them, and the next line marks every
    // thirteenth row as deleted, so the two flags also occur together.
    insert.BindInteger(5, i % 10 == 0 ? 0 : 1);
    insert.BindInteger(6, i % 13 == 0 ? 1 : 0);
    insert.BindDouble(7, 45000 + i % 50);
    insert.Exec();
  }
  aDb.Commit();
}

// Names the old columns one by one, because after the upgrade a "*" would also return the added
// ones and the lists would differ.
constexpr const char* kOldInquiryColumns =
    "[Id], [PlatformType], [Buyer], [MessageTitle], [SeenFlag], [DeleteFlag], [Date]";

}  // namespace

TEST_F(AccountDbTest, TheUpgradeIndexesAnOldInquiryTableInPlaceAndKeepsEveryRow) {
  MakeDirectory({{"acc", 0}});
  MakeOldAccountDb("acc");
  std::vector<std::string> before;
  {
    // The block closes the database before the upgrade opens the same file.
    TSQLiteDatabase db(AccountDbFile("acc"));
    FillOldInquiries(db);
    before = Cells(db, kOldInquiryColumns);
  }
  // 3000 rows of 7 columns make 21000 cells. A wrong count stops the test here, before an empty
  // list could match another empty list.
  ASSERT_EQ(before.size(), 3000u * 7);

  ASSERT_TRUE(UpgradeAccountDatabasesOnce(FData));
  TSQLiteDatabase db(AccountDbFile("acc"));
  EXPECT_EQ(IndexNames(db), kInquiryIndexes);
  EXPECT_TRUE(Has(Columns(db, "CloudInquiry"), "CloudMessageId"));
  EXPECT_EQ(Cells(db, kOldInquiryColumns), before);
  // The added column has no value in the old rows, so all 3000 must be NULL.
  EXPECT_EQ(db.GetTableValue("select count(*) from [CloudInquiry] where [CloudMessageId] is null"),
            3000);
  // SQLite answers with the single row "ok" when it finds no damage. The check also compares the
  // indexes with the rows of their table.
  auto check = db.GetUniTable("pragma integrity_check");
  EXPECT_EQ(check->FieldAsString(0), "ok");
}

TEST_F(AccountDbTest, IndexesAreMadeWhereMissingAndATableTheyDoNotFitStaysAsItWas) {
  // A table still without CloudMessageId: nothing is made, nothing is left open.
  TSQLiteDatabase old(FDir / "old.db");
  FillOldInquiries(old);
  const std::vector<std::string> before = Cells(old, "*");
  // None of the three indexes remains, not just the one on the missing column.
  EnsureAccountIndexes(old);
  EXPECT_TRUE(IndexNames(old).empty());
  EXPECT_FALSE(old.InTransaction());
  EXPECT_EQ(Cells(old, "*"), before);

  // A current table gains them, once; a database without the table is left alone.
  TSQLiteDatabase current(FDir / "current.db");
  CreateAccountTables(current);
  EnsureAccountIndexes(current);
  // The second call finds the indexes in place and must neither fail nor add any.
  EnsureAccountIndexes(current);
  EXPECT_EQ(IndexNames(current), kInquiryIndexes);
  TSQLiteDatabase empty(FDir / "empty.db");
  EnsureAccountIndexes(empty);
  EXPECT_FALSE(empty.TableExists("CloudInquiry"));
}
