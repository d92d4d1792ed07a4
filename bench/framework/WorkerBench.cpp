// The data worker's writes and point reads against the sqlite3 C API with a
// statement prepared once, on files of the same shape.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"
#include "framework/data/Worker.h"
#include "tests/support/TestEnv.h"

using namespace vostra;

namespace {

// Compares TDbWorker with TPlainTable, a thin wrapper over prepared statements, on two database
// files in one temporary folder. Both sides draw their rows from IdOf and ItemOf and read them
// back in the order given by ScatteredRow, so they handle equal data. Writes run as one
// transaction per pass of 10,000 rows. The read benchmark fills both tables before timing, because
// a missing row is treated as an error.
constexpr int kRows = 10'000;
constexpr int kPairs = 10;

// The row type for both sides. It has no id field: the key is passed separately to Replace and
// GetEntity, and the class info below lists the other four columns.
class TBenchItem {
 public:
  std::string Name;
  std::string ParentId;
  std::int32_t Order = 0;
  double Price = 0;
  VOSTRA_CLASS_INFO(TBenchItem)
};

}  // namespace

VOSTRA_BEGIN_CLASS_INFO(TBenchItem)
VOSTRA_TABLE("")
VOSTRA_COLUMN(Name)
VOSTRA_COLUMN(ParentId)
VOSTRA_COLUMN(Order)
VOSTRA_COLUMN(Price)
VOSTRA_END_CLASS_INFO()

namespace {

std::string IdOf(int aRow) { return "item-" + std::to_string(aRow); }

// Derives every field from the row number, so any row can be rebuilt without storing it. Row 125
// gets "product name 125", "group-25", order 125 and price 31.25; the parents repeat after 50
// rows.
TBenchItem ItemOf(int aRow) {
  TBenchItem item;
  item.Name = "product name " + std::to_string(aRow);
  item.ParentId = "group-" + std::to_string(aRow % 50);
  item.Order = aRow;
  item.Price = aRow * 0.25;
  return item;
}

// Row numbers in a scattered order, the same for both sides.
int ScatteredRow(int aIndex) { return static_cast<int>((aIndex * 7919LL) % kRows); }

// Accepts the three codes that mean success: OK from ordinary calls, ROW and DONE from a step. The
// message must come from the connection that made the failing call.
void Check(int aCode, sqlite3* aDb) {
  if (aCode != SQLITE_OK && aCode != SQLITE_DONE && aCode != SQLITE_ROW)
    throw std::runtime_error(sqlite3_errmsg(aDb));
}

// The same table through the C API, each statement prepared once.
class TPlainTable {
 public:
  explicit TPlainTable(const std::filesystem::path& aFile) {
    Check(sqlite3_open_v2(aFile.string().c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                          nullptr),
          FDb);
    // The table has to exist before the statements below are prepared, since SQLite resolves table
    // and column names at that point.
    Check(sqlite3_exec(FDb,
                       "create table if not exists [BenchItem] ([Id] text primary key, [Name] "
                       "nvarchar, [ParentId] nvarchar, [Order] integer, [Price] real)",
                       nullptr, nullptr, nullptr),
          FDb);
    // Id is the primary key, so a later pass replaces the rows of the earlier one and the table
    // stays at 10,000 rows.
    Check(sqlite3_prepare_v2(FDb,
                             "replace into [BenchItem] ([Id], [Name], [ParentId], [Order], "
                             "[Price]) values (?, ?, ?, ?, ?)",
                             -1, &FReplace, nullptr),
          FDb);
    Check(sqlite3_prepare_v2(FDb,
                             "select [Id], [Name], [ParentId], [Order], [Price] from [BenchItem] "
                             "where [Id] = ?",
                             -1, &FSelect, nullptr),
          FDb);
  }
  // The statements go first: sqlite3_close refuses to close a connection that still has
  // unfinalized statements.
  ~TPlainTable() {
    sqlite3_finalize(FReplace);
    sqlite3_finalize(FSelect);
    sqlite3_close(FDb);
  }

