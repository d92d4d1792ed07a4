// Reading and writing entities, queries, transactions and the lock.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/data/Worker.h"
#include "tests/framework/db/DbEntities.h"
#include "tests/framework/db/DbFixture.h"

using namespace vostra;
using namespace dbtest;
using orvane::test::TempDir;

namespace {

// gtest builds a new fixture object for each test, so tests share no rows: each starts with empty
// tables in its own directory and an open worker.
class DbWorkerData : public ::testing::Test {
 protected:
  void SetUp() override {
    FWorker = MakeRef<TDbWorker>(FFile.string(), 1, TDbWorker::Entitys<TIndustry, TAllTypes>());
    FWorker->Open();
  }
  void TearDown() override { FWorker->Close(); }

  // An ASSERT in a helper leaves only the helper. If Replace fails, the test is marked failed but
  // runs on with the row absent, so later counts may fail as well.
  void AddIndustry(const std::string& aId, const std::string& aName, const std::string& aParent) {
    TIndustry row;
    row.Name = aName;
    row.ParentId = aParent;
    ASSERT_TRUE(FWorker->Replace(aId, row));
  }

  // Declaration order matters. FFile is built from FDir, and members are destroyed in reverse, so
  // FWorker lets go of the worker before FDir goes.
  TempDir FDir;
  std::filesystem::path FFile = FDir / "app.db3";
  IDbWorker FWorker;
};

}  // namespace

