// Statements the data worker keeps prepared between calls.

#include "framework/data/StatementCache.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <stdexcept>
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

class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FDb.exec("create table T (Id text primary key, V text); insert into T values ('a', 'x');");
  }

  std::string ValueOf(const std::string& aId) {
    auto query = FCache.Use(FDb, "select V from T where Id = ?");
    query->bind(1, aId);
    return query->executeStep() ? query->getColumn(0).getString() : "<none>";
  }

  TempDir FDir;
  SQLite::Database FDb{(FDir / "t.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};
  TStatementCache FCache{3};
};

}  // namespace

TEST_F(StatementCacheTest, AKeptStatementComesBackResetWithNothingBound) {
  EXPECT_EQ(ValueOf("a"), "x");
  {
    // Stopped after its first row, with a value bound.
    auto query = FCache.Use(FDb, "select V from T where Id = ? or ? is null");
    query->bind(1, "a");
    ASSERT_TRUE(query->executeStep());
  }
  auto again = FCache.Use(FDb, "select V from T where Id = ? or ? is null");
  again->bind(2, "b");  // the first parameter is NULL again, not "a"
  EXPECT_FALSE(again->executeStep());
  EXPECT_EQ(FCache.Size(), 2u);
}

TEST_F(StatementCacheTest, AUseThatEndsInAnExceptionHoldsNothingOpen) {
  try {
    auto query = FCache.Use(FDb, "select V from T");
    ASSERT_TRUE(query->executeStep());
    throw std::runtime_error("the caller failed mid-read");
  } catch (const std::runtime_error&) {
  }
  // A writer elsewhere would wait for a read left open; it does not.
  SQLite::Database other((FDir / "t.db").string(), SQLite::OPEN_READWRITE);
  other.exec("pragma busy_timeout = 0; insert into T values ('b', 'y')");
  EXPECT_EQ(ValueOf("b"), "y");
}

TEST_F(StatementCacheTest, TheLeastRecentlyUsedGoesAndANestedUseGetsItsOwn) {
  for (const char* sql : {"select 1", "select 2", "select 3", "select 1", "select 4"})
    EXPECT_TRUE(FCache.Use(FDb, sql)->executeStep()) << sql;
  EXPECT_EQ(FCache.Size(), 3u);  // "select 2" went, the reused "select 1" stayed

  auto outer = FCache.Use(FDb, "select V from T");
  ASSERT_TRUE(outer->executeStep());
  {
    auto inner = FCache.Use(FDb, "select V from T");
    EXPECT_NE(&*inner, &*outer);
    EXPECT_TRUE(inner->executeStep());
  }
  EXPECT_EQ(outer->getColumn(0).getString(), "x");  // the outer read went on undisturbed
}

// Another program (here another worker) upgrades the file while this
// worker is open with its statements kept: the upgrade is not blocked, and
// this worker reads the new table, not the one its statements were made on.
TEST(DbWorkerStatements, AnUpgradeElsewhereIsSeenByTheKeptStatements) {
  TempDir dir;
  const std::string file = (dir / "app.db3").string();
  auto older = MakeRef<TDbWorker>(file, 3, TDbWorker::Entitys<TIndustry>());
  older->Open();
  TIndustry steel;
  steel.Name = "Steel";
  steel.ParentId = "0";
  ASSERT_TRUE(older->Replace("1", steel));
  TIndustry read;
  ASSERT_TRUE(older->GetEntity("1", read));
  EXPECT_EQ(older->ListIds<TIndustry>(), std::vector<std::string>{"1"});
  EXPECT_EQ(older->CountOfEntity<TIndustry>(), 1);

  auto newer = MakeRef<TDbWorker>(file, 4, TDbWorker::Entitys<TIndustryV4>());
  newer->Open();
  TIndustryV4 glass;
  glass.Name = "Glass";
  glass.Order = 7;
  ASSERT_TRUE(newer->Replace("2", glass));
  TIndustryV4 newRead;
  ASSERT_TRUE(newer->GetEntity("2", newRead));
  EXPECT_EQ(newRead.Order, 7);
  ASSERT_TRUE(newer->GetEntity("1", newRead));
  EXPECT_EQ(newRead.Name, "Steel");
  EXPECT_EQ(newRead.Order, 0);

  // Same texts as before the upgrade, run on the new table.
  EXPECT_EQ(older->ListIds<TIndustry>("", {}, "[Id]"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(older->CountOfEntity<TIndustry>(), 2);
  // A column the upgrade dropped is an error, never a stale value.
  EXPECT_THROW(older->GetEntity("1", read), SQLite::Exception);
  older->Close();
  newer->Close();
}

// Each operation takes the worker's lock itself; two threads that share one
// worker (and its kept statements) without an outer lock still see only
// their own, whole rows.
TEST(DbWorkerStatements, TwoThreadsThroughOneWorker) {
  auto worker = MakeRef<TDbWorker>("", 1, TDbWorker::Entitys<TIndustry>());
  worker->Open();
  constexpr int kRows = 200;
  auto work = [&](const std::string& aThread) {
    for (int i = 0; i < kRows; ++i) {
      const std::string id = aThread + std::to_string(i);
      TIndustry row;
      row.Name = aThread + "-name-" + std::to_string(i);
      row.ParentId = aThread;
      ASSERT_TRUE(worker->Replace(id, row));
      TIndustry back;
      ASSERT_TRUE(worker->GetEntity(id, back));
      EXPECT_EQ(back.Name, row.Name);
      EXPECT_TRUE(worker->Exists<TIndustry>(id));
      if (i % 50 == 0) {
        EXPECT_EQ(worker->CountOfEntity<TIndustry>("[ParentId] = :p1", {aThread}), i + 1);
      }
    }
  };
  std::thread a(work, "a");
  std::thread b(work, "b");
  a.join();
  b.join();
  EXPECT_EQ(worker->CountOfEntity<TIndustry>(), 2 * kRows);
  worker->Close();
}