  void ReplaceAll() {
    // Without an explicit transaction SQLite would commit every row by itself, and the cost of the
    // commits would hide that of the replaces.
    Check(sqlite3_exec(FDb, "begin", nullptr, nullptr, nullptr), FDb);
    for (int row = 0; row < kRows; ++row) {
      const std::string id = IdOf(row);
      const TBenchItem item = ItemOf(row);
      // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on the
      // lifetime of the local strings.
      sqlite3_bind_text(FReplace, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(FReplace, 2, item.Name.data(), static_cast<int>(item.Name.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_text(FReplace, 3, item.ParentId.data(), static_cast<int>(item.ParentId.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_int(FReplace, 4, item.Order);
      sqlite3_bind_double(FReplace, 5, item.Price);
      Check(sqlite3_step(FReplace), FDb);
      // A stepped statement must be reset before new values can be bound. The old bindings survive
      // the reset, but each row sets all five again.
      sqlite3_reset(FReplace);
    }
    Check(sqlite3_exec(FDb, "commit", nullptr, nullptr, nullptr), FDb);
  }

  void ReadAll() {
    for (int i = 0; i < kRows; ++i) {
      // 7919 shares no factor with 10,000, so each row is visited exactly once per pass: 0, 7919,
      // 5838, 3757 and so on.
      const std::string id = IdOf(ScatteredRow(i));
      sqlite3_bind_text(FSelect, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(FSelect) != SQLITE_ROW) throw std::runtime_error("row missing");
      TBenchItem item;
      // Result columns count from 0 while parameters count from 1, so Name is column 1, after Id.
      // The text pointer is valid only until the statement is stepped or reset, so it is copied
      // into the item first.
      item.Name = reinterpret_cast<const char*>(sqlite3_column_text(FSelect, 1));
      item.ParentId = reinterpret_cast<const char*>(sqlite3_column_text(FSelect, 2));
      item.Order = sqlite3_column_int(FSelect, 3);
      item.Price = sqlite3_column_double(FSelect, 4);
      benchmark::DoNotOptimize(item);
      sqlite3_reset(FSelect);
    }
  }

 private:
  sqlite3* FDb = nullptr;
  sqlite3_stmt* FReplace = nullptr;
  sqlite3_stmt* FSelect = nullptr;
};

void WorkerReplaceAll(TDbWorker& aWorker) {
  // Declared before the transaction and so destroyed after it: the lock is still held while the
  // transaction ends, also when a failed Replace throws past Commit.
  TDbWorker::TLocker lock(aWorker);
  TDbWorker::TTransaction transaction(aWorker);
  for (int row = 0; row < kRows; ++row)
    if (!aWorker.Replace(IdOf(row), ItemOf(row))) throw std::runtime_error("replace failed");
  transaction.Commit();
}

void WorkerReadAll(TDbWorker& aWorker) {
  // Taken once for the whole pass, so the cost of this lock is spread over 10,000 reads.
  TDbWorker::TLocker lock(aWorker);
  for (int i = 0; i < kRows; ++i) {
    // A new item for each read, as in TPlainTable::ReadAll, so both sides pay for filling empty
    // strings.
    TBenchItem item;
    if (!aWorker.GetEntity(IdOf(ScatteredRow(i)), item)) throw std::runtime_error("row missing");
    benchmark::DoNotOptimize(item);
  }
}

void BM_WorkerReplaceVsPreparedSqlite(benchmark::State& state) {
  // Declared first so that it is destroyed last, after the plain table has closed its file in this
  // folder.
  orvane::test::TempDir dir;
  auto worker =
      MakeRef<TDbWorker>((dir / "worker.db3").string(), 1, TDbWorker::Entitys<TBenchItem>());
  worker->Open();
  TPlainTable plain(dir / "plain.db3");
  orvane::bench::TRatio ratio;
  for (auto _ : state) {
    try {
      // The first pass of each side inserts into an empty table; later passes overwrite existing
      // rows.
      ratio = orvane::bench::MeasurePairs(
          kPairs, kRows, [&] { WorkerReplaceAll(*worker); }, [&] { plain.ReplaceAll(); });
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    // OursUs is per row: 5 microseconds times 10,000 rows gives 0.05 seconds for a pass.
    state.SetIterationTime(ratio.OursUs * kRows / 1e6);
  }
  orvane::bench::Report(state, "1 Replace in a transaction, TDbWorker", ratio, 1.4);
  worker->Close();
}
BENCHMARK(BM_WorkerReplaceVsPreparedSqlite)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_WorkerGetEntityVsPreparedSqlite(benchmark::State& state) {
  orvane::test::TempDir dir;
  auto worker =
      MakeRef<TDbWorker>((dir / "worker.db3").string(), 1, TDbWorker::Entitys<TBenchItem>());
  worker->Open();
  TPlainTable plain(dir / "plain.db3");
  // Both tables are filled outside the measured lambdas, so only reads are timed.
  WorkerReplaceAll(*worker);
  plain.ReplaceAll();
  orvane::bench::TRatio ratio;
  for (auto _ : state) {
    try {
      ratio = orvane::bench::MeasurePairs(
          kPairs, kRows, [&] { WorkerReadAll(*worker); }, [&] { plain.ReadAll(); });
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    state.SetIterationTime(ratio.OursUs * kRows / 1e6);
  }
  orvane::bench::Report(state, "1 GetEntity by key, TDbWorker", ratio, 1.3);
  worker->Close();
}
BENCHMARK(BM_WorkerGetEntityVsPreparedSqlite)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
