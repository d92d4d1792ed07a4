/*
 * Runs the SQLite wrapper against real files in temporary directories: statements, result tables,
 * transactions, errors, the shared connection holder and the user configuration table. Fixture
 * tests get a fresh database each, write through a prepared statement or ExecSQL, and read back
 * through a result table or GetTableValue. The remaining tests make their own directory, because
 * they need a damaged, absent or separately created database file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "inquiry/Texts.h"
#include "inquiry/data/FetchDb.h"
#include "inquiry/data/SQLiteDatabase.h"
#include "inquiry/data/SQLiteException.h"
#include "inquiry/data/SQLiteQueryEx.h"
#include "inquiry/data/SQLiteUniTable.h"
#include "inquiry/data/UserConfig.h"
#include "tests/support/TestEnv.h"

using namespace inquiry;
using orvane::test::TempDir;

namespace {

// Member order matters: FDb needs the path from FDir, and as the later member it is destroyed
// first, so the connection closes while the directory object still exists.
class SQLiteTest : public ::testing::Test {
 protected:
  TempDir FDir;
  TSQLiteDatabase FDb{FDir / "test.db"};
};

}  // namespace

TEST_F(SQLiteTest, AQueryIsBoundRunReboundAndRunAgain) {
  FDb.ExecSQL(
      "create table [T] ([Id] text primary key, [N] integer, [B] Int64, [D] real, [F] integer)");
  TSQLiteQueryEx insert(FDb, "insert into [T] values(?, ?, ?, ?, ?)");
  insert.BindStr(1, "a");
  insert.BindInteger(2, 7);
  // Needs more than 32 bits, so a narrowing anywhere on the way in or out would show.
  insert.BindInt64(3, 5'000'000'000);
  insert.BindDouble(4, 45000.25);
  insert.BindBoolean(5, true);
  insert.Exec();
  {
    std::string temporary = "b";  // the bound text is a copy: its source may go
    insert.BindStr(1, temporary);
    temporary = "changed";
  }
  // Parameters 3 and 4 are left alone on purpose, so the second row shows what a rebind of the
  // others does to them.
  insert.BindNull(2);
  insert.BindBoolean(5, false);
  insert.Exec();

  auto rows = FDb.GetUniTable("select [Id], [N], [B], [D], [F] from [T] order by [Id]");
  // The table already stands on its first row when it is returned; Next() moves to the second.
  ASSERT_FALSE(rows->Eof());
  EXPECT_EQ(rows->FieldCount(), 5);
  EXPECT_EQ(rows->FieldAsString(0), "a");
  EXPECT_EQ(rows->FieldAsInteger(1), 7);
  EXPECT_EQ(rows->FieldAsInteger(2), 5'000'000'000);
  EXPECT_DOUBLE_EQ(rows->FieldAsDouble(3), 45000.25);
  EXPECT_TRUE(rows->FieldAsBoolean(4));
  ASSERT_TRUE(rows->Next());
  EXPECT_EQ(rows->FieldAsString(0), "b");
  EXPECT_TRUE(rows->FieldIsNull(1));
  EXPECT_EQ(rows->FieldAsInteger(2), 5'000'000'000);  // bindings stay until rebound
  EXPECT_FALSE(rows->FieldAsBoolean(4));
  EXPECT_FALSE(rows->Next());
  EXPECT_TRUE(rows->Eof());
  // Reading a field past the last row raises instead of giving an empty value.
  EXPECT_THROW(rows->FieldAsString(0), ESQLiteException);
}

TEST_F(SQLiteTest, AnEmptyTextIsBoundAsText) {
  // The column has no declared type, so SQLite stores the value as bound and typeof() tells text
  // from null.
  FDb.ExecSQL("create table [T] ([V])");
  // The callback binds the parameters after the statement is prepared and before it runs.
  FDb.ExecSQL("insert into [T] values(?)", [](TSQLiteQueryEx& aQuery) { aQuery.BindStr(1, ""); });
  auto row = FDb.GetUniTable("select typeof([V]), [V] is null from [T]");
  EXPECT_EQ(row->FieldAsString(0), "text");
  EXPECT_EQ(row->FieldAsInteger(1), 0);
}

TEST_F(SQLiteTest, ErrorsNameTheSql) {
  FDb.ExecSQL("create table [T] ([Id] text primary key)");
  const std::string insert = "insert into [T] values(?)";
  TSQLiteQueryEx query(FDb, insert);
  query.BindStr(1, "x");
  query.Exec();
  try {
    query.Exec();  // the same key again
    FAIL() << "nothing raised";
  } catch (const ESQLiteException& e) {
    EXPECT_EQ(e.ClassName(), "ESQLiteException");
    // rfind with position 0 matches only at the start, so this is a prefix check.
    EXPECT_EQ(std::string(e.what()).rfind(kTextSQLiteExecError, 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find(insert), std::string::npos) << e.what();
  }
  // The failed statement was reset and runs again with a new value.
  query.BindStr(1, "y");
  query.Exec();
  EXPECT_EQ(FDb.GetTableValue("select count(*) from [T]"), 2);

  const std::string bad = "select * from [Missing]";
  try {
    FDb.GetUniTable(bad);
    FAIL() << "nothing raised";
  } catch (const ESQLiteException& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
}

// Table names are matched without regard to case. GetTableValue gives 0 when there is no row, so a
// result of 0 alone does not tell a missing row from a stored zero.
TEST_F(SQLiteTest, TablesAndTransactions) {
  EXPECT_FALSE(FDb.TableExists("T"));
  FDb.ExecSQL("create table [T] ([V])");
  EXPECT_TRUE(FDb.TableExists("t"));
  EXPECT_EQ(FDb.GetTableValue("select [V] from [T]"), 0);  // no row

  FDb.BeginTransaction();
  EXPECT_TRUE(FDb.InTransaction());
  FDb.ExecSQL("insert into [T] values(1)");
  FDb.Rollback();
  EXPECT_EQ(FDb.GetTableValue("select count(*) from [T]"), 0);
  FDb.BeginTransaction();
  FDb.ExecSQL("insert into [T] values(2)");
  FDb.Commit();
  EXPECT_FALSE(FDb.InTransaction());
  EXPECT_EQ(FDb.GetTableValue("select [V] from [T] where [V] = ?",
                              [](TSQLiteUniTable& aTable) { aTable.BindInteger(1, 2); }),
            2);
  FDb.RollbackQuietly();  // nothing open: nothing happens
}

TEST(SQLiteOpen, AFileThatIsNotADatabaseRaisesOnUse) {
  TempDir dir;
  orvane::test::WriteFile(dir / "bad.db", std::string(4096, 'x'));
  // SQLite reads the file header only when the database is first used, so the block includes a
  // query and passes whichever of the two statements raises.
  EXPECT_THROW(
      {
        TSQLiteDatabase db(dir / "bad.db");
        db.TableExists("T");
      },
      ESQLiteException);
  // SQLite creates a missing file but not a missing folder, so here opening itself fails.
  EXPECT_THROW(TSQLiteDatabase(dir / "missing-folder" / "x.db"), ESQLiteException);
}

TEST(FetchDb, HolderSharesTheConnection) {
  TempDir dir;
  auto db = std::make_shared<TSQLiteDatabase>(dir / "a.db");
  auto holder = TRcSimpleFetchDb::Create(db);
  vostra::Ref<IFetchDb> fetch(holder.get());
  EXPECT_EQ(fetch->Db(), db.get());
  // Gives up just the holder's share of the connection; the holder object lives on and reports
  // null.
  holder->FreeDb();
  EXPECT_EQ(holder->Db(), nullptr);
  EXPECT_EQ(db.use_count(), 1);  // the other owner keeps it open
}

TEST(UserConfigTable, NothingWithoutAccountsDb) {
  TempDir dir;
  TSqliteDbUserConfig::InitUserConfigTable(dir.Path());
  EXPECT_FALSE(TSqliteDbUserConfig::Load(dir.Path(), "K"));
  EXPECT_FALSE(TSqliteDbUserConfig::Save(dir.Path(), *vostra::MakeRef<TRcUserConfig>("K", "V")));
  // Opening a database would create the file, so this shows that none of the three calls did.
  EXPECT_FALSE(std::filesystem::exists(dir / "Accounts.db"));
}

TEST(UserConfigTable, SaveReplacesAndLoadReads) {
  // The empty database has to exist first, as the table functions do nothing without it.
  TempDir dir;
  { TSQLiteDatabase create(dir / "Accounts.db"); }
  TSqliteDbUserConfig::InitUserConfigTable(dir.Path());
  TSqliteDbUserConfig::InitUserConfigTable(dir.Path());  // a second time changes nothing
  EXPECT_TRUE(TSqliteDbUserConfig::Save(dir.Path(), *vostra::MakeRef<TRcUserConfig>("K", "1")));
  EXPECT_TRUE(TSqliteDbUserConfig::Save(dir.Path(), *vostra::MakeRef<TRcUserConfig>("K", "2")));
  auto loaded = TSqliteDbUserConfig::Load(dir.Path(), "K");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Key(), "K");
  EXPECT_EQ(loaded->Value(), "2");
  // Keys are compared with regard to case, unlike table names.
  EXPECT_FALSE(TSqliteDbUserConfig::Load(dir.Path(), "k"));
  TSQLiteDatabase db(dir / "Accounts.db");
  // Two saves under one key leave one row.
  EXPECT_EQ(db.GetTableValue("select count(*) from [UserConfig]"), 1);
}