TEST_F(DbWorkerData, EveryColumnTypeRoundTrips) {
  TAllTypes in;
  in.Id = "ignored: the id parameter wins";
  // Close to the lower end of a 32-bit int, which is -2'147'483'648.
  in.Int = -2'000'000'000;
  in.Real = 3.25e-7;
  // Fits in a signed 64-bit integer but not in a double. Doubles near 9e18 lie 1024 apart, so a
  // detour through floating point would lose the final 1.
  in.Big = 9'000'000'000'000'000'001;
  in.Flag = true;
  in.Money = TCurrency::FromRaw(-1'234'567'891);  // -123456.7891
  in.text = "混合 text with 'quotes'; drop table Everything; --";
  in.When = TDateTime::FromUnixSeconds(1'700'000'000);
  in.When.Ms += 789;  // fractions of a second are not kept
  // Zero bytes at both ends show that the length travels with the blob. Reading it as a C string
  // would stop at the first byte.
  in.Data = {0, 1, 2, 0xFF, 0};
  in.Note = "not stored";
  ASSERT_TRUE(FWorker->Replace("k1", in));

  TAllTypes out;
  ASSERT_TRUE(FWorker->GetEntity("k1", out));
  EXPECT_EQ(out.Id, "k1");
  EXPECT_EQ(out.Int, in.Int);
  EXPECT_EQ(out.Real, in.Real);
  EXPECT_EQ(out.Big, in.Big);
  EXPECT_EQ(out.Flag, true);
  EXPECT_EQ(out.Money, in.Money);
  EXPECT_EQ(out.text, in.text);
  EXPECT_EQ(out.When, TDateTime::FromUnixSeconds(1'700'000'000));
  EXPECT_EQ(out.Data, in.Data);
  // Note has no column, so the text set in the input object is never written and the fresh object
  // keeps its empty default.
  EXPECT_EQ(out.Note, "");

  // Stored forms other programs read: seconds since 1970, booleans as 1.
  EXPECT_EQ(Rows(FFile, "select [When], Flag, Money from Everything"),
            (std::vector<std::vector<std::string>>{{"1700000000", "1", "-123456.7891"}}));
}

// Each field gets a non-default value first, so the checks pass only if GetEntity overwrites a
// field whose column is NULL instead of skipping it.
TEST_F(DbWorkerData, NullColumnsReadAsEmptyValues) {
  RunSql(FFile, "insert into Everything (Id) values ('bare')");
  TAllTypes out;
  out.Int = 5;
  out.Real = 1;
  out.Big = 6;
  out.Flag = true;
  out.Money = TCurrency::FromRaw(7);
  out.text = "x";
  out.When = TDateTime::FromUnixSeconds(8);
  out.Data = {9};
  ASSERT_TRUE(FWorker->GetEntity("bare", out));
  EXPECT_EQ(out.Int, 0);
  EXPECT_EQ(out.Real, 0);
  EXPECT_EQ(out.Big, 0);
  EXPECT_FALSE(out.Flag);
  EXPECT_EQ(out.Money, TCurrency{});
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(out.When, TDateTime{});  // the date-time zero, not 1970
  EXPECT_TRUE(out.Data.empty());
}

// SQLite binds NULL when a blob's data pointer is null, as an empty vector's may be. An empty
// Payload therefore has to be bound as a zero-length blob, or typeof would answer "null" here.
TEST_F(DbWorkerData, EmptyValuesAreNotNull) {
  TAllTypes in;
  ASSERT_TRUE(FWorker->Replace("empty", in));
  EXPECT_EQ(Rows(FFile, "select typeof([Text]), typeof(Payload), typeof(Flag) from Everything"),
            (std::vector<std::vector<std::string>>{{"text", "blob", "integer"}}));
}

TEST_F(DbWorkerData, SingleRowOperations) {
  AddIndustry("1", "Textiles", "0");
  AddIndustry("1", "Textiles and clothes", "0");  // replaces
  EXPECT_EQ(FWorker->CountOfEntity<TIndustry>(), 1);

  TIndustry row;
  EXPECT_TRUE(FWorker->GetEntity("1", row));
  EXPECT_EQ(row.Name, "Textiles and clothes");
  // A missing row and an empty id both give false, not an exception. Replace, Exists and Delete
  // treat an empty id the same way below.
  EXPECT_FALSE(FWorker->GetEntity("2", row));
  EXPECT_FALSE(FWorker->GetEntity("", row));
  EXPECT_FALSE(FWorker->Replace("", row));

  EXPECT_TRUE(FWorker->Exists<TIndustry>("1"));
  EXPECT_FALSE(FWorker->Exists<TIndustry>(""));
  // Delete reports whether a row went, so an id that is not in the table gives false.
  EXPECT_FALSE(FWorker->Delete<TIndustry>("2"));
  EXPECT_FALSE(FWorker->Delete<TIndustry>(""));
  EXPECT_TRUE(FWorker->Delete<TIndustry>("1"));
  EXPECT_FALSE(FWorker->Exists<TIndustry>("1"));

  // A class that is not one of this worker's entities.
  TIndustryV4 other;
  // A class the worker was not constructed with gets the quiet answers false, 0 or an empty list.
  // Callers cannot tell this from a missing row by the result.
  EXPECT_FALSE(FWorker->Replace("1", other));
  EXPECT_FALSE(FWorker->GetEntity("1", other));
  EXPECT_FALSE(FWorker->Exists<TIndustryV4>("1"));
  EXPECT_FALSE(FWorker->Delete<TIndustryV4>("1"));
  EXPECT_FALSE(FWorker->DeleteAll<TIndustryV4>());
  EXPECT_EQ(FWorker->CountOfEntity<TIndustryV4>(), 0);
  EXPECT_TRUE(FWorker->ListIds<TIndustryV4>().empty());
}

TEST_F(DbWorkerData, ConditionsOrderingAndLimit) {
  AddIndustry("a", "Toys", "0");
  AddIndustry("b", "Books", "0");
  AddIndustry("c", "Comics", "b");
  AddIndustry("d", "Atlases", "b");

  using Ids = std::vector<std::string>;
  EXPECT_EQ(FWorker->ListIds<TIndustry>().size(), 4u);
  // Parent "0" has Toys (a) and Books (b). Sorted by name, Books comes first, giving b, a.
  EXPECT_EQ(FWorker->ListIds<TIndustry>("[ParentId] = :p1", {std::string("0")}, "[Name]"),
            (Ids{"b", "a"}));
  // Names in descending order are Toys, Comics, Books, Atlases. The limit applies after the sort,
  // so the first two ids are a and c.
  EXPECT_EQ(FWorker->ListIds<TIndustry>("", {}, "[Name] desc", 2), (Ids{"a", "c"}));
  // A value that looks like SQL stays a value.
  EXPECT_TRUE(FWorker->ListIds<TIndustry>("[Name] = ?", {std::string("x' or '1'='1")}).empty());

  EXPECT_EQ(FWorker->CountOfEntity<TIndustry>("[ParentId] = :p1", {std::string("b")}), 2);
  // Rows c and d have parent b. The second condition spares c, named Comics, so only d is deleted.
  EXPECT_TRUE(FWorker->DeleteAll<TIndustry>("[ParentId] = :p1 and [Name] <> :p2",
                                            {std::string("b"), std::string("Comics")}));
  EXPECT_EQ(FWorker->ListIds<TIndustry>("", {}, "[Id]"), (Ids{"a", "b", "c"}));
  EXPECT_TRUE(FWorker->DeleteAll<TIndustry>());
  EXPECT_EQ(FWorker->CountOfEntity<TIndustry>(), 0);
}

TEST_F(DbWorkerData, ListEntitiesReadsWholeRowsInOrder) {
  AddIndustry("a", "Toys", "0");
  AddIndustry("b", "Books", "0");
  AddIndustry("c", "Comics", "b");
  // SQLite allows NULL in a text primary key, so such a row can exist although Replace refuses an
  // empty id. It is therefore inserted with plain SQL.
  RunSql(FFile, "insert into Industry (Id, Name, ParentId) values (NULL, 'Atlases', '0')");

  auto rows = FWorker->ListEntities<TIndustry>("[ParentId] = :p1", {std::string("0")}, "[Name]");
  std::vector<std::string> seen;
  for (const auto& [id, row] : rows) seen.push_back(id + ":" + row.Name + ":" + row.ParentId);
  // A row without an id comes with an empty one.
  EXPECT_EQ(seen, (std::vector<std::string>{":Atlases:0", "b:Books:0", "a:Toys:0"}));
  EXPECT_EQ(FWorker->ListEntities<TIndustry>().size(), 4u);
  EXPECT_TRUE(
      FWorker->ListEntities<TIndustry>("[Name] = ?", {std::string("x' or '1'='1")}).empty());

  // Every column kind reads as GetEntity reads it.
  TAllTypes in;
  in.Int = 7;
  in.Money = TCurrency::FromRaw(12'345);
  in.Data = {1, 0, 2};
  ASSERT_TRUE(FWorker->Replace("k", in));
  auto typed = FWorker->ListEntities<TAllTypes>();
  ASSERT_EQ(typed.size(), 1u);
  // GetEntity serves as the reference. Comparing both results keeps the two read paths in step for
  // integer, money and blob columns.
  TAllTypes single;
  ASSERT_TRUE(FWorker->GetEntity("k", single));
  EXPECT_EQ(typed[0].first, "k");
  EXPECT_EQ(typed[0].second.Id, single.Id);
  EXPECT_EQ(typed[0].second.Int, single.Int);
  EXPECT_EQ(typed[0].second.Money, single.Money);
  EXPECT_EQ(typed[0].second.Data, single.Data);
}

// RunSql writes to the file from outside the worker. The same insert fails while the read
// transaction is open and succeeds once its scope has closed, so the lock ends with the object.
TEST_F(DbWorkerData, AReadTransactionHoldsOneStateAndAddsNothingInsideAWrite) {
  AddIndustry("a", "Toys", "0");
  const std::string otherWrite = "insert into Industry (Id, Name) values ('x', 'other')";
  {
    TDbWorker::TReadTransaction read(*FWorker);
    EXPECT_EQ(FWorker->CountOfEntity<TIndustry>(), 1);
    // Another connection cannot change what this read sees while it lasts.
    EXPECT_ANY_THROW(RunSql(FFile, otherWrite));
    EXPECT_EQ(FWorker->ListIds<TIndustry>(), (std::vector<std::string>{"a"}));
  }
  RunSql(FFile, otherWrite);
  EXPECT_EQ(FWorker->CountOfEntity<TIndustry>(), 2);

  {
    TDbWorker::TTransaction write(*FWorker);
    AddIndustry("b", "Books", "0");
    {
      TDbWorker::TReadTransaction read(*FWorker);
      // The read sees the surrounding write's uncommitted row: a, the x inserted from outside, and
      // b make 3.
      EXPECT_EQ(FWorker->CountOfEntity<TIndustry>(), 3);
    }
    AddIndustry("c", "Comics", "b");
    write.Commit();  // the read inside ended nothing: both rows commit together
  }
  // Counted from outside the worker, so the figure covers what has reached the file: a, x, b and
  // c.
  EXPECT_EQ(Rows(FFile, "select count(*) from Industry"),
            (std::vector<std::vector<std::string>>{{"4"}}));
}

TEST_F(DbWorkerData, ArgumentsConvertLikeFields) {
  TAllTypes row;
  row.When = TDateTime::FromUnixSeconds(100);
  row.Flag = true;
  // Raw money counts ten-thousandths, so 25'000 is 2.5. The argument must convert to the same
  // stored form as the field, or the comparison in SQL finds no row.
  row.Money = TCurrency::FromRaw(25'000);
  FWorker->Replace("r", row);
  EXPECT_EQ(FWorker->CountOfEntity<TAllTypes>(
                "[When] = ? and [Flag] = ? and [Money] = ?",
                {TDateTime::FromUnixSeconds(100), true, TCurrency::FromRaw(25'000)}),
            1);
  // A monostate argument binds NULL. Row r holds an empty blob, not NULL, so "is NULL" matches
  // nothing.
  EXPECT_EQ(FWorker->CountOfEntity<TAllTypes>("[Payload] is ?", {std::monostate{}}), 0);
  EXPECT_EQ(
      RaisedText([&] { FWorker->CountOfEntity<TAllTypes>("[Text] = ?", {TStringList{"a"}}); }),
      kTextDbColumnTypeUnsupported);
}

// Rows 1 and 4 are committed. Row 2 is lost because EndTransaction comes without
// SetTransactionSuccessful, and row 3 because the exception destroys the transaction object before
// any Commit.
TEST_F(DbWorkerData, TransactionsCommitOrRollBack) {
  FWorker->BeginTransaction();
  AddIndustry("1", "kept", "");
  FWorker->SetTransactionSuccessful();
  FWorker->EndTransaction();  // nothing left to roll back

  FWorker->BeginTransaction();
  AddIndustry("2", "dropped", "");
  FWorker->EndTransaction();

  try {
    TDbWorker::TTransaction transaction(*FWorker);
    AddIndustry("3", "dropped too", "");
    throw std::runtime_error("work failed");
  } catch (const std::runtime_error&) {
  }
  {
    TDbWorker::TTransaction transaction(*FWorker);
    AddIndustry("4", "kept too", "");
    transaction.Commit();
  }
  EXPECT_EQ(FWorker->ListIds<TIndustry>("", {}, "[Id]"), (std::vector<std::string>{"1", "4"}));
}

// While one thread holds the lock, the other's rows can only be there in whole committed rounds,
// so their count is a multiple of five. A half-finished round, say 3 rows, would leave a
// remainder.
TEST_F(DbWorkerData, ThreadsTakeTurnsUnderTheLock) {
  constexpr int kThreads = 2, kRounds = 20, kRows = 5;
  auto work = [&](int aThread) {
    for (int round = 0; round < kRounds; ++round) {
      TDbWorker::TLocker outer(*FWorker);
      TDbWorker::TLocker inner(*FWorker);  // re-entrant
      // Declared after the lockers so that it is destroyed before them. The transaction has then
      // ended by the time the lock is released to the other thread.
      TDbWorker::TTransaction transaction(*FWorker);
      for (int i = 0; i < kRows; ++i) {
        TIndustry row;
        row.Name = std::to_string(aThread);
        FWorker->Replace(
            std::to_string(aThread) + "-" + std::to_string(round) + "-" + std::to_string(i), row);
      }
      // Nobody else's rows appear inside our transaction.
      EXPECT_EQ(FWorker->CountOfEntity<TIndustry>("[Name] <> ?", {std::to_string(aThread)}) % kRows,
                0);
      transaction.Commit();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  // Both threads must be joined before the final count, and before TearDown closes the worker they
  // use. The total is 2 * 20 * 5 = 200.
  for (auto& t : threads) t.join();
  EXPECT_EQ(FWorker->CountOfEntity<TIndustry>(), kThreads * kRounds * kRows);
}

TEST(DbWorkerStreams, BytesFromStream) {
  EXPECT_TRUE(TDbWorker::BytesFromStream(nullptr, 3).empty());

  std::istringstream stream(std::string("abcdef"));
  auto text = [](const TBytes& b) { return std::string(b.begin(), b.end()); };
  // A positive count reads from the current position and moves it. From 2, three bytes give "cde"
  // and leave the position at 5, so the next call finds only "f".
  stream.seekg(2);
  EXPECT_EQ(text(TDbWorker::BytesFromStream(&stream, 3)), "cde");
  EXPECT_EQ(text(TDbWorker::BytesFromStream(&stream, 10)), "f");      // cut to what is left
  EXPECT_EQ(text(TDbWorker::BytesFromStream(&stream, 0)), "abcdef");  // whole, from the start
  // Zero or a negative count ignores the position: the stream stands at 4, yet all six bytes come
  // back.
  stream.seekg(4);
  EXPECT_EQ(text(TDbWorker::BytesFromStream(&stream, -1)), "abcdef");

  TBytes bytes{0, 'x', 0xFF};
  auto wrapped = TDbWorker::StreamFromBytes(bytes);
  EXPECT_EQ(TDbWorker::BytesFromStream(&wrapped->Obj(), 0), bytes);
}
